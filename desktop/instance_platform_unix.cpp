// Unix: a process is alive when signal 0 reaches it (or is refused to us);
// Linux's /proc adds its program and its start time. The listening socket is
// bound under a name of its own and then linked into place, which fails
// rather than replace anything; Qt is handed the bound descriptor, so that
// closing the server never deletes whatever stands at the address by then.
#include "desktop/instance_platform.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <signal.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace quillon::desktop {
namespace {

// Seconds since the epoch at which the system booted, from /proc/stat.
std::optional<qint64> BootTime() {
    QFile stat(QStringLiteral("/proc/stat"));
    if (!stat.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    for (QByteArray line = stat.readLine(); !line.isEmpty(); line = stat.readLine()) {
        if (line.startsWith("btime ")) {
            bool ok = false;
            const qint64 seconds = line.mid(6).trimmed().toLongLong(&ok);
            return ok ? std::optional<qint64>(seconds) : std::nullopt;
        }
    }
    return std::nullopt;
}

// The process's start from /proc/PID/stat: field 22, in clock ticks since
// boot. The fields are counted behind the command name's closing
// parenthesis, since the name itself may hold spaces and parentheses.
std::optional<QDateTime> StartTime(qint64 pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    const QByteArray line = stat.readAll();
    const qsizetype nameEnd = line.lastIndexOf(')');
    if (nameEnd < 0) {
        return std::nullopt;
    }
    const QList<QByteArray> fields = line.mid(nameEnd + 1).simplified().split(' ');
    constexpr qsizetype kStartField = 22 - 3;  // the list begins at field 3
    const long ticksPerSecond = ::sysconf(_SC_CLK_TCK);
    const std::optional<qint64> boot = BootTime();
    if (fields.size() <= kStartField || ticksPerSecond <= 0 || !boot) {
        return std::nullopt;
    }
    bool ok = false;
    const qint64 ticks = fields[kStartField].toLongLong(&ok);
    if (!ok) {
        return std::nullopt;
    }
    return QDateTime::fromMSecsSinceEpoch(*boot * 1000 + ticks * 1000 / ticksPerSecond);
}

}  // namespace

ProcessFacts DescribeProcess(qint64 pid) {
    ProcessFacts facts;
    if (pid <= 0) {
        return facts;
    }
    facts.alive = ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
    if (!facts.alive) {
        return facts;
    }
    // The program's file name, as Qt writes it into its lock files.
    const QString program = QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget();
    if (!program.isEmpty()) {
        facts.name = QFileInfo(program).fileName();
    }
    facts.started = StartTime(pid);
    return facts;
}

namespace {

QString ErrnoText() { return QString::fromLocal8Bit(std::strerror(errno)); }

std::optional<struct stat> LinkStatus(const QString& path) {
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0) {
        return std::nullopt;
    }
    return info;
}

// Closes a descriptor when it goes out of scope.
struct Descriptor {
    int fd = -1;
    ~Descriptor() {
        if (fd >= 0) {
            ::close(fd);
        }
    }
    int release() { return std::exchange(fd, -1); }
};

bool FillAddress(const QByteArray& name, sockaddr_un& address) {
    address = {};
    address.sun_family = AF_UNIX;
    if (name.size() >= qsizetype(sizeof(address.sun_path))) {
        return false;
    }
    std::memcpy(address.sun_path, name.constData(), std::size_t(name.size()));
    return true;
}

}  // namespace

bool IsPlainFile(const QString& path) {
    const auto info = LinkStatus(path);
    return info && S_ISREG(info->st_mode);
}

std::optional<bool> NativeLockHeld(const QString& path) {
    // O_NOFOLLOW: a link is never ours to look through; O_NONBLOCK: a FIFO
    // planted there must not hang us.
    Descriptor file{::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC)};
    if (file.fd < 0) {
        return std::nullopt;
    }
    if (::flock(file.fd, LOCK_SH | LOCK_NB) == 0) {
        return false;
    }
    return errno == EWOULDBLOCK ? std::optional<bool>(true) : std::nullopt;
}

