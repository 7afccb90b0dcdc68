// On Windows the lock is a file in the user's own temporary directory and
// the channel a named pipe. Pipe names are machine-wide, so the name holds
// the user, the logon session and the lock's folder; QLocalServer's
// UserAccessOption then lets only this user connect.
#include "desktop/instance_address.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>

#include <windows.h>

namespace quillon::desktop {
namespace {

QString UserName() {
    wchar_t name[256 + 1] = {};
    DWORD size = static_cast<DWORD>(std::size(name));
    if (!::GetUserNameW(name, &size)) {
        return qEnvironmentVariable("USERNAME", QStringLiteral("user"));
    }
    return QString::fromWCharArray(name);
}

QString SessionId() {
    DWORD session = 0;
    ::ProcessIdToSessionId(::GetCurrentProcessId(), &session);
    return QString::number(session);
}

// A pipe name may hold anything but a backslash.
QString PipeSafe(QString part) { return part.replace(QLatin1Char('\\'), QLatin1Char('_')); }

// The pipe belongs with the lock: a short stable digest of the lock's folder.
QString FolderDigest(const QString& directory) {
    const QByteArray digest = QCryptographicHash::hash(directory.toLower().toUtf8(), QCryptographicHash::Sha1);
    return QString::fromLatin1(digest.toHex().left(12));
}

}  // namespace

QString EnsurePrivateDirectory(const QString& path) {
    if (!QDir().mkpath(path) || !QFileInfo(path).isDir()) {
        return QStringLiteral("cannot create the directory %1").arg(QDir::toNativeSeparators(path));
    }
    return {};
}

InstanceAddress ResolveInstanceAddress(const QString& application, const QString& topic) {
    InstanceAddress address;
    address.directory = QDir::tempPath() + QLatin1Char('/') + application;
    address.ownsDirectory = true;
    address.error = EnsurePrivateDirectory(address.directory);
    const QString session = SessionId();
    address.lockPath = address.directory + QLatin1Char('/') + application + QLatin1Char('-') + topic +
                       QLatin1Char('-') + session + QStringLiteral(".lock");
    address.socketPath = PipeSafe(application + QLatin1Char('-') + topic + QLatin1Char('-') +
                                  qEnvironmentVariable("USERDOMAIN") + QLatin1Char('-') + UserName() +
                                  QLatin1Char('-') + session + QLatin1Char('-') +
                                  FolderDigest(address.directory));
    return address;
}

}  // namespace quillon::desktop
