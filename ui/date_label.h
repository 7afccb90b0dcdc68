#pragma once
// Label1's text: the date and time in the locale's short formats and the
// full weekday name, set once at load.

#include <QDateTime>
#include <QLocale>
#include <QString>

namespace quillon::ui {

QString DateLabelText(const QDateTime& now, const QLocale& locale);

}  // namespace quillon::ui
