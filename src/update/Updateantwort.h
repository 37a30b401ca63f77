#pragma once

#include <QByteArray>
#include <QList>

namespace qib {

// Splits the update server's reply into its "|"-separated items. Characters with codes 1 to 32
// before an item are skipped. An item that starts with a double quote runs to the matching
// closing quote, two double quotes inside standing for one; any other item ends at the next "|"
// or the next character with a code from 1 to 32, so unquoted text with blanks falls apart into
// words. After an item, codes 1 to 32 are skipped, then one "|" and the codes 1 to 32 after it;
// a "|" as the very last character adds an empty last item. A character with code 0 ends the text.
QList<QByteArray> antwort_zerlegen(const QByteArray& text);

// What a reply means for the result window Tfrmupdate.
struct Updateergebnis {
    enum class Art { Update, KeinUpdate, Information };
    Art Art = Art::Information;
    QByteArray Verfuegbar;    // the available version ("UPDATE" only)
    QByteArray Download;      // the download address ("UPDATE" only)
    QList<QByteArray> Zeilen; // the lines for Memo1
};

// "UPDATE" (exactly, case-sensitive) with the available version, the download address and the
// information lines; "NOUPDATE"; anything else is information to read, whose items are its lines.
// Items that an "UPDATE" reply lacks count as empty.
Updateergebnis antwort_auswerten(const QList<QByteArray>& items);

} // namespace qib
