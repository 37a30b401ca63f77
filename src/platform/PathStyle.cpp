#include "platform/PathStyle.h"

#include <QString>
#include <QStringDecoder>

namespace qib {

namespace {

// Upper-cased text for the Windows style's matching; names that are not valid UTF-8 are
// matched byte for byte, so that two different undecodable names never collapse into one.
bool gleich_ohne_gross_klein(const QByteArray& a, const QByteArray& b) {
    if (a == b)
        return true;
    QStringDecoder decoderA(QStringDecoder::Utf8);
    QStringDecoder decoderB(QStringDecoder::Utf8);
    const QString textA = decoderA.decode(a);
    const QString textB = decoderB.decode(b);
    if (decoderA.hasError() || decoderB.hasError())
        return false;
    return textA.toUpper() == textB.toUpper();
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
    return art_ == Art::Windows ? gleich_ohne_gross_klein(a, b) : a == b;
}

bool PathStyle::ist_laufwerk_ohne_trenner(const QByteArray& pfad) const {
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

} // namespace qib
