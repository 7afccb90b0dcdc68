// Single-instance activation between real processes: a helper program that
// starts the way the tool's main() does is run as the first instance and
// again as second starts. Every test has its own runtime directory (on
// Windows its own temporary folder, which names the pipe too), so the tests
// neither meet each other nor a Quillon the user is running, and the
// program can run as several processes at once, each taking a share of the
// cases (-share K/N).

#include "desktop/command_server.h"
#include "desktop/instance_address.h"
#include "desktop/instance_platform.h"
#include "desktop/single_instance.h"
#include "tests/desktop/stand_in_process.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>

using quillon::desktop::CommandServer;
using quillon::desktop::InstanceAddress;
using quillon::desktop::ResolveInstanceAddress;
using quillon::desktop::SingleInstance;

namespace {

constexpr int kWaitMs = 10000;

// What a process is doing, for a failure message: running, never started
// (with the system's reason), or ended (how, with its standard error).
QString ProcessReport(QProcess& process) {
    switch (process.state()) {
    case QProcess::Running:
        return QStringLiteral("it runs");
    case QProcess::Starting:
        return QStringLiteral("it is still starting");
    case QProcess::NotRunning:
        break;
    }
    if (process.error() == QProcess::FailedToStart) {
        return QStringLiteral("it did not start: %1").arg(process.errorString());
    }
    return QStringLiteral("it has ended, %1 status %2, standard error: %3")
        .arg(process.exitStatus() == QProcess::CrashExit ? QStringLiteral("crashed,") : QStringLiteral("with"))
        .arg(process.exitCode())
        .arg(QString::fromUtf8(process.readAllStandardError()).trimmed());
}

// One run of the helper, read line by line.
class Helper {
public:
    explicit Helper(const QProcessEnvironment& environment, const QString& program = QStringLiteral(INSTANCE_HELPER),
                    const QStringList& arguments = {}) {
        process_.setProcessEnvironment(environment);
        process_.setProgram(program);
        process_.setArguments(arguments);
    }
    ~Helper() {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished(kWaitMs);
        }
    }

    // A process frozen with SIGSTOP gets SIGHUP from the kernel when its
    // process group is orphaned meanwhile, e.g. when the shell that started
    // the test run exits. In a group of its own, whose parent is this test,
    // that cannot happen while the test runs.
    enum class Group { Shared, Own };
    void Start(Group group = Group::Shared) {
#ifdef Q_OS_UNIX
        if (group == Group::Own) {
            process_.setChildProcessModifier([] { ::setpgid(0, 0); });
        }
#else
        Q_UNUSED(group);
#endif
        process_.start();
    }
    QProcess& Process() { return process_; }

    void Send(const QByteArray& line) { process_.write(line + '\n'); }

    // The next line of output that starts with `prefix`, or an empty string
    // when none came in time.
    QString NextLine(const QString& prefix) {
        const QDeadlineTimer deadline(kWaitMs);
        for (;;) {
            while (process_.canReadLine()) {
                const QString line = QString::fromUtf8(process_.readLine()).trimmed();
                lines_.append(line);
                if (line.startsWith(prefix)) {
                    return line;
                }
            }
            if (deadline.hasExpired() || !process_.waitForReadyRead(int(deadline.remainingTime()))) {
                return {};
            }
        }
    }

    // Whether the next line that starts with `prefix` starts with
    // `expected` too; Waited() then says what was waited for and what came.
    bool Expect(const QString& prefix, const QString& expected) {
        const QString line = NextLine(prefix);
        const QString state = ProcessReport(process_);
        waited_ = (QStringLiteral("waited %1 s for a line starting with '%2', got '%3' (%4); lines so far: ")
                       .arg(kWaitMs / 1000)
                       .arg(expected, line, state) +
                   lines_.join(QStringLiteral(" | ")))
                      .toUtf8();
        return !line.isEmpty() && line.startsWith(expected);
    }
    const char* Waited() const { return waited_.constData(); }

    // Every line read so far.
    const QStringList& Lines() const { return lines_; }

    // Asks the quitting helper to end and collects what it still printed.
    void Quit() {
        Send("quit");
        process_.waitForFinished(kWaitMs);
        for (const QByteArray& line : process_.readAllStandardOutput().split('\n')) {
            lines_.append(QString::fromUtf8(line).trimmed());
        }
    }

private:
    QProcess process_;
    QStringList lines_;
    QByteArray waited_;
};

struct SecondStart {
    int exitCode = -1;
    QString output;
    QString errors;
};

// Whether anything stands at `path`, a dangling link included.
bool Occupied(const QString& path) {
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

bool WriteFile(const QString& path, const QByteArray& content) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size() && file.flush();
}

QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

// Something that is not the instance's, put where its lock or socket goes.
// A link points to `outside`, a file beyond the instance's folder.
bool PutInTheWay(const QString& path, const QString& kind, const QString& outside) {
    if (kind == QLatin1String("folder")) {
        return QDir().mkdir(path) && WriteFile(path + QStringLiteral("/kept"), "kept\n");
    }
    if (kind == QLatin1String("plain file")) {
        return WriteFile(path, "kept\n");
    }
    if (kind == QLatin1String("link")) {
        return QFile::link(outside, path);
    }
    if (kind == QLatin1String("dangling link")) {
        return QFile::link(outside + QStringLiteral(".missing"), path);
    }
#ifdef Q_OS_UNIX
    if (kind == QLatin1String("fifo")) {
        return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
    }
#endif
    return false;
}

