#include "desktop/stale_lock.h"

namespace quillon::desktop {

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
    if (!process.name.isEmpty() && !lock.appname.isEmpty() && process.name != lock.appname) {
        return true;
    }
    return process.started && lock.written.isValid() &&
           *process.started > lock.written.addSecs(kStartTimeSlack.count());
}

}  // namespace quillon::desktop