QString SetAside(const QString& path, QString& error) {
    const QByteArray from = QFile::encodeName(path);
    for (int n = 1; n <= 100; ++n) {
        const QString aside = path + QStringLiteral(".aside-%1").arg(n);
        // rename() would replace a file already there; this fails instead.
        if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, QFile::encodeName(aside).constData(),
                        RENAME_NOREPLACE) == 0) {
            return aside;
        }
        if (errno != EEXIST) {
            error = ErrnoText();
            return {};
        }
    }
    error = QStringLiteral("every name it could be moved to is taken");
    return {};
}

AddressState InspectAddress(const QString& path) {
    const auto info = LinkStatus(path);
    if (!info) {
        return errno == ENOENT ? AddressState::Free : AddressState::InTheWay;
    }
    return S_ISSOCK(info->st_mode) ? AddressState::Socket : AddressState::InTheWay;
}

void RemoveDeadSocket(const QString& path) {
    if (InspectAddress(path) == AddressState::Socket) {
        ::unlink(QFile::encodeName(path).constData());
    }
}

ListenAtResult ListenAt(QLocalServer& server, const QString& path, ListeningAddress& address, QString& error) {
    const QByteArray target = QFile::encodeName(path);
    const QByteArray bound =
        QFile::encodeName(path + QStringLiteral(".new-%1").arg(QCoreApplication::applicationPid()));
    sockaddr_un targetAddress{};
    sockaddr_un socketAddress{};
    if (!FillAddress(target, targetAddress) || !FillAddress(bound, socketAddress)) {
        error = QStringLiteral("%1: the path is too long for a socket").arg(path);
        return ListenAtResult::Failed;
    }
    Descriptor socket{::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0)};
    if (socket.fd < 0) {
        error = QStringLiteral("%1: %2").arg(path, ErrnoText());
        return ListenAtResult::Failed;
    }
    // A name of ours left by a crash of a process that had our PID.
    RemoveDeadSocket(QFile::decodeName(bound));
    if (::bind(socket.fd, reinterpret_cast<const sockaddr*>(&socketAddress), sizeof socketAddress) != 0 ||
        ::chmod(bound.constData(), S_IRWXU) != 0 || ::listen(socket.fd, SOMAXCONN) != 0) {
        error = QStringLiteral("%1: %2").arg(path, ErrnoText());
        ::unlink(bound.constData());
        return ListenAtResult::Failed;
    }
    const int linked = ::link(bound.constData(), target.constData());
    const int linkError = errno;
    ::unlink(bound.constData());
    if (linked != 0) {
        if (linkError == EEXIST) {
            return ListenAtResult::Occupied;
        }
        error = QStringLiteral("%1: %2").arg(path, QString::fromLocal8Bit(std::strerror(linkError)));
        return ListenAtResult::Failed;
    }
    const auto info = LinkStatus(path);
    if (!info || !server.listen(socket.fd)) {
        error = QStringLiteral("%1: %2").arg(path, server.errorString());
        ::unlink(target.constData());
        return ListenAtResult::Failed;
    }
    socket.release();
    address = {path, quint64(info->st_dev), quint64(info->st_ino)};
    return ListenAtResult::Listening;
}

bool StillListeningAt(const QLocalServer& server, const ListeningAddress& address) {
    const auto info = LinkStatus(address.path);
    return server.isListening() && info && S_ISSOCK(info->st_mode) && quint64(info->st_dev) == address.device &&
           quint64(info->st_ino) == address.node;
}

void ReleaseAddress(const ListeningAddress& address) {
    if (address.path.isEmpty()) {
        return;
    }
    const auto info = LinkStatus(address.path);
    if (info && quint64(info->st_dev) == address.device && quint64(info->st_ino) == address.node) {
        ::unlink(QFile::encodeName(address.path).constData());
    }
}

}  // namespace quillon::desktop
