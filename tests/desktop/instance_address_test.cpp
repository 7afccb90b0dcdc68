// Where the lock and the socket go, and that their directory is private.

#include "desktop/instance_address.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

using quillon::desktop::EnsurePrivateDirectory;
using quillon::desktop::ResolveInstanceAddress;

namespace {

// Uses lstat, so a symbolic link reports its own mode and not its target's.
mode_t ModeOf(const QString& path) {
    // Zeroed first, so a failed lstat yields mode 0, which matches none of the modes expected
    // here.
    struct stat info {};
    ::lstat(QFile::encodeName(path).constData(), &info);
    // Keeps the set-user-ID, set-group-ID and sticky bits along with the permissions, so a
    // comparison with 0700 also fails if one of those is set.
    return info.st_mode & 07777;
}

}  // namespace

// Checks the choice of folder through ResolveInstanceAddress, which is steered by environment
// variables, and the preparation of a folder through EnsurePrivateDirectory, which is given paths
// directly. Qt Test runs a slot once for each row that its _data partner adds.
class InstanceAddressTest : public QObject {
    Q_OBJECT

private:
    // Shared by all cases and rows for the life of the test object, so each must use a name of its
    // own inside it.
    QTemporaryDir scratch_;

private Q_SLOTS:
    void namesBothPartsInTheRuntimeDirectory() {
        QTemporaryDir runtime;
        QVERIFY(runtime.isValid());
        QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
        const auto address = ResolveInstanceAddress(QStringLiteral("Quillon"), QStringLiteral("ABCD"));
        QVERIFY2(address.IsValid(), qPrintable(address.error));
        QCOMPARE(address.directory, runtime.path());
        QCOMPARE(address.lockPath, runtime.path() + QStringLiteral("/Quillon-ABCD.lock"));
        QCOMPARE(address.socketPath, runtime.path() + QStringLiteral("/Quillon-ABCD.socket"));
    }

    // One rule for every start: the runtime folder when it is set and
    // nobody else may enter it (read-only or not), otherwise the per-user
    // folder under the temporary directory, named in a notice when the
    // runtime folder was set but failed the check.
    void choosesTheFolderByOneRule_data() {
        // A short code for what to set up: "folder:" with an octal mode, a kind of obstacle, or an
        // empty string for no folder at all.
        QTest::addColumn<QString>("runtime");
        QTest::addColumn<bool>("usesRuntime");
        QTest::addColumn<bool>("noticed");
        QTest::addRow("private folder") << QStringLiteral("folder:0700") << true << false;
        QTest::addRow("read-only private folder") << QStringLiteral("folder:0500") << true << false;
        QTest::addRow("unset") << QString() << false << false;
        QTest::addRow("link to a folder") << QStringLiteral("link") << false << true;
        QTest::addRow("plain file") << QStringLiteral("file") << false << true;
        QTest::addRow("relative path") << QStringLiteral("relative") << false << true;
    }
    void choosesTheFolderByOneRule() {
        QFETCH(QString, runtime);
        QFETCH(bool, usesRuntime);
        QFETCH(bool, noticed);
        QTemporaryDir root;
        QVERIFY(root.isValid());
        const QString temp = root.filePath(QStringLiteral("tmp"));
        QVERIFY(QDir().mkdir(temp));
        QString value = root.filePath(QStringLiteral("run"));
        if (runtime.startsWith(QLatin1String("folder:"))) {
            QVERIFY(QDir().mkdir(value));
            // The mode is set by chmod because the umask would affect mkdir. Skipping the seven
            // characters of "folder:" leaves "0500", say, which is read as octal.
            QCOMPARE(::chmod(QFile::encodeName(value).constData(), mode_t(runtime.mid(7).toInt(nullptr, 8))), 0);
        } else if (runtime == QLatin1String("link")) {
            QVERIFY(QDir().mkdir(value + QStringLiteral("-real")));
            QVERIFY(QFile::link(value + QStringLiteral("-real"), value));
        } else if (runtime == QLatin1String("file")) {
            // Opening for writing creates the empty file; the handle closes at the end of this
            // block.
            QFile file(value);
            QVERIFY(file.open(QIODevice::WriteOnly));
        } else if (runtime == QLatin1String("relative")) {
            value = QStringLiteral("relative/run");
        } else {
            // The variable then holds an empty string, which must lead to the fallback without a
            // notice.
            value.clear();
        }
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(value));
        // On Unix QDir::tempPath() follows TMPDIR, so the fallback folder lands inside root and is
        // removed with it.
        qputenv("TMPDIR", QFile::encodeName(temp));
        // The result is only stored here and checked after the mode and TMPDIR are restored: a
        // failing check returns from the function at once and would skip the restoring.
        const auto address = ResolveInstanceAddress(QStringLiteral("Quillon"), QStringLiteral("ABCD"));
        ::chmod(QFile::encodeName(value).constData(), 0700);
        qunsetenv("TMPDIR");

