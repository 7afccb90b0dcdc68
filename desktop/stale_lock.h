#pragma once
// Whether the instance lock left in the way belongs to an instance that is
// gone. Qt's own check trusts a PID that is alive; after a crash that PID may
// have been given to another process, so the lock's own record is held
// against what the system says about the process that has the PID now.

#include <QDateTime>
#include <QString>

#include <chrono>
#include <optional>

namespace quillon::desktop {

// What the lock file says about its holder, and when it was written.
struct LockRecord {
    qint64 pid = 0;
    QString hostname;
    // The holder's program name, as the lock file records it.
    QString appname;
    QDateTime written;
};

// What the system says about the process that has a PID now; name and
// start time stay empty where the system does not tell.
struct ProcessFacts {
    bool alive = false;
    QString name;
    std::optional<QDateTime> started;
};

// Who is asking: this process and its machine.
struct LocalFacts {
    qint64 pid = 0;
    QString hostname;
};

// A holder starts before it writes its lock; a process that started later
// than this after the lock was written has been given a dead holder's PID.
// (Process start times are known to the second or so.)
inline constexpr std::chrono::seconds kStartTimeSlack{2};

// True when the lock's holder is certainly gone: it was written on another
// host (the lock folder is local to this machine), names this very process,
// or names a PID that is free now, taken by another program, or taken by a
// process that started after the lock was written. A record that cannot be
// read (pid 0) is judged by the caller.
bool IsStaleLock(const LockRecord& lock, const ProcessFacts& process, const LocalFacts& local);

}  // namespace quillon::desktop
