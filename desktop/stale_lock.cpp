/*
 * Judges a lock from the three sets of facts passed in, without touching the file or asking the
 * system; the first test that settles the matter ends it.
 */
#include "desktop/stale_lock.h"

namespace quillon::desktop {
namespace {

// Windows names a program with or without ".exe", in any letter case.
bool SameProgram(QStringView a, QStringView b) {
    const auto bare = [](QStringView name) {
        return name.endsWith(u".exe", Qt::CaseInsensitive) ? name.chopped(4) : name;
    };
    return bare(a).compare(bare(b), Qt::CaseInsensitive) == 0;
}

}  // namespace

bool IsStaleLock(const LockRecord& lock, const ProcessFacts& process, const LocalFacts& local) {
    if (lock.pid <= 0) {
        return false;
    }
    if (!lock.hostname.isEmpty() && !local.hostname.isEmpty() && lock.hostname != local.hostname) {
        return true;
    }
    if (lock.pid == local.pid || !process.alive) {
        return true;
    }
    if (!process.name.isEmpty() && !lock.appname.isEmpty() && !SameProgram(process.name, lock.appname)) {
        return true;
    }
    // With 2 s of slack, a lock written at 12:00:00 is stale if the process started at 12:00:03,
    // not at 12:00:02.
    return process.started && lock.written.isValid() &&
           *process.started > lock.written.addSecs(kStartTimeSlack.count());
}

}  // namespace quillon::desktop
