#pragma once

#include <QByteArray>
#include <QList>

namespace qib {

// The text of the backup log "log_<safe name>.txt": a 75-column box with the configuration
// name, date and time, then the listed folders, then an end line; UTF-8, CR LF line ends.
// datum and zeit are already in the user's notation; zeilen are the body lines made by
// baum_auflisten.
QByteArray backup_log_text(const QByteArray& konfigName, const QByteArray& datum,
                           const QByteArray& zeit, const QList<QByteArray>& zeilen);

} // namespace qib