        QVERIFY2(address.IsValid(), qPrintable(address.error));
        // For user ID 1000 this is "tmp/quillon-1000" under root.
        const QString fallback = temp + QStringLiteral("/quillon-%1").arg(::geteuid());
        QCOMPARE(address.directory, usesRuntime ? value : fallback);
        QCOMPARE(address.ownsDirectory, !usesRuntime);
        QCOMPARE(address.lockPath, address.directory + QStringLiteral("/Quillon-ABCD.lock"));
        if (noticed) {
            QVERIFY2(address.notice.contains(value) && address.notice.contains(fallback), qPrintable(address.notice));
        } else {
            QCOMPARE(address.notice, QString());
        }
    }

    void createsAMissingDirectoryForTheUserOnly() {
        const QString path = scratch_.filePath(QStringLiteral("fresh"));
        // An empty string means success; otherwise the result is an error text.
        QCOMPARE(EnsurePrivateDirectory(path), QString());
        QVERIFY(QFileInfo(path).isDir());
        QCOMPARE(ModeOf(path), mode_t(0700));
        // A second call finds it as it left it.
        QCOMPARE(EnsurePrivateDirectory(path), QString());
    }

    // Any permission for the group or for others is taken away, whatever
    // else is set; a directory for the user alone is left as it is.
    void narrowsAnOpenDirectoryOfOurs_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("after");
        const int user = 0700;
        // Each value is combined with 0700: 055 gives 0755, which must become 0700, while 0 gives
        // 0700, which must stay.
        for (const int open : {0, 07, 01, 02, 04, 070, 010, 020, 040, 077, 055, 011}) {
            QTest::addRow("%04o", user | open) << (user | open) << user;
        }
        // Without group or other bits the mode stays, even though the owner cannot write. With
        // them the result is the full 0700: 0507 does not become 0500.
        QTest::addRow("0500") << 0500 << 0500;
        QTest::addRow("0507") << 0507 << 0700;
        QTest::addRow("0570") << 0570 << 0700;
    }
    void narrowsAnOpenDirectoryOfOurs() {
        QFETCH(int, mode);
        QFETCH(int, after);
        // Four octal digits keep the rows apart in the shared folder, as in "open-0755".
        const QString path = scratch_.filePath(QStringLiteral("open-%1").arg(mode, 4, 8, QLatin1Char('0')));
        QVERIFY(QDir().mkdir(path));
        QCOMPARE(::chmod(QFile::encodeName(path).constData(), mode_t(mode)), 0);
        QCOMPARE(EnsurePrivateDirectory(path), QString());
        QCOMPARE(ModeOf(path), mode_t(after));
    }

    void refusesWhatIsNotOurOwnDirectory_data() {
        QTest::addColumn<QString>("kind");
        QTest::addRow("plain file") << QStringLiteral("file");
        QTest::addRow("link to a directory") << QStringLiteral("link");
        QTest::addRow("other user's directory") << QStringLiteral("foreign");
    }
    void refusesWhatIsNotOurOwnDirectory() {
        QFETCH(QString, kind);
        const QString path = scratch_.filePath(kind);
        if (kind == QLatin1String("file")) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
        } else if (kind == QLatin1String("link")) {
            // The target is a real directory of the user's own, so only the link itself can be the
            // reason for refusal.
            const QString target = scratch_.filePath(QStringLiteral("target"));
            QVERIFY(QDir().mkpath(target));
            QVERIFY(QFile::link(target, path));
        } else {
            if (::geteuid() != 0) {
                QSKIP("giving a directory away needs root");
            }
            QVERIFY(QDir().mkdir(path));
            // Only root gets this far, so the new owner is certain to differ from the user running
            // the test.
            QCOMPARE(::chown(QFile::encodeName(path).constData(), 65534, 65534), 0);
        }
        // Any error text will do; its wording is not checked.
        QVERIFY(!EnsurePrivateDirectory(path).isEmpty());
    }
};

QTEST_MAIN(InstanceAddressTest)
#include "instance_address_test.moc"
