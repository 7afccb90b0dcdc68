// On POSIX systems the lock and the socket are files: they live in a
// directory that only the current user may enter, checked before use.
#include "desktop/instance_address.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace quillon::desktop {
namespace {

QString PerUserTempDirectory() {
    const QString user = QString::number(::geteuid());
    return QDir::tempPath() + QStringLiteral("/quillon-") + user;
}

}  // namespace

QString EnsurePrivateDirectory(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    if (::mkdir(name.constData(), S_IRWXU) != 0 && errno != EEXIST) {
        return QStringLiteral("cannot create %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)));
    }
    // lstat, not stat: a symbolic link planted in a shared directory must
    // not lead us into somebody else's directory.
    struct stat info {};
    if (::lstat(name.constData(), &info) != 0) {
        return QStringLiteral("cannot inspect %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)));
    }
    if (!S_ISDIR(info.st_mode)) {
        return QStringLiteral("%1 is not a directory").arg(path);
    }
    if (info.st_uid != ::geteuid()) {
        return QStringLiteral("%1 belongs to another user").arg(path);
    }
    if ((info.st_mode & (S_IRWXG | S_IRWXO)) != 0 && ::chmod(name.constData(), S_IRWXU) != 0) {
        return QStringLiteral("%1 is open to other users and cannot be closed: %2")
            .arg(path, QString::fromLocal8Bit(std::strerror(errno)));
    }
    return {};
}

InstanceAddress ResolveInstanceAddress(const QString& application, const QString& topic) {
    InstanceAddress address;
    // Not QStandardPaths: it passes over a runtime folder whose mode is not
    // exactly 0700 to a folder of its own, so a folder turned read-only
    // would send later starts elsewhere than the running instance. Our check
    // asks only that nobody else may enter it.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty()) {
        const QString problem = QDir::isAbsolutePath(runtime)
                                    ? EnsurePrivateDirectory(runtime)
                                    : QStringLiteral("%1 is not an absolute path").arg(runtime);
        if (problem.isEmpty()) {
            address.directory = runtime;
        } else {
            address.notice = QStringLiteral("Quillon passes over the runtime folder: %1").arg(problem);
        }
    }
    if (address.directory.isEmpty()) {
        address.directory = PerUserTempDirectory();
        address.ownsDirectory = true;
        address.error = EnsurePrivateDirectory(address.directory);
        if (!address.notice.isEmpty()) {
            address.notice += QStringLiteral(", and uses %1 instead").arg(address.directory);
        }
    }
    const QString stem = address.directory + QLatin1Char('/') + application + QLatin1Char('-') + topic;
    address.lockPath = stem + QStringLiteral(".lock");
    address.socketPath = stem + QStringLiteral(".socket");
    return address;
}

}  // namespace quillon::desktop
