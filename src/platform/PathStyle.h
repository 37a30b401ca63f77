#pragma once

#include <QByteArray>

namespace qib {

// How folder paths are written and their names matched. The folder tree works in either style:
// this platform's POSIX style (one root "/", separator "/", names matched exactly, since the file
// systems here tell Daten from daten), and the Windows style (drive roots "C:\", network roots
// "\\srv\", separator "\", names matched ignoring case after upper-casing).
class PathStyle {
public:
    enum class Art { Posix, Windows };

    static const PathStyle& posix();
    static const PathStyle& windows();
    // The style of the platform the program runs on.
    static const PathStyle& dieses_system();

    Art art() const { return art_; }
    char trenner() const { return trenner_; }
    // Whether two folder names (or root captions) denote the same folder.
    bool gleicher_name(const QByteArray& a, const QByteArray& b) const;
    // A key that is equal exactly for names that denote the same folder (for hashing).
    QByteArray vergleichsschluessel(const QByteArray& name) const;
    // Windows only: a bare drive such as "D:" that needs its backslash.
    bool ist_laufwerk_ohne_trenner(const QByteArray& pfad) const;
    // Windows only: a network path "\\srv\...".
    bool ist_netzwerkpfad(const QByteArray& pfad) const;
    // ordner + separator + name, without doubling a separator the folder already ends with.
    QByteArray verbinden(const QByteArray& ordner, const QByteArray& name) const;
    // The name after the path's last separator. Only this style's separators cut: here ":"
    // and "\" are ordinary characters of a name. The Windows style also cuts at "/", which
    // Windows accepts as a separator and zip entry names use.
    QByteArray dateiname(const QByteArray& pfad) const;
    // Whether the folder pfad is the folder ordner or lies below it (a trailing separator on
    // either does not matter; names matched as gleicher_name does). An empty ordner holds
    // nothing.
    bool liegt_in(const QByteArray& pfad, const QByteArray& ordner) const;

private:
    PathStyle(Art art, char trenner) : art_(art), trenner_(trenner) {}
    Art art_;
    char trenner_;
};

} // namespace qib
