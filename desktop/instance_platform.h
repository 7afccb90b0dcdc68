#pragma once
// What the single-instance check asks of the operating system, one file per
// platform: facts about the process behind a lock's PID, what stands at the
// lock's and the socket's paths, and the listening address itself.

#include "desktop/stale_lock.h"

#include <QString>

#include <optional>

class QLocalServer;

namespace quillon::desktop {

ProcessFacts DescribeProcess(qint64 pid);

// True when `path` is a plain file, looked at without following a link.
bool IsPlainFile(const QString& path);

// Whether some process holds the lock that QLockFile keeps on the file at
// `path` while it is held; nullopt when the file cannot be opened to look.
std::optional<bool> NativeLockHeld(const QString& path);

// Moves whatever stands at `path` (a file, a folder, a link: never what a
// link points to) to a free name beside it, replacing nothing. Returns the
// new path, or an empty string with the reason in `error`.
QString SetAside(const QString& path, QString& error);

// What stands where the instance listens.
enum class AddressState {
    // Nothing: the address is free.
    Free,
    // A socket, or a named pipe that may have a server: ask whether
    // anybody answers there.
    Socket,
    // Something that is not a socket and must be set aside first.
    InTheWay,
};
AddressState InspectAddress(const QString& path);

// Removes the socket file at `path` (and nothing else) that no server
// answers on any more.
void RemoveDeadSocket(const QString& path);

// The listening address this process put in place, to recognise it later.
struct ListeningAddress {
    QString path;
    quint64 device = 0;
    quint64 node = 0;
};

enum class ListenAtResult {
    Listening,
    // Something took the address between the look and the listen.
    Occupied,
    Failed,
};

// Makes `server` listen at `path`, never replacing what stands there.
ListenAtResult ListenAt(QLocalServer& server, const QString& path, ListeningAddress& address, QString& error);

// True while `address` still leads to `server`: it listens and its socket
// file was neither deleted nor replaced.
bool StillListeningAt(const QLocalServer& server, const ListeningAddress& address);

// Takes away what ListenAt put at the address, if it is still there.
void ReleaseAddress(const ListeningAddress& address);

}  // namespace quillon::desktop