// Whether `aside` is what PutInTheWay() put there, whole.
bool IsWhatWasPut(const QString& aside, const QString& kind, const QString& outside) {
    const QFileInfo info(aside);
    if (kind == QLatin1String("folder")) {
        return info.isDir() && !info.isSymLink() && ReadFile(aside + QStringLiteral("/kept")) == "kept\n";
    }
    if (kind == QLatin1String("plain file")) {
        return info.isFile() && !info.isSymLink() && ReadFile(aside) == "kept\n";
    }
    if (kind == QLatin1String("link")) {
        return info.isSymLink() && info.symLinkTarget() == outside;
    }
    if (kind == QLatin1String("dangling link")) {
        return info.isSymLink() && info.symLinkTarget() == outside + QStringLiteral(".missing");
    }
#ifdef Q_OS_UNIX
    struct stat status {};
    return ::lstat(QFile::encodeName(aside).constData(), &status) == 0 && S_ISFIFO(status.st_mode);
#else
    return false;
#endif
}

// The lines on standard error that come from Quillon, not from Qt.
QStringList QuillonLines(const QString& errors) {
    return errors.split(QLatin1Char('\n')).filter(QStringLiteral("Quillon"));
}

// Which of the program's cases this process runs: with -share K/N, the
// K-th of every N in the order they run, so that every case, a new one
// included, falls in exactly one share. Most of a case's time goes to
// waiting on the processes it starts, which the shares do side by side.
struct Share {
    int number = 1;
    int count = 1;

    bool Runs(int caseIndex) const { return caseIndex % count == number - 1; }
};

// Takes "-share K/N" out of the arguments, which Qt Test does not know;
// nothing when the text after it is no share.
std::optional<Share> TakeShareArgument(int& argc, char** argv) {
    Share share;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-share") != 0) {
            continue;
        }
        const QList<QByteArray> parts = i + 1 < argc ? QByteArray(argv[i + 1]).split('/') : QList<QByteArray>();
        bool numbered = false;
        bool counted = false;
        if (parts.size() == 2) {
            share.number = parts[0].toInt(&numbered);
            share.count = parts[1].toInt(&counted);
        }
        if (!numbered || !counted || share.count < 1 || share.number < 1 || share.number > share.count) {
            return std::nullopt;
        }
        std::copy(argv + i + 2, argv + argc, argv + i);
        argc -= 2;
        argv[argc] = nullptr;
        --i;
    }
    return share;
}

int CountStartingWith(const QStringList& lines, const QString& prefix) {
    int count = 0;
    for (const QString& line : lines) {
        count += line.startsWith(prefix) ? 1 : 0;
    }
    return count;
}

}  // namespace

class SingleInstanceTest : public QObject {
    Q_OBJECT

public:
    explicit SingleInstanceTest(Share share) : share_(share) {}

private:
    const Share share_;
    int caseIndex_ = -1;
    const QString startTemp_ = QDir::tempPath();
    std::unique_ptr<QTemporaryDir> runtime_;
    QProcessEnvironment environment_;
    InstanceAddress address_;

    std::unique_ptr<Helper> StartFirst(Helper::Group group = Helper::Group::Shared) {
        auto first = std::make_unique<Helper>(environment_);
        first->Start(group);
        [&] { QVERIFY2(first->Expect(QStringLiteral("primary"), QStringLiteral("primary ready")), first->Waited()); }();
        return first;
    }

    // StartFirst() and RunSecond() with the time each took printed: how
    // long a start takes to open its window, and a second start to be
    // answered, is measured here, not asserted.
    std::unique_ptr<Helper> TimedStartFirst(QElapsedTimer& timer) {
        timer.start();
        return StartFirst();
    }
    SecondStart TimedRunSecond(const QElapsedTimer& sinceFirst) {
        const qint64 firstMs = sinceFirst.elapsed();
        QElapsedTimer timer;
        timer.start();
        SecondStart second = RunSecond();
        qInfo("window ready %lld ms after the first start; the second start took %lld ms", firstMs, timer.elapsed());
        return second;
    }

    SecondStart RunSecond() {
        QProcess second;
        second.setProcessEnvironment(environment_);
        second.start(QStringLiteral(INSTANCE_HELPER), {});
        SecondStart result;
        // A second start that gets no answer gives up only after its own
        // timeout; a start on a loaded machine takes seconds on top.
        const int waitMs = int(SingleInstance::kAnswerTimeout.count()) + kWaitMs;
        // (waitForFinished() is false at once for a process that never ran.)
        if (!second.waitForFinished(waitMs)) {
            result.output = QStringLiteral("(waited %1 s for the second start to end: %2)")
                                .arg(waitMs / 1000)
                                .arg(ProcessReport(second));
            return result;
        }
        if (second.exitStatus() != QProcess::NormalExit) {
            result.output = QStringLiteral("(the second start crashed)");
            return result;
        }
        result.exitCode = second.exitCode();
        result.output = QString::fromUtf8(second.readAllStandardOutput()).trimmed();
        result.errors = QString::fromUtf8(second.readAllStandardError()).trimmed();
        return result;
    }

    // Ends the running instance; what it wrote to standard error from
    // Quillon. Then nothing it made for its lock may be left.
    QStringList QuitAndCheckNothingLeft(Helper& first) {
        first.Quit();
        [&] {
            QVERIFY2(first.Process().state() == QProcess::NotRunning, "the instance did not end after quit");
            QCOMPARE(first.Process().exitCode(), 0);
            QVERIFY2(!Occupied(address_.lockPath), "the lock file stayed behind");
#ifdef Q_OS_UNIX
            QVERIFY2(!Occupied(address_.socketPath), "the socket file stayed behind");
#else
            // The folder goes with the instance, unless it holds what was
            // moved aside for the lock.
            const QStringList left = QDir(address_.directory).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
            QVERIFY2(left.filter(QStringLiteral(".aside-")) == left,
                     qPrintable(QStringLiteral("%1 still holds %2").arg(address_.directory, left.join(QStringLiteral(", ")))));
            QVERIFY2(!left.isEmpty() || !Occupied(address_.directory),
                     qPrintable(QStringLiteral("the folder %1 stayed behind").arg(address_.directory)));
#endif
        }();
        return QuillonLines(QString::fromUtf8(first.Process().readAllStandardError()));
    }

