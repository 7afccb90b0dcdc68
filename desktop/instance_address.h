#pragma once
// Where the running instance keeps its lock and listens for commands: two
// names in a directory that only the current user may enter.

#include <QString>

namespace quillon::desktop {

struct InstanceAddress {
    QString directory;
    QString lockPath;
    QString socketPath;
    // Empty when the paths can be used; otherwise why they cannot.
    QString error;
    // A line for the user when the usual folder had to be passed over.
    QString notice;
    // True when the folder is the program's own (not the session's runtime
    // folder), so that an instance that leaves it empty removes it.
    bool ownsDirectory = false;

    bool IsValid() const { return error.isEmpty(); }
};

// The lock and socket paths for the link named by `application` and
// `topic`. Every start of the same user in the same session must come to
// the same folder, so it follows one rule and no library's fallbacks: the
// session's runtime folder (XDG_RUNTIME_DIR) when it is set and passes the
// check, otherwise a per-user folder under the temporary directory. On
// Windows a folder under the user's temporary directory.
InstanceAddress ResolveInstanceAddress(const QString& application, const QString& topic);

// Makes sure `path` is a directory (created when missing) that belongs to
// the current user and that nobody else may enter; a directory of ours with
// wider permissions is narrowed. Returns an empty string on success,
// otherwise the reason it cannot be trusted.
QString EnsurePrivateDirectory(const QString& path);

}  // namespace quillon::desktop
