#pragma once
// What the single-instance check asks of the operating system, one file per
// platform: facts about the process behind a lock's PID, and whether the
// running instance's listening address is still in place.

#include "desktop/stale_lock.h"

#include <QString>

namespace quillon::desktop {

ProcessFacts DescribeProcess(qint64 pid);

// False when the address a server listens at has gone from under it (a
// socket file deleted), so that the server must listen again.
bool ListeningAddressPresent(const QString& path);

}  // namespace quillon::desktop
