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

    bool IsValid() const { return error.isEmpty(); }
};

// The lock and socket paths for the link named by `application` and
// `topic`, in the user's runtime directory, or where there is none in a
// per-user directory under the temporary directory.
InstanceAddress ResolveInstanceAddress(const QString& application, const QString& topic);

// Makes sure `path` is a directory (created when missing) that belongs to
// the current user and that nobody else may enter; a directory of ours with
// wider permissions is narrowed. Returns an empty string on success,
// otherwise the reason it cannot be trusted.
QString EnsurePrivateDirectory(const QString& path);

}  // namespace quillon::desktop
