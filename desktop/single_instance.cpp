#include "desktop/single_instance.h"

#include "desktop/command_server.h"
#include "desktop/instance_address.h"

#include <QDeadlineTimer>
#include <QLocalSocket>
#include <QLockFile>
#include <QThread>

#include <algorithm>

namespace quillon::desktop {
namespace {

constexpr unsigned long kRetryPauseMs = 50;

// A second start turned away by stalled clients must still get its turn.
static_assert(SingleInstance::kAnswerTimeout >= 3 * CommandServer::kClientTimeout);

InstanceAddress Address() {
    return ResolveInstanceAddress(QLatin1String(SingleInstance::kApplicationName),
                                  QLatin1String(SingleInstance::kTopic));
}

int RemainingMs(const QDeadlineTimer& deadline) {
    return static_cast<int>(deadline.remainingTime());
}

enum class ExchangeResult {
    Answered,
    // Closed before a byte of answer came: the instance serves enough
    // clients already.
    TurnedAway,
    NoAnswer,
};

// Sends one command line on a connected socket and reads the answer line.
ExchangeResult Exchange(QLocalSocket& socket, const QByteArray& command, const QDeadlineTimer& deadline,
                        QByteArray& answer) {
    socket.write(command + '\n');
    while (!answer.contains('\n') && answer.size() < CommandServer::kMaxLineBytes) {
        if (!socket.bytesAvailable() && !socket.waitForReadyRead(RemainingMs(deadline))) {
            // A wait that ends early ended with the connection, whether the
            // socket has noticed the close yet or saw it as a reset.
            return answer.isEmpty() && !deadline.hasExpired() ? ExchangeResult::TurnedAway
                                                               : ExchangeResult::NoAnswer;
        }
        answer += socket.read(CommandServer::kMaxLineBytes - answer.size());
    }
    return ExchangeResult::Answered;
}

}  // namespace

SingleInstance::SingleInstance(QObject* parent) : QObject(parent) {}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::Claim() {
    if (lock_ && lock_->isLocked()) {
        return true;
    }
    error_.clear();
    const InstanceAddress address = Address();
    if (!address.IsValid()) {
        error_ = QStringLiteral("Quillon cannot check for a running instance: %1").arg(address.error);
        return true;
    }

    lock_ = std::make_unique<QLockFile>(address.lockPath);
    // The lock lives as long as the program, so its age says nothing; only
    // a holder that is no longer running makes it stale.
    lock_->setStaleLockTime(0);
    if (!lock_->tryLock(0)) {
        if (lock_->error() == QLockFile::LockFailedError) {
            lock_.reset();
            return false;
        }
        error_ = QStringLiteral("Quillon cannot create its lock file %1").arg(address.lockPath);
        lock_.reset();
        return true;
    }

    server_ = std::make_unique<CommandServer>();
    connect(server_.get(), &CommandServer::commandReceived, this, &SingleInstance::OnCommand);
    switch (server_->Listen(address.socketPath)) {
    case CommandServer::ListenResult::Listening:
        return true;
    case CommandServer::ListenResult::AddressServed:
        // Somebody took the lock over from a live instance; that one keeps
        // the window and we are the second start.
        server_.reset();
        lock_.reset();
        return false;
    case CommandServer::ListenResult::Failed:
        break;
    }
    error_ = QStringLiteral("Quillon cannot listen for a second start: %1").arg(server_->errorString());
    return true;
}

bool SingleInstance::SendActivation() { return SendCommand(kActivationCommand); }

bool SingleInstance::SendCommand(const QByteArray& command) {
    error_.clear();
    const InstanceAddress address = Address();
    if (!address.IsValid()) {
        error_ = QStringLiteral("Quillon cannot reach the running instance: %1").arg(address.error);
        return false;
    }

    const QDeadlineTimer deadline(kAnswerTimeout);
    const QString noAnswer = QStringLiteral("Quillon is already running but did not answer within %1 s")
                                 .arg(kAnswerTimeout.count() / 1000.0);
    // The running instance may hold the lock a moment before it listens, and
    // it turns a client away at once while it serves as many as it takes;
    // either way the command is tried again until the deadline.
    for (;;) {
        QLocalSocket socket;
        socket.connectToServer(address.socketPath);
        if (socket.waitForConnected(RemainingMs(deadline))) {
            QByteArray answer;
            switch (Exchange(socket, command, deadline, answer)) {
            case ExchangeResult::Answered:
                if (answer != CommandServer::kAcceptedReply) {
                    error_ = QStringLiteral("Quillon is already running but gave an unexpected answer");
                    return false;
                }
                return true;
            case ExchangeResult::NoAnswer:
                error_ = noAnswer;
                return false;
            case ExchangeResult::TurnedAway:
                error_ = noAnswer;
                break;
            }
        } else {
            error_ = QStringLiteral("Quillon is already running but cannot be reached: %1").arg(socket.errorString());
            const auto error = socket.error();
            if (error != QLocalSocket::ServerNotFoundError && error != QLocalSocket::ConnectionRefusedError) {
                return false;
            }
        }
        if (deadline.hasExpired()) {
            return false;
        }
        QThread::msleep(std::min<unsigned long>(kRetryPauseMs, RemainingMs(deadline)));
    }
}

void SingleInstance::OnCommand(const QByteArray& command) {
    // Any other command is accepted and ignored.
    if (command == kActivationCommand) {
        Q_EMIT activationRequested();
    }
}

}  // namespace quillon::desktop
