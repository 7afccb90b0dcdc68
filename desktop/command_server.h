#pragma once
// The running instance's end of the link: a local socket server that reads
// one short command line per client and answers it as accepted. Everything
// runs on the event loop, so a client that stalls never holds up the window.

#include <QByteArray>
#include <QObject>
#include <QString>

#include <chrono>

class QLocalServer;
class QLocalSocket;

namespace quillon::desktop {

class CommandServer : public QObject {
    Q_OBJECT

public:
    // A command line is at most this long, its newline included.
    static constexpr qsizetype kMaxLineBytes = 64;
    // A client that has not finished its line by then is dropped. A real
    // client writes its line right after connecting, so this stays short.
    static constexpr std::chrono::milliseconds kClientTimeout{1000};
    // Further clients beyond this many at once are turned away.
    static constexpr int kMaxClients = 16;
    // What every complete command line is answered with.
    static constexpr const char* kAcceptedReply = "accepted\n";

    enum class ListenResult {
        Listening,
        // A live server already answers at the address; it was left alone.
        AddressServed,
        Failed,
    };

    explicit CommandServer(QObject* parent = nullptr);
    ~CommandServer() override;

    // Listens at the socket path `path`, reachable by the current user only.
    // Call it only while holding the instance lock: a socket file found at
    // the address that nobody answers on is a crashed instance's and is
    // replaced.
    ListenResult Listen(const QString& path);
    QString errorString() const { return error_; }

Q_SIGNALS:
    // One complete command line, without its newline.
    void commandReceived(const QByteArray& command);

private:
    void AcceptClients();
    void Serve(QLocalSocket* client);

    QLocalServer* server_;
    int clients_ = 0;
    QString error_;
};

}  // namespace quillon::desktop