    // A client of our own on the instance's socket.
    std::unique_ptr<QLocalSocket> Connect() {
        auto socket = std::make_unique<QLocalSocket>();
        socket->connectToServer(address_.socketPath);
        [&] { QVERIFY2(socket->waitForConnected(kWaitMs), "waited 10 s to connect to the instance"); }();
        return socket;
    }

private Q_SLOTS:
    void init() {
        ++caseIndex_;
        if (!share_.Runs(caseIndex_)) {
            QSKIP(qPrintable(QStringLiteral("case %1 runs in share %2 of %3")
                                 .arg(caseIndex_ + 1)
                                 .arg(caseIndex_ % share_.count + 1)
                                 .arg(share_.count)));
        }
        // Under the temporary folder the run started with: on Windows each
        // test points TMP at its own folder, which the next test removes.
        runtime_ = std::make_unique<QTemporaryDir>(startTemp_ + QStringLiteral("/quillon-instance-XXXXXX"));
        QVERIFY(runtime_->isValid());
        environment_ = QProcessEnvironment::systemEnvironment();
#ifdef Q_OS_WIN
        for (const char* name : {"TMP", "TEMP"}) {
            qputenv(name, QDir::toNativeSeparators(runtime_->path()).toLocal8Bit());
            environment_.insert(QLatin1String(name), QDir::toNativeSeparators(runtime_->path()));
        }
        const QString directory = QDir::tempPath() + QStringLiteral("/Quillon");
#else
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime_->path()));
        environment_.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime_->path());
        const QString directory = runtime_->path();
