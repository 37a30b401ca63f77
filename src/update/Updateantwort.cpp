/*
 * Turns the update server's reply text into items and then into an Updateergebnis. A small cursor,
 * Leser, walks the bytes; zitat_lesen and wort_lesen each take one item from the cursor's
 * position, and antwort_zerlegen handles the blanks and "|" between items. antwort_auswerten then
 * decides the kind of reply by its first item alone.
 */
#include "update/Updateantwort.h"

namespace qib {

namespace {

class Leser {
public:
    explicit Leser(const QByteArray& text) : text_(text) {}

    // The text ends at its end or at a character with code 0.
    bool amEnde() const { return pos_ >= text_.size() || text_[pos_] == '\0'; }
    char zeichen() const { return amEnde() ? '\0' : text_[pos_]; }
    // The cast to unsigned keeps bytes from 128 up, such as UTF-8 letters, from counting as
    // blanks.
    bool leerzeichen() const { return !amEnde() && static_cast<unsigned char>(text_[pos_]) <= 32; }
    void weiter() { ++pos_; }
    void leerzeichen_ueberspringen() {
        while (leerzeichen())
            weiter();
    }

private:
    // Only a reference is held, so the text must outlive the reader.
    const QByteArray& text_;
    qsizetype pos_ = 0;
};

QByteArray zitat_lesen(Leser& leser) {
    QByteArray item;
    // Callers enter only when the current character is the quote.
    leser.weiter(); // the opening quote
    while (!leser.amEnde()) {
        const char c = leser.zeichen();
        leser.weiter();
        if (c != '"') {
            item += c;
        } else if (leser.zeichen() == '"') {
            item += '"';
            leser.weiter();
        } else {
            // A single quote closes the item; without one the item runs to the end of the text.
            break;
        }
    }
    return item;
}

QByteArray wort_lesen(Leser& leser) {
    QByteArray item;
    while (!leser.amEnde() && !leser.leerzeichen() && leser.zeichen() != '|') {
        item += leser.zeichen();
        leser.weiter();
    }
    return item;
}

} // namespace

QList<QByteArray> antwort_zerlegen(const QByteArray& text) {
    QList<QByteArray> items;
    Leser leser(text);
    leser.leerzeichen_ueberspringen();
    while (!leser.amEnde()) {
        items.append(leser.zeichen() == '"' ? zitat_lesen(leser) : wort_lesen(leser));
        leser.leerzeichen_ueberspringen();
        if (leser.zeichen() == '|') {
            leser.weiter();
            // The empty item is added only when the "|" is literally last: "x|" gives x and an
            // empty item, while "x| " gives x alone.
            if (leser.amEnde())
                items.append(QByteArray());
            leser.leerzeichen_ueberspringen();
        }
    }
    return items;
}

Updateergebnis antwort_auswerten(const QList<QByteArray>& items) {
    Updateergebnis ergebnis;
    const QByteArray erstes = items.value(0);
    if (erstes == "UPDATE") {
        ergebnis.Art = Updateergebnis::Art::Update;
        ergebnis.Verfuegbar = items.value(1);
        ergebnis.Download = items.value(2);
        // With fewer than four items there are no lines; missing version or address come out
        // empty.
        ergebnis.Zeilen = items.mid(3);
    } else if (erstes == "NOUPDATE") {
        ergebnis.Art = Updateergebnis::Art::KeinUpdate;
        ergebnis.Zeilen = {"Keine neue Version verfügbar."};
    } else {
        ergebnis.Art = Updateergebnis::Art::Information;
        ergebnis.Zeilen = items;
    }
    return ergebnis;
}

} // namespace qib
