// Windows: a process handle tells whether the process still runs, which
// program it is and when it was created; a named pipe has no file that
// could be deleted from under its server.
#include "desktop/instance_platform.h"

#include <QFileInfo>

#include <windows.h>

namespace quillon::desktop {

ProcessFacts DescribeProcess(qint64 pid) {
    ProcessFacts facts;
    if (pid <= 0) {
        return facts;
    }
    HANDLE process = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(pid));
    if (process == nullptr) {
        // Refused means that somebody's process has the PID.
        facts.alive = ::GetLastError() == ERROR_ACCESS_DENIED;
        return facts;
    }
    DWORD exitCode = 0;
    facts.alive = ::GetExitCodeProcess(process, &exitCode) && exitCode == STILL_ACTIVE;
    wchar_t path[MAX_PATH];
    DWORD length = MAX_PATH;
    if (facts.alive && ::QueryFullProcessImageNameW(process, 0, path, &length)) {
        facts.name = QFileInfo(QString::fromWCharArray(path, static_cast<qsizetype>(length))).fileName();
    }
    FILETIME created{}, exited{}, kernel{}, user{};
    if (facts.alive && ::GetProcessTimes(process, &created, &exited, &kernel, &user)) {
        // 100-nanosecond steps since 1601-01-01.
        const qint64 steps = (static_cast<qint64>(created.dwHighDateTime) << 32) | created.dwLowDateTime;
        constexpr qint64 kEpochOffsetMs = 11644473600000;
        facts.started = QDateTime::fromMSecsSinceEpoch(steps / 10000 - kEpochOffsetMs);
    }
    ::CloseHandle(process);
    return facts;
}

bool ListeningAddressPresent(const QString&) { return true; }

}  // namespace quillon::desktop