#endif
        environment_.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        address_ = ResolveInstanceAddress(QLatin1String(SingleInstance::kApplicationName),
                                          QLatin1String(SingleInstance::kTopic));
        QVERIFY2(address_.IsValid(), qPrintable(address_.error));
        QCOMPARE(address_.directory, directory);
    }

    void secondStartBringsTheHiddenWindowBack() {
        const auto first = StartFirst();
        first->Send("minimise");
        QVERIFY2(first->Expect(QStringLiteral("state"), QStringLiteral("state hidden=1 visible=0")), first->Waited());

        const SecondStart second = RunSecond();
        QCOMPARE(second.exitCode, 0);
        QCOMPARE(second.output, QStringLiteral("second sent"));
        QCOMPARE(second.errors, QString());
        QVERIFY2(first->Expect(QStringLiteral("activated"), QStringLiteral("activated hidden=0 visible=1 minimised=0")), first->Waited());

        // The next tray click hides it again.
        first->Send("toggle");
        QVERIFY2(first->Expect(QStringLiteral("state"), QStringLiteral("state hidden=1 visible=0 minimised=0")), first->Waited());
        QCOMPARE(QuitAndCheckNothingLeft(*first), QStringList());
    }

    void crashedInstanceLockIsTakenOver() {
        {
            const auto crashed = StartFirst();
            crashed->Process().kill();
            QVERIFY2(crashed->Process().waitForFinished(kWaitMs), "waited 10 s for the killed instance to end");
        }
        QVERIFY(QFile::exists(address_.lockPath));
#ifdef Q_OS_UNIX
        QVERIFY(QFile::exists(address_.socketPath));
#endif

        const auto next = StartFirst();
        const SecondStart second = RunSecond();
        QCOMPARE(second.exitCode, 0);
        QCOMPARE(second.output, QStringLiteral("second sent"));
        QVERIFY2(next->Expect(QStringLiteral("activated"), QStringLiteral("activated")), next->Waited());
    }

    // The running instance's lock is as old as the instance; age alone must
    // not make a second start take it over.
    void oldLockOfALiveInstanceIsRespected() {
#ifdef Q_OS_WIN
        QSKIP("Windows lets nobody else open a held lock file");
#endif
        const auto first = StartFirst();
        QFile lock(address_.lockPath);
        QVERIFY(lock.open(QIODevice::ReadWrite));
        QVERIFY(lock.setFileTime(QDateTime::currentDateTime().addDays(-1), QFileDevice::FileModificationTime));
        lock.close();

        const SecondStart second = RunSecond();
        QCOMPARE(second.output, QStringLiteral("second sent"));
        QVERIFY2(first->Expect(QStringLiteral("activated"), QStringLiteral("activated")), first->Waited());
    }

    void unreachableInstanceEndsTheSecondStartWithAMessage() {
#ifndef Q_OS_UNIX
        QSKIP("freezing a process takes a signal");
#else
        const auto first = StartFirst(Helper::Group::Own);
        const auto pid = first->Process().processId();
        QCOMPARE(::kill(pid, SIGSTOP), 0);
        QElapsedTimer timer;
        timer.start();
        const SecondStart second = RunSecond();
        ::kill(pid, SIGCONT);
        // Its own timeout and its start and end: on a loaded machine under
        // the sanitizers the two take seconds.
        qInfo("the second start ended after %lld ms", timer.elapsed());
        QCOMPARE(second.exitCode, 1);
        QCOMPARE(second.output, QStringLiteral("second unreached"));
        QVERIFY(!second.errors.isEmpty());
        QVERIFY2(!second.errors.contains(QLatin1Char('\n')), qPrintable(second.errors));

        // The first instance lives on.
        first->Send("state");
        QVERIFY2(first->Expect(QStringLiteral("state"), QStringLiteral("state hidden=0 visible=1")), first->Waited());
#endif
    }

    // A socket file deleted or replaced under the running instance (a
    // cleaner of the runtime folder, say) is put back, what took its place
    // is moved aside with one line, and a second start finds the instance.
    void socketTakenFromTheInstanceIsPutBack_data() {
        QTest::addColumn<QString>("kind");
        QTest::addRow("deleted") << QString();
        QTest::addRow("replaced by a folder") << QStringLiteral("folder");
        QTest::addRow("replaced by a plain file") << QStringLiteral("plain file");
    }
    void socketTakenFromTheInstanceIsPutBack() {
#ifndef Q_OS_UNIX
        QSKIP("a named pipe has no file to delete");
#else
        QFETCH(QString, kind);
        const auto first = StartFirst();
        if (kind.isEmpty()) {
            QVERIFY(QFile::remove(address_.socketPath));
        } else {
            // In one step: the instance may look between a delete and a put.
            const QString staged = address_.socketPath + QStringLiteral(".staged");
            QVERIFY(PutInTheWay(staged, kind, QString()));
            QCOMPARE(::renameat2(AT_FDCWD, QFile::encodeName(staged).constData(), AT_FDCWD,
                                 QFile::encodeName(address_.socketPath).constData(), RENAME_EXCHANGE),
                     0);
            QVERIFY(QFile::remove(staged));
        }
        QElapsedTimer timer;
        timer.start();
        const SecondStart second = RunSecond();
        qInfo("the second start took %lld ms", timer.elapsed());
        QCOMPARE(second.exitCode, 0);
        QCOMPARE(second.output, QStringLiteral("second sent"));
        QCOMPARE(second.errors, QString());
        QVERIFY2(first->Expect(QStringLiteral("activated"), QStringLiteral("activated")), first->Waited());
        QCOMPARE(quillon::desktop::InspectAddress(address_.socketPath), quillon::desktop::AddressState::Socket);

        const QString aside = address_.socketPath + QStringLiteral(".aside-1");
        const QStringList lines = QuitAndCheckNothingLeft(*first);
        if (kind.isEmpty()) {
            QCOMPARE(lines, QStringList());
        } else {
            QVERIFY2(lines.size() == 1 && lines.front().contains(aside), qPrintable(lines.join(QStringLiteral(" | "))));
            QVERIFY2(IsWhatWasPut(aside, kind, QString()), qPrintable(aside));
        }
#endif
    }

    // Whatever stands where the lock or the socket goes is moved aside
    // whole, never followed or deleted, and said in one line; the start
    // opens its window and the next start finds it.
    void pathsInTheWayAreMovedAside_data() {
        QTest::addColumn<bool>("atLock");
        QTest::addColumn<QString>("kind");
        QStringList kinds{QStringLiteral("folder")};
#ifdef Q_OS_UNIX
        kinds << QStringLiteral("link") << QStringLiteral("dangling link") << QStringLiteral("fifo");
#endif
        for (const QString& kind : kinds) {
            QTest::addRow("%s where the lock goes", qPrintable(kind)) << true << kind;
        }
#ifdef Q_OS_UNIX
        for (const QString& kind : kinds + QStringList{QStringLiteral("plain file")}) {
            QTest::addRow("%s where the socket goes", qPrintable(kind)) << false << kind;
        }
#endif
    }
    void pathsInTheWayAreMovedAside() {
        QFETCH(bool, atLock);
        QFETCH(QString, kind);
        const QString path = atLock ? address_.lockPath : address_.socketPath;
        QTemporaryDir elsewhere(startTemp_ + QStringLiteral("/quillon-elsewhere-XXXXXX"));
        QVERIFY(elsewhere.isValid());
        const QString outside = elsewhere.filePath(QStringLiteral("outside"));
        QVERIFY(WriteFile(outside, "outside\n"));
        QVERIFY(PutInTheWay(path, kind, outside));

        QElapsedTimer timer;
        const auto first = TimedStartFirst(timer);
        const SecondStart second = TimedRunSecond(timer);
        QCOMPARE(second.output, QStringLiteral("second sent"));
        QCOMPARE(second.exitCode, 0);
        QCOMPARE(second.errors, QString());
        QVERIFY2(first->Expect(QStringLiteral("activated"), QStringLiteral("activated")), first->Waited());

        const QString aside = path + QStringLiteral(".aside-1");
        const QStringList lines = QuitAndCheckNothingLeft(*first);
        QVERIFY2(lines.size() == 1 && lines.front().contains(path) && lines.front().contains(aside),
                 qPrintable(QStringLiteral("one line naming %1 and %2 expected, got: %3")
                                .arg(path, aside, lines.join(QStringLiteral(" | ")))));
        QVERIFY2(IsWhatWasPut(aside, kind, outside), qPrintable(aside));
        QCOMPARE(ReadFile(outside), QByteArray("outside\n"));
    }

    // A lock file in any state nobody answers for (garbage or an empty file,
    // of any age, beside a crashed instance's socket, held by a process
    // that never writes a record) never stops a start from opening its
    // window. Garbage is moved aside with one line; an empty file, which is
    // what a start that died before writing its record leaves, is replaced.
    void lockInAnyStateNeverStopsAStart_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("ageSeconds");
        QTest::addColumn<bool>("afterCrash");
        QTest::addColumn<bool>("keptLocked");
        const QByteArray garbage("garbage\n");
        QTest::addRow("garbage from the future") << garbage << -3600 << false << false;
        QTest::addRow("garbage from the past") << garbage << 3600 << false << false;
        QTest::addRow("fresh garbage beside a crashed instance's socket") << garbage << 0 << true << false;
        QTest::addRow("empty file from the future") << QByteArray() << -3600 << false << false;
        QTest::addRow("fresh empty file beside a crashed instance's socket") << QByteArray() << 0 << true << false;
#ifdef Q_OS_UNIX
        QTest::addRow("garbage kept locked by another process") << garbage << 0 << false << true;
