#pragma once
// The running instance's end of the link: a local socket server that reads
// one short command line per client and answers it as accepted. Everything
// runs on the event loop, so a client that stalls never holds up the window,
// and a crowd of clients that never finish a line cannot keep out the one
// that does: the longest waiting of them makes room for each newcomer.

#include "desktop/instance_platform.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QObject>
#include <QString>

#include <chrono>
#include <list>

class QLocalServer;
class QLocalSocket;
class QTimer;

namespace quillon::desktop {

class CommandServer : public QObject {
    Q_OBJECT

public:
    // A command line is at most this long, its newline included.
    static constexpr qsizetype kMaxLineBytes = 64;
    // A client that has not finished its line by then is dropped. A real
    // client writes its line right after connecting, so this stays short.
    static constexpr std::chrono::milliseconds kClientTimeout{500};
    // At most this many clients wait for their line at once; a newcomer
    // beyond them drops the one that has waited longest. A line that has
    // come is read on the next round of the event loop, long before as
    // many newcomers have been taken in.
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
    // replaced; anything else found there is set aside (see setAside()).
    ListenResult Listen(const QString& path);
    QString errorString() const { return error_; }
    // Where what stood in the way of the last Listen() was moved, or empty.
    QString setAside() const { return setAside_; }

    // True while the server listens and its address still leads to it.
    bool StillListening() const;

Q_SIGNALS:
    // One complete command line, without its newline.
    void commandReceived(const QByteArray& command);

private:
    struct Waiting {
        QLocalSocket* client;
        QDeadlineTimer deadline;
    };

    void AcceptClients();
    void Serve(QLocalSocket* client);
    void Drop(QLocalSocket* client);
    void Forget(QLocalSocket* client);
    void DropLate();
    void WatchDeadlines();

    QLocalServer* server_;
    ListeningAddress address_;
    // Clients whose line has not come yet, longest waiting first; all wait
    // the same time, so the first one's deadline is the next to pass, and
    // one timer serves them all (a crowd reconnecting as fast as it can
    // would otherwise make and unmake a timer for each of its connections).
    std::list<Waiting> waiting_;
    QTimer* deadlines_;
    QString error_;
    QString setAside_;
};

}  // namespace quillon::desktop
