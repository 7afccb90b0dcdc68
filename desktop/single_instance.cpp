#include "desktop/single_instance.h"

#include "desktop/command_server.h"
#include "desktop/instance_address.h"
#include "desktop/instance_platform.h"
#include "desktop/stale_lock.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>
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

// Whether anything stands at `path`, a dangling link included.
bool Occupied(const QString& path) {
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

int RemainingMs(const QDeadlineTimer& deadline) {
    return static_cast<int>(deadline.remainingTime());
}

// A running instance answers a line it has read at once; one connection
// that waits longer than this for its answer was dropped in a crowd, and
// Wine's pipes need not tell, so the line is sent again on a new one.
constexpr std::chrono::milliseconds kAttemptTimeout{1000};

enum class ExchangeResult {
    Answered,
    // Closed, or left unanswered for kAttemptTimeout, before a byte of
    // answer came: dropped in a crowd of other clients.
    TurnedAway,
    NoAnswer,
};

// Sends one command line on a connected socket and reads the answer line.
ExchangeResult Exchange(QLocalSocket& socket, const QByteArray& command, const QDeadlineTimer& deadline,
                        QByteArray& answer) {
    socket.write(command + '\n');
    const QDeadlineTimer attempt = std::min(deadline, QDeadlineTimer(kAttemptTimeout));
    while (!answer.contains('\n') && answer.size() < CommandServer::kMaxLineBytes) {
        if (!socket.bytesAvailable() && !socket.waitForReadyRead(RemainingMs(attempt))) {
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

SingleInstance::~SingleInstance() {
    // The socket first, then the lock (see the members), then the folder
    // they stood in when it is ours and nothing else is left in it.
    const bool wasRunning = lock_ && lock_->isLocked();
    server_.reset();
    lock_.reset();
    if (wasRunning && !ownFolder_.isEmpty()) {
        QDir().rmdir(ownFolder_);
    }
}

bool SingleInstance::Claim() {
    if (lock_ && lock_->isLocked()) {
        return true;
    }
    error_.clear();
    notices_.clear();
    const InstanceAddress address = Address();
    if (!address.notice.isEmpty()) {
        notices_.append(address.notice);
    }
    if (!address.IsValid()) {
        error_ = QStringLiteral("Quillon cannot check for a running instance: %1").arg(address.error);
        return true;
    }
    ownFolder_ = address.ownsDirectory ? address.directory : QString();
    switch (TakeLock(address.lockPath)) {
    case TakeResult::Taken:
        break;
    case TakeResult::HeldElsewhere:
        return false;
    case TakeResult::Failed:
        return true;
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
    if (!Occupied(lockPath)) {
        return LockState::Gone;
    }
    // Never read through a link, nor anything but a plain file.
    if (!IsPlainFile(lockPath)) {
        return LockState::InTheWay;
    }
    LockRecord record;
    // A holder has its native lock on the file before it writes the
    // record: while somebody holds the file, wait a moment for the record.
    const QDeadlineTimer writing(kLockWritingTime);
    for (;;) {
        if (lock_->getLockInfo(&record.pid, &record.hostname, &record.appname)) {
            break;
        }
        const std::optional<bool> held = NativeLockHeld(lockPath);
        if (!held) {
            // Not even ours to open: not a lock file of ours either.
            return LockState::InTheWay;
        }
        if (!*held) {
            // Nobody holds it, whatever its age says. Empty, it is what a
            // start that died before writing its record leaves; anything
            // else is not ours to delete.
            return QFileInfo(lockPath).size() == 0 ? LockState::Stale : LockState::InTheWay;
        }
        if (writing.hasExpired()) {
            return LockState::InTheWay;
        }
        QThread::msleep(kRetryPauseMs / 5);
    }
    record.written = QFileInfo(lockPath).lastModified();
    const LocalFacts local{QCoreApplication::applicationPid(), QSysInfo::machineHostName()};
    return IsStaleLock(record, DescribeProcess(record.pid), local) ? LockState::Stale : LockState::Held;
}

bool SingleInstance::MoveAside(const QString& path, const QString& what) {
    QString why;
    const QString aside = SetAside(path, why);
    if (aside.isEmpty()) {
        error_ = QStringLiteral("Quillon cannot move %1 out of the way of its %2: %3").arg(path, what, why);
        return false;
    }
    notices_.append(QStringLiteral("Quillon moved %1, which stood in the way of its %2, to %3").arg(path, what, aside));
    return true;
}

SingleInstance::TakeResult SingleInstance::TakeLock(const QString& lockPath) {
    const QString folder = QFileInfo(lockPath).path();
    // A few rounds: each clears one thing from the path (a crashed holder's
    // lock, something set aside, a folder another instance just removed).
    constexpr int kRounds = 4;
    for (int round = 0; round < kRounds; ++round) {
        // Before QLockFile looks: it would read through a link, and hang on
        // a FIFO.
        if (Occupied(lockPath) && !IsPlainFile(lockPath)) {
            if (!MoveAside(lockPath, QStringLiteral("lock file"))) {
                return TakeResult::Failed;
            }
        }
        lock_ = std::make_unique<QLockFile>(lockPath);
        // The lock lives as long as the program, so its age says nothing;
        // only its holder's record does.
        lock_->setStaleLockTime(0);
        if (lock_->tryLock(0)) {
            return TakeResult::Taken;
        }
        switch (JudgeLock(lockPath)) {
        case LockState::Gone:
            // Removed meanwhile, or never made: the folder may have gone
            // with an instance that ended and left it empty.
            if (!ownFolder_.isEmpty() && !QFileInfo(folder).isDir()) {
                EnsurePrivateDirectory(folder);
                continue;
            }
            if (lock_->error() != QLockFile::LockFailedError) {
                error_ = QStringLiteral("Quillon cannot create its lock file %1").arg(lockPath);
                lock_.reset();
                return TakeResult::Failed;
            }
            continue;
        case LockState::Held:
            lock_.reset();
            return TakeResult::HeldElsewhere;
        case LockState::Stale:
            // Qt removes it only when no live holder keeps its own lock on
            // the file, so a wrong verdict cannot take a live instance's.
            if (lock_->removeStaleLockFile()) {
                continue;
            }
            // A process that keeps its lock on the file is alive, whatever
            // the record says; one that cannot be removed is set aside.
            if (NativeLockHeld(lockPath).value_or(false)) {
                lock_.reset();
                return TakeResult::HeldElsewhere;
            }
            [[fallthrough]];
        case LockState::InTheWay:
            if (!MoveAside(lockPath, QStringLiteral("lock file"))) {
                lock_.reset();
                return TakeResult::Failed;
            }
            continue;
        }
    }
    error_ = QStringLiteral("Quillon cannot take its lock file %1: it is taken again each time it is freed")
                 .arg(lockPath);
    lock_.reset();
    return TakeResult::Failed;
}

CommandServer::ListenResult SingleInstance::Listen() {
    server_ = std::make_unique<CommandServer>();
    connect(server_.get(), &CommandServer::commandReceived, this, &SingleInstance::OnCommand);
    const CommandServer::ListenResult result = server_->Listen(socketPath_);
    if (!server_->setAside().isEmpty()) {
        notices_.append(QStringLiteral("Quillon moved %1, which stood in the way of its socket, to %2")
                            .arg(socketPath_, server_->setAside()));
    }
    if (result == CommandServer::ListenResult::Listening) {
        if (addressCheck_ == nullptr) {
            addressCheck_ = new QTimer(this);
            connect(addressCheck_, &QTimer::timeout, this, &SingleInstance::KeepListening);
            addressCheck_->start(kAddressCheckInterval);
            // A change in the folder is looked at at once; the timer stays
            // for what no watcher reports (a server that stopped listening).
            auto* folderWatch = new QFileSystemWatcher({QFileInfo(socketPath_).path()}, this);
            connect(folderWatch, &QFileSystemWatcher::directoryChanged, this, &SingleInstance::KeepListening);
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
    if (server_ && server_->StillListening()) {
        return true;
    }
    // The old server leaves alone whatever stands at the path now. A
    // failure is tried again on the next round.
    server_.reset();
    const qsizetype noticed = notices_.size();
    const bool listening = Listen() == CommandServer::ListenResult::Listening;
    for (qsizetype i = noticed; i < notices_.size(); ++i) {
        qWarning("%s", qUtf8Printable(notices_[i]));
    }
    return listening;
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
    QStringList parts;
    if (instance.Claim()) {
        parts.append(instance.noticeString());
        if (!instance.errorString().isEmpty()) {
            parts.append(instance.errorString() + QStringLiteral("; starting without the single-instance check"));
        }
    } else {
        outcome.runsWindow = false;
        parts.append(instance.noticeString());
        if (!instance.SendActivation()) {
            outcome.exitStatus = 1;
            parts.append(instance.errorString());
        }
    }
    parts.removeAll(QString());
    outcome.message = parts.join(QStringLiteral("; "));
    return outcome;
}

void SingleInstance::OnCommand(const QByteArray& command) {
    // Any other command is accepted and ignored.
    if (command == kActivationCommand) {
        Q_EMIT activationRequested();
    }
}

}  // namespace quillon::desktop
