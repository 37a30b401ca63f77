/*
 * Converts between QDateTime and day counts since 30.12.1899, written as whole days plus the
 * fraction of the day. It also formats and parses such counts in the locale's short date format,
 * forced to four-digit years, and its long time format with time-zone names removed.
 */
#include "config/DatumZeit.h"

#include <QRegularExpression>

#include <cmath>

namespace qib {

namespace {

const QDate tdatetimeNull(1899, 12, 30);
constexpr double msProTag = 86400000.0;

} // namespace

QString kurzes_datumsformat(const QLocale& locale) {
    QString format = locale.dateFormat(QLocale::ShortFormat);
    // A two-digit year is widened, so "dd.MM.yy" becomes "dd.MM.yyyy" and stored dates stay
    // unambiguous.
    if (!format.contains("yyyy"))
        format.replace("yy", "yyyy");
    return format;
}

QString langes_zeitformat(const QLocale& locale) {
    QString format = locale.timeFormat(QLocale::LongFormat);
    // Drops the time-zone token and the spaces around it, so "HH:mm:ss t" becomes "HH:mm:ss".
    format.remove(QRegularExpression("\\s*\\bt+\\b\\s*"));
    return format.trimmed();
}

double zu_tdatetime(const QDateTime& zeit) {
    const double tage = static_cast<double>(tdatetimeNull.daysTo(zeit.date()));
    // Example: 31.12.1899 06:00 gives 1 + 0.25 = 1.25, and 29.12.1899 06:00 gives -1 - 0.25 =
    // -1.25.
    const double bruch = zeit.time().msecsSinceStartOfDay() / msProTag;
    // Before the zero day the fraction still counts forward from midnight.
    return tage < 0 ? tage - bruch : tage + bruch;
}

QDateTime von_tdatetime(double wert) {
    const double tage = std::trunc(wert);
    // Taking the absolute fraction reads negative values back the same way: -1.25 gives day -1 and
    // 21,600,000 ms, which is 29.12.1899 06:00. The clamp keeps a fraction that rounds up to a
    // whole day on the day's last millisecond.
    const auto ms = static_cast<int>(std::llround(std::fabs(wert - tage) * msProTag));
    return QDateTime(tdatetimeNull.addDays(static_cast<qint64>(tage)),
                     QTime::fromMSecsSinceStartOfDay(std::min(ms, 86399999)));
}

QByteArray datum_zeit_text(double wert, const QLocale& locale) {
    const QDateTime zeit = von_tdatetime(wert);
    QString text = locale.toString(zeit.date(), kurzes_datumsformat(locale));
    // At exactly midnight only the date is written.
    if (zeit.time().msecsSinceStartOfDay() != 0)
        text += ' ' + locale.toString(zeit.time(), langes_zeitformat(locale));
    return text.toUtf8();
}

std::optional<double> datum_zeit_lesen(const QByteArray& text, const QLocale& locale) {
    const QString t = QString::fromUtf8(text).trimmed();
    // The full date-and-time form is tried first, then the date alone, which covers both forms
    // datum_zeit_text writes.
    const QDateTime mitZeit =
        locale.toDateTime(t, kurzes_datumsformat(locale) + ' ' + langes_zeitformat(locale));
    if (mitZeit.isValid())
        return zu_tdatetime(mitZeit);
    const QDate nurDatum = locale.toDate(t, kurzes_datumsformat(locale));
    if (nurDatum.isValid())
        return zu_tdatetime(QDateTime(nurDatum, QTime(0, 0)));
    return std::nullopt;
}

} // namespace qib