#endif
    }
    void lockInAnyStateNeverStopsAStart() {
        QFETCH(QByteArray, content);
        QFETCH(int, ageSeconds);
        QFETCH(bool, afterCrash);
        QFETCH(bool, keptLocked);
        if (afterCrash) {
            const auto crashed = StartFirst();
            crashed->Process().kill();
            QVERIFY2(crashed->Process().waitForFinished(kWaitMs), "waited 10 s for the killed instance to end");
        }
        QVERIFY(WriteFile(address_.lockPath, content));
        {
            QFile lock(address_.lockPath);
            QVERIFY(lock.open(QIODevice::ReadWrite));
            QVERIFY(lock.setFileTime(QDateTime::currentDateTime().addSecs(-ageSeconds),
                                     QFileDevice::FileModificationTime));
        }
        QProcess holder;
        if (keptLocked) {
            holder.start(QStringLiteral("flock"), {address_.lockPath, QStringLiteral("sleep"), QStringLiteral("60")});
            const QDeadlineTimer locked(kWaitMs);
            while (!quillon::desktop::NativeLockHeld(address_.lockPath).value_or(false) && !locked.hasExpired() &&
                   holder.state() != QProcess::NotRunning) {
                holder.waitForFinished(10);
            }
            QVERIFY2(quillon::desktop::NativeLockHeld(address_.lockPath).value_or(false),
                     qPrintable(QStringLiteral("waited 10 s for flock to lock the file: %1").arg(ProcessReport(holder))));
        }

        QElapsedTimer timer;
        const auto first = TimedStartFirst(timer);
        const SecondStart second = TimedRunSecond(timer);
        QCOMPARE(second.output, QStringLiteral("second sent"));
        QCOMPARE(second.exitCode, 0);
        QVERIFY2(first->Expect(QStringLiteral("activated"), QStringLiteral("activated")), first->Waited());
        const QStringList lines = QuitAndCheckNothingLeft(*first);
        if (content.isEmpty()) {
            QCOMPARE(lines, QStringList());
        } else {
            const QString aside = address_.lockPath + QStringLiteral(".aside-1");
            QVERIFY2(lines.size() == 1 && lines.front().contains(aside), qPrintable(lines.join(QStringLiteral(" | "))));
            QCOMPARE(ReadFile(aside), content);
        }
        holder.kill();
        holder.waitForFinished(kWaitMs);
    }

#ifdef Q_OS_UNIX
    // The runtime folder turned read-only under a running instance: a second
    // start still looks for it there, not in a fallback of its own.
    void runtimeFolderTurnedReadOnlyKeepsOneWindow() {
        const auto first = StartFirst();
        const QByteArray folder = QFile::encodeName(address_.directory);
        QCOMPARE(::chmod(folder.constData(), 0500), 0);
        QElapsedTimer timer;
        timer.start();
        const SecondStart second = RunSecond();
        qInfo("the second start took %lld ms", timer.elapsed());
        QCOMPARE(::chmod(folder.constData(), 0700), 0);
        QCOMPARE(second.output, QStringLiteral("second sent"));
        QCOMPARE(second.exitCode, 0);
        // (Qt's own warning about the folder's mode may stand there.)
        QCOMPARE(QuillonLines(second.errors), QStringList());
        QVERIFY2(first->Expect(QStringLiteral("activated"), QStringLiteral("activated")), first->Waited());
    }

    // A runtime folder that fails the check is passed over for the per-user
    // folder in the temporary directory, and every start says so in one
    // line; the starts still meet, and the folder goes with the instance.
    void runtimeFolderFailingTheCheckIsNamed_data() {
        QTest::addColumn<QString>("kind");
        QTest::addRow("link to a folder") << QStringLiteral("link");
        QTest::addRow("plain file") << QStringLiteral("plain file");
        QTest::addRow("relative path") << QStringLiteral("relative");
    }
    void runtimeFolderFailingTheCheckIsNamed() {
        QFETCH(QString, kind);
        const QString temp = runtime_->filePath(QStringLiteral("tmp"));
        QVERIFY(QDir().mkdir(temp));
        QString runtime = runtime_->filePath(QStringLiteral("run"));
        if (kind == QLatin1String("link")) {
            QVERIFY(QDir().mkdir(runtime + QStringLiteral("-real")));
            QVERIFY(QFile::link(runtime + QStringLiteral("-real"), runtime));
        } else if (kind == QLatin1String("plain file")) {
            QVERIFY(WriteFile(runtime, "not a folder\n"));
        } else {
            runtime = QStringLiteral("relative/run");
        }
        environment_.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        environment_.insert(QStringLiteral("TMPDIR"), temp);
        const QString fallback = temp + QStringLiteral("/quillon-%1").arg(::geteuid());

        Helper first(environment_);
        first.Start();
        QVERIFY2(first.Expect(QStringLiteral("primary"), QStringLiteral("primary ready")), first.Waited());
        const SecondStart second = RunSecond();
        QCOMPARE(second.output, QStringLiteral("second sent"));
        QCOMPARE(second.exitCode, 0);
        const QStringList secondLines = QuillonLines(second.errors);
        QVERIFY2(secondLines.size() == 1 && secondLines.front().contains(runtime) &&
                     secondLines.front().contains(fallback),
                 qPrintable(second.errors));
        QVERIFY2(first.Expect(QStringLiteral("activated"), QStringLiteral("activated")), first.Waited());

        first.Quit();
        QCOMPARE(first.Process().exitCode(), 0);
        QCOMPARE(QuillonLines(QString::fromUtf8(first.Process().readAllStandardError())), secondLines);
        QVERIFY2(!Occupied(fallback), qPrintable(QStringLiteral("%1 stayed behind").arg(fallback)));
    }
