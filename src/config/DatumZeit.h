#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QLocale>

namespace qib {

// Date and time texts in the user's notation: the locale's short date and long time.
// Two adjustments keep them unambiguous and fixed in width: a two-digit year is widened
// to four digits (read back, "07.12.26" would otherwise mean 1926), and the time zone is
// left out of the time.
QString kurzes_datumsformat(const QLocale& locale = QLocale::system());
QString langes_zeitformat(const QLocale& locale = QLocale::system());

// A date-time value as days since 30 December 1899 with the time of day as fraction (the
// form in which the last update check is kept; -1.0 marks "never check").
double zu_tdatetime(const QDateTime& zeit);
QDateTime von_tdatetime(double wert);

// The user.ini text of such a value: date and time, or the date alone at exact midnight
// (so -1.0 is the date 29 December 1899).
QByteArray datum_zeit_text(double wert, const QLocale& locale = QLocale::system());
// Reads such a text back; std::nullopt when it is no date (with or without time).
std::optional<double> datum_zeit_lesen(const QByteArray& text,
                                       const QLocale& locale = QLocale::system());

} // namespace qib
