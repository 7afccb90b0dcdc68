#include "desktop/single_instance.h"

#include "desktop/command_server.h"
#include "desktop/instance_address.h"
#include "desktop/instance_platform.h"
#include "desktop/stale_lock.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QLocalSocket>
#include <QLockFile>
#include <QSysInfo>
#include <QThread>
#include <QTimer>

#include <algorithm>

namespace quillon::desktop {
namespace {

constexpr unsigned long kRetryPauseMs = 50;

// A second start turned away by stalled clients must still get its turn.
static_assert(SingleInstance::kAnswerTimeout >= 3 * CommandServer::kClientTimeout);
// ...and one that comes while the socket file is being put back.
static_assert(SingleInstance::kAnswerTimeout >= 2 * SingleInstance::kAddressCheckInterval);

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
    if (!TakeLock(address.lockPath)) {
        // Without an error, another instance holds the lock.
        return !error_.isEmpty();
    }
    socketPath_ = address.socketPath;
    switch (Listen()) {
    case CommandServer::ListenResult::Listening:
        return true;
    case CommandServer::ListenResult::AddressServed:
        // Somebody took the lock over from a live instance; that one keeps
        // the window and we are the second start.
        lock_.reset();
        return false;
    case CommandServer::ListenResult::Failed:
        break;
    }
    error_ = QStringLiteral("Quillon cannot listen for a second start: %1").arg(listenError_);
    return true;
}

SingleInstance::LockState SingleInstance::JudgeLock(const QString& lockPath) const {
    const QFileInfo file(lockPath);
    if (!file.isFile() || !file.isReadable()) {
        return LockState::InTheWay;
    }
    LockRecord record;
    record.written = file.lastModified();
    if (!lock_->getLockInfo(&record.pid, &record.hostname, &record.appname)) {
        // Being written this moment by another start, or garbage left behind.
        const qint64 age = record.written.msecsTo(QDateTime::currentDateTime());
        return age > kLockWritingTime.count() ? LockState::Stale : LockState::Held;
    }
    const LocalFacts local{QCoreApplication::applicationPid(), QSysInfo::machineHostName()};
    return IsStaleLock(record, DescribeProcess(record.pid), local) ? LockState::Stale : LockState::Held;
}

bool SingleInstance::TakeLock(const QString& lockPath) {
    lock_ = std::make_unique<QLockFile>(lockPath);
    // The lock lives as long as the program, so its age says nothing; only
    // its holder's record does.
    lock_->setStaleLockTime(0);
    if (lock_->tryLock(0)) {
        return true;
    }
    if (lock_->error() == QLockFile::LockFailedError) {
        switch (JudgeLock(lockPath)) {
        case LockState::Held:
            break;
        case LockState::Stale:
            // Qt removes it only when no live holder keeps its own lock on
            // the file, so a wrong verdict cannot take a live instance's.
            if (lock_->removeStaleLockFile() && lock_->tryLock(0)) {
                return true;
            }
            break;
        case LockState::InTheWay:
            error_ = QStringLiteral("Quillon cannot use its lock file %1: it is not a readable file").arg(lockPath);
            break;
        }
    } else {
        error_ = QStringLiteral("Quillon cannot create its lock file %1").arg(lockPath);
    }
    lock_.reset();
    return false;
}

CommandServer::ListenResult SingleInstance::Listen() {
    server_ = std::make_unique<CommandServer>();
    connect(server_.get(), &CommandServer::commandReceived, this, &SingleInstance::OnCommand);
    const CommandServer::ListenResult result = server_->Listen(socketPath_);
    if (result == CommandServer::ListenResult::Listening) {
        if (addressCheck_ == nullptr) {
            addressCheck_ = new QTimer(this);
            connect(addressCheck_, &QTimer::timeout, this, &SingleInstance::KeepListening);
            addressCheck_->start(kAddressCheckInterval);
        }
    } else {
        listenError_ = server_->errorString();
        server_.reset();
    }
    return result;
}

bool SingleInstance::KeepListening() {
    if (!lock_ || !lock_->isLocked() || socketPath_.isEmpty()) {
        return false;
    }
    if (server_ && ListeningAddressPresent(socketPath_)) {
        return true;
    }
    // Closing first: the old server would delete whatever stands at the
    // path when it goes. A failure is tried again on the next round.
    server_.reset();
    return Listen() == CommandServer::ListenResult::Listening;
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

StartOutcome ClaimOrHandOver(SingleInstance& instance) {
    StartOutcome outcome;
    if (instance.Claim()) {
        if (!instance.errorString().isEmpty()) {
            outcome.message = instance.errorString() + QStringLiteral("; starting without the single-instance check");
        }
        return outcome;
    }
    outcome.runsWindow = false;
    if (!instance.SendActivation()) {
        outcome.exitStatus = 1;
        outcome.message = instance.errorString();
    }
    return outcome;
}

void SingleInstance::OnCommand(const QByteArray& command) {
    // Any other command is accepted and ignored.
    if (command == kActivationCommand) {
        Q_EMIT activationRequested();
    }
}

}  // namespace quillon::desktop
