/*
 * Keeps an ini file as a list of lines, each with its own line end, so that rewriting it
 * reproduces every untouched byte. The constructor splits the file into lines; lies, schreibe and
 * loesche_abschnitt locate a section with finde_abschnitt and a key within it with
 * finde_schluessel, then read, edit or remove lines in place. inhalt joins the lines again, and
 * speichern writes that text back to the same path.
 */
#include "config/IniDatei.h"

#include "config/DateiZugriff.h"

#include <QString>

namespace qib {

namespace {

// Both sides are decoded as UTF-8 before comparing, so case is ignored beyond ASCII letters as
// well.
bool gleich_ohne_fall(const QByteArray& a, const QByteArray& b) {
    return QString::fromUtf8(a).compare(QString::fromUtf8(b), Qt::CaseInsensitive) == 0;
}

// The name of a section header line "[name]", or std::nullopt for any other line.
std::optional<QByteArray> abschnittsname(const QByteArray& zeile) {
    const QByteArray t = zeile.trimmed();
    if (!t.startsWith('['))
        return std::nullopt;
    const qsizetype zu = t.indexOf(']');
    // A header without a closing bracket still counts, and its name is the rest of the line.
    return (zu < 0 ? t.mid(1) : t.mid(1, zu - 1)).trimmed();
}

// Key and raw value of a line "key=value", or std::nullopt for a line without "=".
std::optional<std::pair<QByteArray, QByteArray>> eintrag(const QByteArray& zeile) {
    const qsizetype gleich = zeile.indexOf('=');
    if (gleich < 0)
        return std::nullopt;
    // Only the first "=" splits, so "a=b=c" gives key "a" and value "b=c".
    return std::pair{zeile.left(gleich).trimmed(), zeile.mid(gleich + 1).trimmed()};
}

QByteArray ohne_anfuehrung(const QByteArray& wert) {
    // A lone quote character has size 1 and is left as it is.
    if (wert.size() >= 2 && (wert.front() == '"' || wert.front() == '\'') &&
        wert.back() == wert.front())
        return wert.mid(1, wert.size() - 2);
    return wert;
}

} // namespace

IniDatei::IniDatei(QByteArray pfad) : Pfad(std::move(pfad)) {
    const QByteArray text = lies_datei(Pfad).value_or(QByteArray());
    // A final "\n" ends the loop at text.size(), so no empty last line is added. For example,
    // "a\r\nb" gives {"a", "\r\n"} and {"b", ""}.
    for (qsizetype anfang = 0; anfang < text.size();) {
        const qsizetype lf = text.indexOf('\n', anfang);
        if (lf < 0) {
            Zeilen.append({text.mid(anfang), {}});
            break;
        }
        const bool cr = lf > anfang && text[lf - 1] == '\r';
        Zeilen.append({text.mid(anfang, lf - anfang - (cr ? 1 : 0)), cr ? "\r\n" : "\n"});
        anfang = lf + 1;
    }
}

IniDatei::Bereich IniDatei::finde_abschnitt(const QByteArray& abschnitt) const {
    Bereich b;
    for (qsizetype i = 0; i < Zeilen.size(); ++i) {
        const auto name = abschnittsname(Zeilen[i].text);
        if (!name)
            continue;
        // The first header after the matched one closes the range. Later sections of the same name
        // are not merged, so the first occurrence wins.
        if (b.kopf >= 0) {
            b.ende = i;
            return b;
        }
        if (gleich_ohne_fall(*name, abschnitt.trimmed()))
            b.kopf = i;
    }
    // Without a following header the section runs to the end of the file.
    if (b.kopf >= 0)
        b.ende = Zeilen.size();
    return b;
}

qsizetype IniDatei::finde_schluessel(const Bereich& bereich, const QByteArray& schluessel) const {
    for (qsizetype i = bereich.kopf + 1; i < bereich.ende; ++i) {
        const auto e = eintrag(Zeilen[i].text);
        if (e && gleich_ohne_fall(e->first, schluessel.trimmed()))
            return i;
    }
    return -1;
}

QByteArray IniDatei::lies(const QByteArray& abschnitt, const QByteArray& schluessel,
                          const QByteArray& vorgabe) const {
    const Bereich b = finde_abschnitt(abschnitt);
    if (b.kopf < 0)
        return vorgabe;
    const qsizetype i = finde_schluessel(b, schluessel);
    // eintrag cannot fail here, because finde_schluessel only returns lines that contain "=".
    return i < 0 ? vorgabe : ohne_anfuehrung(eintrag(Zeilen[i].text)->second);
}

void IniDatei::schreibe(const QByteArray& abschnitt, const QByteArray& schluessel,
                        const QByteArray& wert) {
    const Bereich b = finde_abschnitt(abschnitt);
    if (b.kopf < 0) {
        // A last line without a line end gets one first; otherwise the new header would be joined
        // onto it.
        if (!Zeilen.isEmpty() && Zeilen.back().ende.isEmpty())
            Zeilen.back().ende = "\r\n";
        Zeilen.append({'[' + abschnitt.trimmed() + ']', "\r\n"});
        Zeilen.append({schluessel.trimmed() + '=' + wert, "\r\n"});
        return;
    }
    const qsizetype i = finde_schluessel(b, schluessel);
    if (i >= 0) {
        // The key keeps its spelling in the file.
        Zeilen[i].text = eintrag(Zeilen[i].text)->first + '=' + wert;
        return;
    }
    // New keys go after the section's last non-blank line, before blank lines that part it
    // from the next section.
    qsizetype nach = b.ende;
    // For example, with the header at 0, "k=v" at 1, a blank line at 2 and the next header at 3,
    // nach goes from 3 to 2 and the key lands at 2. The loop stops at kopf + 1, so nach - 1 is at
    // least the header.
    while (nach - 1 > b.kopf && Zeilen[nach - 1].text.trimmed().isEmpty())
        --nach;
    if (Zeilen[nach - 1].ende.isEmpty())
        Zeilen[nach - 1].ende = "\r\n";
    Zeilen.insert(nach, {schluessel.trimmed() + '=' + wert, "\r\n"});
}

void IniDatei::loesche_abschnitt(const QByteArray& abschnitt) {
    // Indices shift after each removal, so the search runs again until no section of that name is
    // left, which removes duplicates too.
    for (Bereich b = finde_abschnitt(abschnitt); b.kopf >= 0; b = finde_abschnitt(abschnitt))
        Zeilen.remove(b.kopf, b.ende - b.kopf);
}

QList<QByteArray> IniDatei::abschnitte() const {
    QList<QByteArray> namen;
    for (const Zeile& z : Zeilen) {
        const auto name = abschnittsname(z.text);
        // The first spelling of a name is kept; later case variants are dropped.
        if (name && std::none_of(namen.begin(), namen.end(),
                                 [&](const QByteArray& n) { return gleich_ohne_fall(n, *name); }))
            namen.append(*name);
    }
    return namen;
}

QByteArray IniDatei::inhalt() const {
    QByteArray text;
    for (const Zeile& z : Zeilen)
        text += z.text + z.ende;
    return text;
}

void IniDatei::speichern() const {
    schreibe_datei_atomar(Pfad, inhalt(), lesbarkeit_im_programmordner(Pfad));
}

} // namespace qib
