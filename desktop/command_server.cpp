#include "desktop/command_server.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>

#include <memory>

namespace quillon::desktop {
namespace {

constexpr int kProbeTimeoutMs = 500;
// What stands at the address can change between a look and a listen; a few
// rounds settle it, more mean that somebody keeps taking it.
constexpr int kListenRounds = 4;

bool SomeoneAnswersAt(const QString& path) {
    QLocalSocket probe;
    probe.connectToServer(path);
    const bool answered = probe.waitForConnected(kProbeTimeoutMs);
    probe.abort();
    return answered;
}

// What one client has sent so far; shared by the client's handlers.
struct ClientLine {
    QByteArray bytes;
    bool answered = false;
};

}  // namespace

CommandServer::CommandServer(QObject* parent)
    : QObject(parent), server_(new QLocalServer(this)), deadlines_(new QTimer(this)) {
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server_, &QLocalServer::newConnection, this, &CommandServer::AcceptClients);
    deadlines_->setSingleShot(true);
    connect(deadlines_, &QTimer::timeout, this, &CommandServer::DropLate);
}

CommandServer::~CommandServer() {
    // The clients go with the server; none of them may call back into a
    // server that is half gone.
    for (const Waiting& waiting : waiting_) {
        waiting.client->disconnect(this);
    }
    server_->close();
    ReleaseAddress(address_);
}

CommandServer::ListenResult CommandServer::Listen(const QString& path) {
    setAside_.clear();
    for (int round = 0; round < kListenRounds; ++round) {
        switch (InspectAddress(path)) {
        case AddressState::Free:
            break;
        case AddressState::Socket:
            if (SomeoneAnswersAt(path)) {
                error_ = QStringLiteral("another instance already listens at %1").arg(path);
                return ListenResult::AddressServed;
            }
            RemoveDeadSocket(path);
            break;
        case AddressState::InTheWay: {
            QString why;
            setAside_ = SetAside(path, why);
            if (setAside_.isEmpty()) {
                error_ = QStringLiteral("%1 is not a socket and cannot be moved aside: %2").arg(path, why);
                return ListenResult::Failed;
            }
            break;
        }
        }
        QString why;
        switch (ListenAt(*server_, path, address_, why)) {
        case ListenAtResult::Listening:
            return ListenResult::Listening;
        case ListenAtResult::Occupied:
            continue;
        case ListenAtResult::Failed:
            error_ = why;
            return ListenResult::Failed;
        }
    }
    error_ = QStringLiteral("%1 is taken again each time it is freed").arg(path);
    return ListenResult::Failed;
}

bool CommandServer::StillListening() const { return StillListeningAt(*server_, address_); }

void CommandServer::AcceptClients() {
    while (QLocalSocket* client = server_->nextPendingConnection()) {
        if (int(waiting_.size()) >= kMaxClients) {
            Drop(waiting_.front().client);
        }
        Serve(client);
    }
    WatchDeadlines();
}

void CommandServer::Drop(QLocalSocket* client) {
    Forget(client);
    client->abort();
    client->deleteLater();
}

void CommandServer::Forget(QLocalSocket* client) {
    waiting_.remove_if([client](const Waiting& waiting) { return waiting.client == client; });
}

void CommandServer::DropLate() {
    while (!waiting_.empty() && waiting_.front().deadline.hasExpired()) {
        Drop(waiting_.front().client);
    }
    WatchDeadlines();
}

void CommandServer::WatchDeadlines() {
    if (waiting_.empty()) {
        deadlines_->stop();
    } else if (!deadlines_->isActive()) {
        deadlines_->start(std::chrono::milliseconds(waiting_.front().deadline.remainingTime()));
    }
}

void CommandServer::Serve(QLocalSocket* client) {
    waiting_.push_back({client, QDeadlineTimer(kClientTimeout)});
    connect(client, &QObject::destroyed, this, [this, client] { Forget(client); });
    connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
    // Qt stops taking bytes from the system once its buffer holds a line's
    // worth, so a client that floods us costs no memory.
    client->setReadBufferSize(kMaxLineBytes);

    auto line = std::make_shared<ClientLine>();
    connect(client, &QLocalSocket::readyRead, this, [this, client, line] {
        if (line->answered) {
            client->read(client->bytesAvailable());
            return;
        }
        line->bytes += client->read(kMaxLineBytes - line->bytes.size());
        const qsizetype newline = line->bytes.indexOf('\n');
        if (newline < 0) {
            if (line->bytes.size() >= kMaxLineBytes) {
                Drop(client);
            }
            return;
        }
        line->answered = true;
        // Answered, it no longer takes a place: it only closes now.
        Forget(client);
        client->write(kAcceptedReply);
        client->disconnectFromServer();
        Q_EMIT commandReceived(line->bytes.left(newline));
    });
}

}  // namespace quillon::desktop