#endif

    // A lock left by a crash whose PID another process has taken since, or
    // whose record is unusable, is taken over at once: it must not turn
    // every start into a second start that waits for nobody.
    void staleLockOfALiveProcessIsTakenOver_data() {
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<int>("ageSeconds");
        const QByteArray host = QSysInfo::machineHostName().toUtf8();
        const QByteArray ids = QSysInfo::machineUniqueId() + '\n' + QSysInfo::bootUniqueId() + '\n';
        // PID is replaced by that of a process started just now.
        QTest::addRow("PID taken by a later process") << "PID\nsleep\n" + host + '\n' + ids << 3600;
        QTest::addRow("written on another host") << "PID\nsleep\nelsewhere.invalid\n" + ids << 0;
        QTest::addRow("unreadable record") << QByteArray("not a lock\n") << 60;
        QTest::addRow("empty record") << QByteArray() << 60;
    }
    void staleLockOfALiveProcessIsTakenOver() {
        QFETCH(QByteArray, record);
        QFETCH(int, ageSeconds);
        // Any other program, alive until it is killed.
        QProcess sleeper;
        StartStandIn(sleeper);
        // (On Windows start() itself settles it; the wait returns at once.)
        QVERIFY2(sleeper.waitForStarted(kWaitMs),
                 qPrintable(QStringLiteral("waited for the stand-in process %1 to start: %2")
                                .arg(sleeper.program(), ProcessReport(sleeper))));
        record.replace("PID", QByteArray::number(sleeper.processId()));
        {
            QFile lock(address_.lockPath);
            QVERIFY(lock.open(QIODevice::WriteOnly));
            lock.write(record);
            QVERIFY(lock.flush());
            QVERIFY(lock.setFileTime(QDateTime::currentDateTime().addSecs(-ageSeconds),
                                     QFileDevice::FileModificationTime));
        }

        // Had the lock been respected, the start would have been a second
        // start that reaches nobody, and never said "primary ready".
        const auto first = StartFirst();
        const SecondStart second = RunSecond();
        QCOMPARE(second.output, QStringLiteral("second sent"));
        sleeper.kill();
        QVERIFY2(sleeper.waitForFinished(kWaitMs), "waited 10 s for the stand-in process to end");
    }
    // Clients that are not a proper second start: each gets its answer or
    // is dropped, and the hidden window stays hidden.
    void strayClientsChangeNothing_data() {
        QTest::addColumn<QByteArray>("sent");
        QTest::addColumn<QByteArray>("answer");
        const QByteArray accepted = CommandServer::kAcceptedReply;
        const qsizetype limit = CommandServer::kMaxLineBytes;
        QTest::addRow("other command") << QByteArray("hello\n") << accepted;
        QTest::addRow("trailing space") << QByteArray("999 \n") << accepted;
        QTest::addRow("carriage return") << QByteArray("999\r\n") << accepted;
        QTest::addRow("longer number") << QByteArray("9999\n") << accepted;
        QTest::addRow("empty line") << QByteArray("\n") << accepted;
        QTest::addRow("longest line") << QByteArray(limit - 1, 'x') + '\n' << accepted;
        QTest::addRow("one byte too long") << QByteArray(limit, 'x') + '\n' << QByteArray();
        QTest::addRow("flood") << QByteArray(100000, '9') << QByteArray();
        QTest::addRow("unfinished line") << QByteArray("99") << QByteArray();
        QTest::addRow("silent") << QByteArray() << QByteArray();
    }
    void strayClientsChangeNothing() {
        QFETCH(QByteArray, sent);
        QFETCH(QByteArray, answer);
        const auto first = StartFirst();
        first->Send("minimise");
        QVERIFY2(first->Expect(QStringLiteral("state"), QStringLiteral("state hidden=1")), first->Waited());

        const auto client = Connect();
        client->write(sent);
        QVERIFY2(client->waitForDisconnected(kWaitMs) || client->state() == QLocalSocket::UnconnectedState,
                 "waited 10 s for the instance to close the connection");
        QCOMPARE(client->readAll(), answer);

        first->Send("state");
        QVERIFY2(first->Expect(QStringLiteral("state"), QStringLiteral("state hidden=1 visible=0")), first->Waited());
        first->Quit();
        QCOMPARE(CountStartingWith(first->Lines(), QStringLiteral("activated")), 0);
    }

    // A server that waited on a hanging client would keep the window and a
    // real second start waiting; this one serves both at once.
    void hangingClientsBlockNeitherTheWindowNorASecondStart() {
        const auto first = StartFirst();
        std::vector<std::unique_ptr<QLocalSocket>> hanging;
        for (int i = 0; i < 3; ++i) {
            hanging.push_back(Connect());
            hanging.back()->write("99");
            hanging.back()->flush();
        }

        first->Send("minimise");
        QVERIFY2(first->Expect(QStringLiteral("state"), QStringLiteral("state hidden=1")), first->Waited());
        const SecondStart second = RunSecond();
        QCOMPARE(second.output, QStringLiteral("second sent"));
        QVERIFY2(first->Expect(QStringLiteral("activated"), QStringLiteral("activated hidden=0")), first->Waited());

        for (const auto& client : hanging) {
            QVERIFY2(client->waitForDisconnected(kWaitMs) || client->state() == QLocalSocket::UnconnectedState,
                 "waited 10 s for the instance to close the connection");
            QCOMPARE(client->readAll(), QByteArray());
        }
        first->Quit();
        QCOMPARE(CountStartingWith(first->Lines(), QStringLiteral("activated")), 1);
    }

    // Hundreds of clients at once, each sending nothing, half a line, a
    // line too long or a stray command: the window is left as it was, the
    // instance goes on answering, and a proper second start still gets
    // through once they are gone.
    void floodOfClientsChangesNothing() {
        const auto first = StartFirst();
        first->Send("minimise");
        QVERIFY2(first->Expect(QStringLiteral("state"), QStringLiteral("state hidden=1")), first->Waited());

        const QByteArray garbage[] = {
            QByteArray(),
            QByteArray("99"),
            QByteArray("hello\n"),
            QByteArray("\0\xff\x01\n", 4),
            QByteArray(CommandServer::kMaxLineBytes * 4, '9'),
            QByteArray("999 \n999\r\n"),
        };
        // One client of each kind first, which the instance serves and which
        // read their answers at once; then silent ones, which take every
        // place it serves at once; then the flood, whose comers each drop
        // the client that has waited longest. Each client writes as soon as
        // it is connected, as a real one does: the instance gives a client
        // half a second for its line, and under load hundreds of connections
        // take longer than that.
        constexpr int kServed = int(std::size(garbage));
        constexpr int kSilent = CommandServer::kMaxClients;
        constexpr int kClients = 300;
        const auto sent = [&](int i) {
            return i >= kServed && i < kServed + kSilent ? QByteArray() : garbage[i % std::size(garbage)];
        };
        QElapsedTimer connecting;
        connecting.start();
        std::vector<std::unique_ptr<QLocalSocket>> clients;
        for (int i = 0; i < kClients; ++i) {
            clients.push_back(std::make_unique<QLocalSocket>());
            QLocalSocket& client = *clients.back();
            client.connectToServer(address_.socketPath);
            // Turned away clients may be gone before they could write.
            if (client.waitForConnected(kWaitMs)) {
                client.write(sent(i));
                client.flush();
            }
            if (i < kServed && sent(i).contains('\n')) {
                // (Windows drops what a pipe's reader has not taken when the
                // writer closes it.)
                const QDeadlineTimer answered(kWaitMs);
                while (client.bytesAvailable() < qsizetype(qstrlen(CommandServer::kAcceptedReply)) &&
                       client.state() == QLocalSocket::ConnectedState && !answered.hasExpired()) {
                    client.waitForReadyRead(int(answered.remainingTime()));
                }
            }
        }
        const qint64 connectedMs = connecting.elapsed();

        // The instance answers while the clients are still there: its reply
        // comes from a timer on the event loop.
        first->Send("state");
        QVERIFY2(first->Expect(QStringLiteral("state"), QStringLiteral("state hidden=1 visible=0")), first->Waited());

        const QDeadlineTimer deadline(kWaitMs);
        int answered = 0;
        for (int i = 0; i < kClients; ++i) {
            QLocalSocket& client = *clients[static_cast<std::size_t>(i)];
            if (client.state() != QLocalSocket::UnconnectedState) {
                client.waitForDisconnected(int(deadline.remainingTime()));
            }
            QVERIFY2(client.state() == QLocalSocket::UnconnectedState,
                     qPrintable(QStringLiteral("client %1 is still connected 10 s after the flood").arg(i)));
            // Reading a socket that was closed with nothing left only warns.
            const QByteArray answer = client.bytesAvailable() > 0 ? client.readAll() : QByteArray();
            const bool sentALine = sent(i).contains('\n');
            QVERIFY2(answer.isEmpty() || (sentALine && answer == CommandServer::kAcceptedReply),
                     qPrintable(QStringLiteral("client %1 got '%2'").arg(i).arg(QString::fromLatin1(answer))));
            if (i < kServed) {
                QVERIFY2(answer == (sentALine ? QByteArray(CommandServer::kAcceptedReply) : QByteArray()),
                         qPrintable(QStringLiteral("client %1, one of the first, got '%2'")
                                        .arg(i)
                                        .arg(QString::fromLatin1(answer))));
            }
            answered += answer.isEmpty() ? 0 : 1;
        }
        // The silent clients held every place when the flood came; lines
        // got through all the same.
        QVERIFY2(answered > kServed,
                 qPrintable(QStringLiteral("only the first %1 lines were answered: the flood's %2 clients took %3 ms "
                                           "to connect")
                                .arg(answered)
                                .arg(kClients)
                                .arg(connectedMs)));
        clients.clear();

        const SecondStart second = RunSecond();
        QCOMPARE(second.output, QStringLiteral("second sent"));
        QVERIFY2(first->Expect(QStringLiteral("activated"), QStringLiteral("activated hidden=0 visible=1 minimised=0")), first->Waited());
        first->Quit();
        QCOMPARE(CountStartingWith(first->Lines(), QStringLiteral("activated")), 1);
    }

    // A second start while stray clients still hold every place the
    // instance serves at once: it is turned away at first and gets through
    // when their time is up, within its own.
    void secondStartGetsThroughAWaveOfSilentClients() {
        const auto first = StartFirst();
        std::vector<std::unique_ptr<QLocalSocket>> silent;
        for (int i = 0; i < CommandServer::kMaxClients * 4; ++i) {
            silent.push_back(std::make_unique<QLocalSocket>());
            silent.back()->connectToServer(address_.socketPath);
        }
        for (const auto& client : silent) {
            client->waitForConnected(kWaitMs);
        }
        first->Send("minimise");
        QVERIFY2(first->Expect(QStringLiteral("state"), QStringLiteral("state hidden=1")), first->Waited());

        const SecondStart second = RunSecond();
        QCOMPARE(second.output, QStringLiteral("second sent"));
        QCOMPARE(second.errors, QString());
        QVERIFY2(first->Expect(QStringLiteral("activated"), QStringLiteral("activated hidden=0")), first->Waited());
    }

    // Neighbours that hold connections open and open a new one whenever one
    // is dropped: a second start still brings the window forward, every
    // time. How long each second start took is printed.
    void crowdedInstanceAnswersEverySecondStart_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("kind");
        QTest::addRow("no neighbours") << 0 << QString();
