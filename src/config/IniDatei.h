#pragma once

#include <QByteArray>
#include <QList>

namespace qib {

// An ini file such as user.ini, read and changed with the semantics of the Windows profile
// functions: section and key names match ignoring case (first occurrence wins), names and
// values are trimmed, a value enclosed in a pair of equal quotes loses them when read, values
// are written as they are (never quoted or escaped), and the list of sections keeps the
// order of the file. Changes edit the text line by line: every line that a change does not
// concern stays byte for byte, new lines end with CR LF.
//
// The file is read when the object is made and written only by speichern(), atomically.
class IniDatei final {
public:
    // Reads the file; a missing file is an empty one. Read errors throw std::system_error.
    explicit IniDatei(QByteArray pfad);

    QByteArray lies(const QByteArray& abschnitt, const QByteArray& schluessel,
                    const QByteArray& vorgabe = {}) const;
    // Replaces the key's value, or adds the key at the end of the section, or the section
    // at the end of the file.
    void schreibe(const QByteArray& abschnitt, const QByteArray& schluessel,
                  const QByteArray& wert);
    // Removes the section's header and every line up to the next section.
    void loesche_abschnitt(const QByteArray& abschnitt);
    // Section names in file order, each name once.
    QList<QByteArray> abschnitte() const;

    // Writes the text to the file (temporary file and rename). Throws std::system_error.
    void speichern() const;
    const QByteArray& pfad() const { return Pfad; }
    QByteArray inhalt() const;

private:
    struct Zeile {
        QByteArray text; // without the line end
        QByteArray ende; // "\r\n", "\n" or empty for a last line without line end
    };
    // Index range [kopf, ende) of a section: its header line and its lines; kopf is -1 when
    // the section does not exist.
    struct Bereich {
        qsizetype kopf = -1;
        qsizetype ende = -1;
    };
    Bereich finde_abschnitt(const QByteArray& abschnitt) const;
    qsizetype finde_schluessel(const Bereich& bereich, const QByteArray& schluessel) const;

    QByteArray Pfad;
    QList<Zeile> Zeilen;
};

} // namespace qib
