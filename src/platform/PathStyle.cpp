/*
 * Two shared styles, reached through posix() and windows(), fix the separator and how names match.
 * Windows comparisons go through grossgeschrieben(), which upper-cases decodable UTF-8 names and
 * prefixes undecodable ones with a marker byte, so those compare only by their exact bytes.
 */
#include "platform/PathStyle.h"

#include <QString>
#include <QStringDecoder>

namespace qib {

namespace {

// Upper-cased text for the Windows style's matching; names that are not valid UTF-8 keep their
// bytes behind a marker byte that UTF-8 never contains, so that two different undecodable names
// never collapse into one.
QByteArray grossgeschrieben(const QByteArray& name) {
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(name);
    if (decoder.hasError())
        return '\xff' + name;
    return text.toUpper().toUtf8();
}

} // namespace

const PathStyle& PathStyle::posix() {
    static const PathStyle stil(Art::Posix, '/');
    return stil;
}

const PathStyle& PathStyle::windows() {
    static const PathStyle stil(Art::Windows, '\\');
    return stil;
}

const PathStyle& PathStyle::dieses_system() {
#ifdef Q_OS_WIN
    return windows();
#else
    return posix();
#endif
}

bool PathStyle::gleicher_name(const QByteArray& a, const QByteArray& b) const {
    // Exact equality is checked first, so identical names skip the decoding.
    return a == b || (art_ == Art::Windows && grossgeschrieben(a) == grossgeschrieben(b));
}

QByteArray PathStyle::vergleichsschluessel(const QByteArray& name) const {
    return art_ == Art::Windows ? grossgeschrieben(name) : name;
}

bool PathStyle::ist_laufwerk_ohne_trenner(const QByteArray& pfad) const {
    // Any two-byte path not ending in the separator counts, e.g. "D:"; "D:\" does not.
    return art_ == Art::Windows && pfad.size() == 2 && !pfad.endsWith(trenner_);
}

bool PathStyle::ist_netzwerkpfad(const QByteArray& pfad) const {
    return art_ == Art::Windows && pfad.startsWith("\\\\");
}

QByteArray PathStyle::verbinden(const QByteArray& ordner, const QByteArray& name) const {
    if (ordner.endsWith(trenner_))
        return ordner + name;
    return ordner + trenner_ + name;
}

QByteArray PathStyle::dateiname(const QByteArray& pfad) const {
    // Without a separator lastIndexOf gives -1 and mid(0) returns the whole path; in Windows style
    // "a\b/c" yields "c".
    qsizetype schnitt = pfad.lastIndexOf(trenner_);
    if (art_ == Art::Windows)
        schnitt = qMax(schnitt, pfad.lastIndexOf('/'));
    return pfad.mid(schnitt + 1);
}

bool PathStyle::liegt_in(const QByteArray& pfad, const QByteArray& ordner) const {
    if (ordner.isEmpty())
        return false;
    // Adding the separator before comparing keeps "/data2" out of "/data": the keys "/data2/" and
    // "/data/" differ, while "/data" and "/data/" both become "/data/".
    const auto schluessel = [this](QByteArray p) {
        if (!p.endsWith(trenner_))
            p += trenner_;
        return vergleichsschluessel(p);
    };
    return schluessel(pfad).startsWith(schluessel(ordner));
}

} // namespace qib
