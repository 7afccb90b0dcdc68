// Unix: a process is alive when signal 0 reaches it (or is refused to us);
// Linux's /proc adds its program and its start time.
#include "desktop/instance_platform.h"

#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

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

bool ListeningAddressPresent(const QString& path) {
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISSOCK(info.st_mode);
}

}  // namespace quillon::desktop
