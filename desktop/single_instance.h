#pragma once
// Only one instance of the tool runs per user: a second start asks the
// running one to bring its window forward, then ends.
//
// The running instance holds a per-user lock file (a crashed instance's lock
// is recognised by its dead process and taken over) and listens on a local
// socket in a directory only the user may enter. The command travels as one
// line; every complete line is answered as accepted.

#include <QByteArray>
#include <QObject>
#include <QString>

#include <chrono>
#include <memory>

class QLockFile;

namespace quillon::desktop {

class CommandServer;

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

Q_SIGNALS:
    // The running instance received the activation command.
    void activationRequested();

private:
    void OnCommand(const QByteArray& command);

    // Declared in this order so that the server closes (removing its socket
    // file) before the lock goes: a start in between then finds neither.
    std::unique_ptr<QLockFile> lock_;
    std::unique_ptr<CommandServer> server_;
    QString error_;
};

}  // namespace quillon::desktop
