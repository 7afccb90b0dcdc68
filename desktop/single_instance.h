#pragma once
// Only one instance of the tool runs per user: a second start asks the
// running one to bring its window forward, then ends.
//
// The running instance holds a per-user lock file (a crashed instance's lock
// is recognised by its record, see stale_lock.h, and taken over) and listens
// on a local socket in a directory only the user may enter, listening again
// should the socket file be deleted or replaced. Whatever else stands where
// the lock or the socket goes is moved aside, never deleted, and said in one
// line. The command travels as one line; every complete line is answered as
// accepted.

#include "desktop/command_server.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <chrono>
#include <memory>

class QLockFile;
class QTimer;

namespace quillon::desktop {

class SingleInstance : public QObject {
    Q_OBJECT

public:
    // The link's application name, topic and the activation command.
    static constexpr const char* kApplicationName = "Quillon";
    static constexpr const char* kTopic = "ABCD";
    static constexpr const char* kActivationCommand = "999";
    // How long a second start waits for the running instance's answer: long
    // enough to outlast stalled clients holding every place the instance
    // serves at once, even on a busy machine.
    static constexpr std::chrono::milliseconds kAnswerTimeout{5000};
    // How often the running instance looks whether its socket file is
    // still its own, beside watching the folder; a second start waits long
    // enough to outlast one round.
    static constexpr std::chrono::milliseconds kAddressCheckInterval{1000};
    // A lock file whose holder has not written a readable record within
    // this time is no lock of ours: QLockFile writes it right after locking.
    static constexpr std::chrono::milliseconds kLockWritingTime{500};

    explicit SingleInstance(QObject* parent = nullptr);
    ~SingleInstance() override;

    // True when this process is now the running instance (and listens for
    // commands); false when another instance already runs. Where the lock
    // or the socket cannot be set up at all this process runs on alone
    // (true), with the reason in errorString().
    bool Claim();

    // In a second start: sends the activation command to the running
    // instance; true when it answered. Waits at most kAnswerTimeout; on
    // false, errorString() holds a one-line message for the user.
    bool SendActivation();

    // Sends any one command line; what SendActivation does with "999".
    bool SendCommand(const QByteArray& command);

    QString errorString() const { return error_; }
    // What Claim() had to do on the way that the user should hear about
    // (a path set aside, a folder passed over), as one line, or empty.
    QString noticeString() const { return notices_.join(QStringLiteral("; ")); }

    // Listens again when the socket file has gone or was replaced (see
    // kAddressCheckInterval); true when the instance listens at its address now.
    bool KeepListening();

Q_SIGNALS:
    // The running instance received the activation command.
    void activationRequested();

private:
    enum class LockState { Gone, Held, Stale, InTheWay };
    LockState JudgeLock(const QString& lockPath) const;
    enum class TakeResult { Taken, HeldElsewhere, Failed };
    TakeResult TakeLock(const QString& lockPath);
    bool MoveAside(const QString& path, const QString& what);
    CommandServer::ListenResult Listen();
    void OnCommand(const QByteArray& command);

    // Declared in this order so that the server closes (removing its socket
    // file) before the lock goes: a start in between then finds neither.
    std::unique_ptr<QLockFile> lock_;
    std::unique_ptr<CommandServer> server_;
    // The folder, when it is the program's own: it goes when the instance
    // ends and leaves it empty.
    QString ownFolder_;
    QString socketPath_;
    QStringList notices_;
    QString listenError_;
    QTimer* addressCheck_ = nullptr;
    QString error_;
};

// How a start of the program goes on after the single-instance check.
struct StartOutcome {
    // This process runs the window: it is the running instance now, or the
    // check could not be made and it runs on alone.
    bool runsWindow = true;
    // Where it does not: 0 when the running instance took the activation,
    // 1 when it could not be reached.
    int exitStatus = 0;
    // One line for standard error, or empty.
    QString message;
};

// Claims the single instance, or hands the activation over to the running
// one. Shared by main() and the tests' stand-in for it.
StartOutcome ClaimOrHandOver(SingleInstance& instance);

}  // namespace quillon::desktop
