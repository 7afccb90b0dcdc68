// Windows: a process handle tells whether the process still runs, which
// program it is and when it was created; a named pipe has no file that
// could be deleted from under its server or stand in its way, and a held
// lock file is open without write sharing.
#include "desktop/instance_platform.h"

#include <QDir>
#include <QFileInfo>
#include <QLocalServer>

#include <windows.h>

#include <string>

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

bool IsPlainFile(const QString& path) {
    const QFileInfo info(path);
    return info.isFile() && !info.isSymLink() && !info.isJunction();
}

std::optional<bool> NativeLockHeld(const QString& path) {
    // A holder keeps the file open for writing; asking to share reading only
    // fails exactly then.
    const std::wstring name = QDir::toNativeSeparators(path).toStdWString();
    HANDLE file = ::CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return ::GetLastError() == ERROR_SHARING_VIOLATION ? std::optional<bool>(true) : std::nullopt;
    }
    ::CloseHandle(file);
    return false;
}

QString SetAside(const QString& path, QString& error) {
    const std::wstring from = QDir::toNativeSeparators(path).toStdWString();
    for (int n = 1; n <= 100; ++n) {
        const QString aside = path + QStringLiteral(".aside-%1").arg(n);
        // Without MOVEFILE_REPLACE_EXISTING nothing is replaced; a link is
        // moved itself, not what it points to.
        if (::MoveFileExW(from.c_str(), QDir::toNativeSeparators(aside).toStdWString().c_str(), 0)) {
            return aside;
        }
        const DWORD code = ::GetLastError();
        if (code != ERROR_ALREADY_EXISTS && code != ERROR_FILE_EXISTS) {
            error = QStringLiteral("system error %1").arg(code);
            return {};
        }
    }
    error = QStringLiteral("every name it could be moved to is taken");
    return {};
}

AddressState InspectAddress(const QString&) { return AddressState::Socket; }

void RemoveDeadSocket(const QString&) {}

ListenAtResult ListenAt(QLocalServer& server, const QString& path, ListeningAddress& address, QString& error) {
    if (!server.listen(path)) {
        error = QStringLiteral("%1: %2").arg(path, server.errorString());
        return ListenAtResult::Failed;
    }
    address = {path, 0, 0};
    return ListenAtResult::Listening;
}

bool StillListeningAt(const QLocalServer& server, const ListeningAddress&) { return server.isListening(); }

void ReleaseAddress(const ListeningAddress&) {}

}  // namespace quillon::desktop
