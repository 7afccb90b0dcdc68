/*
 * Joins the date, time and weekday of one passed moment with single spaces, so they agree around
 * midnight.
 */
#include "ui/date_label.h"

namespace quillon::ui {

QString DateLabelText(const QDateTime& now, const QLocale& locale) {
    return locale.toString(now.date(), QLocale::ShortFormat) + u' ' +
           locale.toString(now.time(), QLocale::ShortFormat) + u' ' +
           locale.dayName(now.date().dayOfWeek(), QLocale::LongFormat);
}

}  // namespace quillon::ui
