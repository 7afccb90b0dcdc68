#pragma once
// Another program, alive until it is killed: a stand-in for whatever
// process has a PID now. On Windows it has no console: under Wine, a
// console whose program is killed while it reads from it stays behind,
// holding the test's standard error, and the test runner then waits for
// that to close until the test's time is up.

#include <QProcess>
#include <QString>
#include <QStringList>

#ifdef Q_OS_WIN
#include <qt_windows.h>
#endif

inline void StartStandIn(QProcess& process) {
#ifdef Q_OS_WIN
    process.setCreateProcessArgumentsModifier(
        [](QProcess::CreateProcessArguments* arguments) { arguments->flags |= DETACHED_PROCESS; });
    process.start(QStringLiteral("cmd.exe"), {QStringLiteral("/c"), QStringLiteral("pause")});
#else
    process.start(QStringLiteral("sleep"), {QStringLiteral("60")});
#endif
}