#ifdef Q_OS_WIN
        // Under Wine a thousand pipe clients reconnecting as fast as they
        // can keep the one wineserver too busy for any process's events, the
        // running instance's own window included.
        const int counts[] = {CommandServer::kMaxClients};
#else
        const int counts[] = {CommandServer::kMaxClients, 1000};
#endif
        for (const int count : counts) {
            for (const char* kind : {"silent", "partial", "garbage"}) {
                QTest::addRow("%d %s", count, kind) << count << QString::fromLatin1(kind);
            }
        }
    }
    void crowdedInstanceAnswersEverySecondStart() {
        QFETCH(int, count);
        QFETCH(QString, kind);
        const auto first = StartFirst();
        std::unique_ptr<Helper> crowd;
        if (count > 0) {
            crowd = std::make_unique<Helper>(environment_, QStringLiteral(IDLE_CLIENTS_HELPER),
                                             QStringList{address_.socketPath, QString::number(count), kind});
            crowd->Start();
            QVERIFY2(crowd->Expect(QStringLiteral("holding"), QStringLiteral("holding")), crowd->Waited());
        }
        constexpr int kRounds = 3;
        QStringList took;
        for (int round = 0; round < kRounds; ++round) {
            first->Send("minimise");
            QVERIFY2(first->Expect(QStringLiteral("state"), QStringLiteral("state hidden=1")), first->Waited());
            QElapsedTimer timer;
            timer.start();
            const SecondStart second = RunSecond();
            took.append(QString::number(timer.elapsed()));
            QVERIFY2(second.output == QStringLiteral("second sent") && second.exitCode == 0 && second.errors.isEmpty(),
                     qPrintable(QStringLiteral("round %1 after %2 ms: status %3, '%4', standard error '%5'")
                                    .arg(round)
                                    .arg(took.back())
                                    .arg(second.exitCode)
                                    .arg(second.output, second.errors)));
            QVERIFY2(first->Expect(QStringLiteral("activated"), QStringLiteral("activated hidden=0 visible=1")),
                     first->Waited());
        }
        if (crowd) {
            crowd->Quit();
            QVERIFY2(crowd->Process().state() == QProcess::NotRunning, "the neighbour did not end after quit");
        }
        qInfo("second starts took %s ms", qPrintable(took.join(QStringLiteral(", "))));
    }

    // A client that streams without ever ending a line is dropped after
    // the first line's worth; its stream does not pile up in the instance.
    void endlessStreamWithoutANewlineIsDropped() {
        const auto first = StartFirst();
        const auto client = Connect();
        const QByteArray chunk(1 << 20, 'x');
        constexpr int kMaxChunks = 256;
        int chunks = 0;
        while (chunks < kMaxChunks && client->state() == QLocalSocket::ConnectedState) {
            client->write(chunk);
            ++chunks;
            // A pipe whose server has gone takes no more (Windows may say
            // so before the state changes).
            if (!client->waitForBytesWritten(kWaitMs / 10)) {
                break;
            }
        }
        QVERIFY2(client->state() == QLocalSocket::UnconnectedState || client->waitForDisconnected(kWaitMs),
                 "waited 10 s for the instance to close the connection");
#ifndef Q_OS_WIN
        // Wine's pipes go on taking writes after the server's end has closed,
        // so there only the disconnection above shows the drop.
        QVERIFY2(chunks < kMaxChunks, "the instance took a quarter of a gigabyte without a newline");
#endif
        QCOMPARE(client->readAll(), QByteArray());

        first->Send("state");
        QVERIFY2(first->Expect(QStringLiteral("state"), QStringLiteral("state hidden=0 visible=1")), first->Waited());
        first->Quit();
        QCOMPARE(first->Process().exitCode(), 0);
        QCOMPARE(CountStartingWith(first->Lines(), QStringLiteral("activated")), 0);
    }

    // Within one process: a claim listens, a second claim fails while the
    // first holds the lock, and exactly "999" becomes an activation.
    void claimInProcessAnswersActivation() {
        SingleInstance running;
        QVERIFY(running.Claim());
        QCOMPARE(running.errorString(), QString());
        int activations = 0;
        connect(&running, &SingleInstance::activationRequested, this, [&] { ++activations; });
        SingleInstance another;
        QVERIFY(!another.Claim());

        QLocalSocket client;
        client.connectToServer(address_.socketPath);
        QVERIFY2(client.waitForConnected(kWaitMs), "waited 10 s to connect to the instance");
        client.write("999\n");
        QTRY_COMPARE(activations, 1);
    }

    // Qt's restricted-access listen would move its socket over a live
    // server's; the server looks before it listens and leaves it alone.
    void listeningNeverReplacesALiveServer() {
        const QString path = address_.socketPath + QStringLiteral("-probe");
        CommandServer live;
        QCOMPARE(live.Listen(path), CommandServer::ListenResult::Listening);
        CommandServer intruder;
        QCOMPARE(intruder.Listen(path), CommandServer::ListenResult::AddressServed);

        QByteArray received;
        connect(&live, &CommandServer::commandReceived, this, [&](const QByteArray& command) { received = command; });
        QLocalSocket client;
        client.connectToServer(path);
        QVERIFY2(client.waitForConnected(kWaitMs), "waited 10 s to connect to the instance");
        client.write("999\n");
        QTRY_COMPARE(received, QByteArray("999"));
    }
};

int main(int argc, char** argv) {
    const std::optional<Share> share = TakeShareArgument(argc, argv);
    if (!share) {
        std::fprintf(stderr, "-share takes K/N, the share K of N (1 <= K <= N)\n");
        return 2;
    }
    // What QTEST_MAIN sets up.
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    SingleInstanceTest test(*share);
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "single_instance_test.moc"
