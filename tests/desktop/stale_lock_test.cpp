// The verdict on a lock left in the way, from its record and from what the
// system says about the process that has its PID now.

#include "desktop/instance_platform.h"
#include "desktop/stale_lock.h"
#include "tests/desktop/stand_in_process.h"

#include <QDateTime>
#include <QProcess>
#include <QTest>

using quillon::desktop::DescribeProcess;
using quillon::desktop::IsStaleLock;
using quillon::desktop::LocalFacts;
using quillon::desktop::LockRecord;
using quillon::desktop::ProcessFacts;

namespace {

// The rows' times are fixed offsets from this one moment, so the table holds the same values on
// each run: -30 seconds is a process older than its lock, +60 seconds one started after it.
const QDateTime kWritten = QDateTime::fromSecsSinceEpoch(1'800'000'000);
// The asking side. Lock() defaults to the same host, so a row's lock is a local one unless the row
// passes another host.
const LocalFacts kHere{4242, QStringLiteral("desk")};

LockRecord Lock(qint64 pid, const QString& host = QStringLiteral("desk")) {
    return {pid, host, QStringLiteral("quillon"), kWritten};
}

// The defaults fit a true holder: the program name Lock() records and a start 30 seconds before
// the lock was written. A row overrides just what it tests.
ProcessFacts Process(bool alive, const QString& name = QStringLiteral("quillon"),
                     std::optional<QDateTime> started = kWritten.addSecs(-30)) {
    return {alive, name, started};
}

}  // namespace

// QTest needs a metatype to carry these structs as columns. The macro specialises a Qt template,
// so it has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(LockRecord)
Q_DECLARE_METATYPE(ProcessFacts)

class StaleLockTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void verdict_data() {
        QTest::addColumn<LockRecord>("lock");
        QTest::addColumn<ProcessFacts>("process");
        QTest::addColumn<bool>("stale");
        QTest::addRow("holder running") << Lock(100) << Process(true) << false;
        QTest::addRow("holder gone") << Lock(100) << Process(false) << true;
        QTest::addRow("PID taken by another program") << Lock(100) << Process(true, QStringLiteral("bash")) << true;
        // The name is compared without regard to case or the .exe suffix: "Quillon.EXE" matches
        // the recorded "quillon".
        QTest::addRow("program name with .exe") << Lock(100) << Process(true, QStringLiteral("Quillon.EXE")) << false;
        QTest::addRow("another program with .exe") << Lock(100) << Process(true, QStringLiteral("cmd.exe")) << true;
        QTest::addRow("PID taken by a later quillon")
            << Lock(100) << Process(true, QStringLiteral("quillon"), kWritten.addSecs(60)) << true;
        // With the row above, this brackets the slack: a start 1 second after the lock still
        // belongs to the holder, 60 seconds after does not.
        QTest::addRow("start within the slack") << Lock(100) << Process(true, QStringLiteral("quillon"), kWritten.addSecs(1))
                                                << false;
        // A live process with the asker's own PID is the asker itself, so whoever wrote the lock
        // is gone although all the facts match.
        QTest::addRow("names the asking process") << Lock(kHere.pid) << Process(true) << true;
        QTest::addRow("written on another host") << Lock(100, QStringLiteral("other")) << Process(true) << true;
        QTest::addRow("no host recorded") << Lock(100, QString()) << Process(true) << false;
        // Another user's process: alive, but the system tells nothing more.
        QTest::addRow("nothing known but alive") << Lock(100) << Process(true, QString(), std::nullopt) << false;
        // Differs from "holder gone" by its PID of 0: a record that names nobody proves nothing,
        // so the lock stays.
        QTest::addRow("unreadable record") << Lock(0) << Process(false) << false;
    }
    void verdict() {
        QFETCH(LockRecord, lock);
        QFETCH(ProcessFacts, process);
        QTEST(IsStaleLock(lock, process, kHere), "stale");
    }

    // What the system says about a process this test starts: alive, its
    // program, and a start time between the moments before and after it
    // was started, to the precision the verdict allows for.
    void describesARealProcess() {
        QProcess child;
        const QDateTime before = QDateTime::currentDateTime();
        StartStandIn(child);
        QVERIFY2(child.waitForStarted(10000), qPrintable(child.errorString()));
        const QDateTime after = QDateTime::currentDateTime();
        // Kept now because processId() is 0 once the child has finished, and the PID is needed
        // again after that.
        const qint64 pid = child.processId();

        const ProcessFacts facts = DescribeProcess(pid);
        QVERIFY(facts.alive);
        QCOMPARE(facts.name.toLower(), child.program());
        QVERIFY2(facts.started.has_value(), "no start time");
        const auto slack = std::chrono::duration_cast<std::chrono::milliseconds>(quillon::desktop::kStartTimeSlack);
        QVERIFY2(*facts.started >= before.addMSecs(-slack.count()) && *facts.started <= after.addMSecs(slack.count()),
                 qPrintable(QStringLiteral("started %1, started between %2 and %3")
                                .arg(facts.started->toString(Qt::ISODateWithMs), before.toString(Qt::ISODateWithMs),
                                     after.toString(Qt::ISODateWithMs))));

        child.kill();
        // Waiting also reaps the child. On Unix a killed process keeps its PID until then, so the
        // next check could still find it.
        QVERIFY(child.waitForFinished(10000));
        QVERIFY(!DescribeProcess(pid).alive);
        QVERIFY(!DescribeProcess(0).alive);
    }
};

QTEST_GUILESS_MAIN(StaleLockTest)
#include "stale_lock_test.moc"
