#include "desktop/command_server.h"

#include "desktop/instance_platform.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>

#include <memory>

namespace quillon::desktop {
namespace {

constexpr int kProbeTimeoutMs = 500;

bool SomeoneAnswersAt(const QString& path) {
    // No socket file, nobody to ask (a named pipe has no file: always ask).
    if (!ListeningAddressPresent(path)) {
        return false;
    }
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

CommandServer::CommandServer(QObject* parent) : QObject(parent), server_(new QLocalServer(this)) {
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server_, &QLocalServer::newConnection, this, &CommandServer::AcceptClients);
}

CommandServer::~CommandServer() = default;

CommandServer::ListenResult CommandServer::Listen(const QString& path) {
    // With an access option Qt binds in a private temporary directory and
    // renames the socket into place, which silently replaces a live
    // server's socket; so ask first whether anybody answers there.
    if (SomeoneAnswersAt(path)) {
        error_ = QStringLiteral("another instance already listens at %1").arg(path);
        return ListenResult::AddressServed;
    }
    if (server_->listen(path)) {
        return ListenResult::Listening;
    }
    if (server_->serverError() == QAbstractSocket::AddressInUseError) {
        QLocalServer::removeServer(path);
        if (server_->listen(path)) {
            return ListenResult::Listening;
        }
    }
    error_ = QStringLiteral("%1: %2").arg(path, server_->errorString());
    return ListenResult::Failed;
}

void CommandServer::AcceptClients() {
    while (QLocalSocket* client = server_->nextPendingConnection()) {
        if (clients_ >= kMaxClients) {
            client->abort();
            client->deleteLater();
            continue;
        }
        Serve(client);
    }
}

void CommandServer::Serve(QLocalSocket* client) {
    ++clients_;
    connect(client, &QObject::destroyed, this, [this] { --clients_; });
    connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
    // Qt stops taking bytes from the system once its buffer holds a line's
    // worth, so a client that floods us costs no memory.
    client->setReadBufferSize(kMaxLineBytes);

    auto* deadline = new QTimer(client);
    deadline->setSingleShot(true);
    connect(deadline, &QTimer::timeout, client, [client] {
        client->abort();
        client->deleteLater();
    });
    deadline->start(kClientTimeout);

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
                client->abort();
                client->deleteLater();
            }
            return;
        }
        line->answered = true;
        client->write(kAcceptedReply);
        client->disconnectFromServer();
        Q_EMIT commandReceived(line->bytes.left(newline));
    });
}

}  // namespace quillon::desktop
