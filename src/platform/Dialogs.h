#pragma once

// The one seam through which windows ask the user anything: message boxes, modal dialogs
// (the notices window included), the folder chooser.
//
// How to use it:
// - In a window: `Dialogs::aktuell().nachricht(this, Nachrichtart::Frage, titel, text, Knopf::Ja |
// Knopf::Nein)`
//   returns the button pressed; `Dialogs::aktuell().modal(*dialog)` instead of dialog->exec();
//   `Dialogs::aktuell().ordner_waehlen(this, "Bitte wählen Sie ein Verzeichnis aus:", bisher)`
//   returns the chosen folder's path bytes, or nothing when the user cancels.
// - In a test: create a ScriptedDialogs (platform/ScriptedDialogs.h) on the stack; while it lives
//   every question goes to it. Queue the answers before the action (antwort(Knopf::Ja),
//   ordner("/tmp/x"), bei_modal([](QDialog& d) { ...; return QDialog::Accepted; })); read what was
//   asked from protokoll(). Nothing ever blocks in exec() under a ScriptedDialogs.

#include <QByteArray>
#include <QFlags>
#include <QString>

#include <optional>

class QDialog;
class QWidget;

namespace qib {

enum class Knopf { Keiner = 0, Ok = 1, Ja = 2, Nein = 4, Abbrechen = 8 };
Q_DECLARE_FLAGS(Knoepfe, Knopf)
Q_DECLARE_OPERATORS_FOR_FLAGS(Knoepfe)

enum class Nachrichtart { Information, Frage, Warnung, Fehler };

class Dialogs {
public:
    virtual ~Dialogs() = default;

    // The implementation in use: the real one, or the innermost ScriptedDialogs alive.
    static Dialogs& aktuell();

    // A message box with the German buttons "Ja", "Nein", "Abbrechen", "OK"; returns the button
    // pressed (closing the box counts as Abbrechen if offered, else Nein, else OK).
    virtual Knopf nachricht(QWidget* eltern, Nachrichtart art, const QString& titel,
                            const QString& text, Knoepfe knoepfe) = 0;
    // Shows the dialog modally; returns its result code (QDialog::Accepted, Rejected or done()'s
    // value).
    virtual int modal(QDialog& dialog) = 0;
    // Shows the dialog without waiting for it, for runs that nobody watches; returns at once.
    // True when the dialog stays open; false when it was dealt with at once (without a
    // display its content is written out instead) and may forget what it showed.
    virtual bool ohne_warten(QDialog& dialog);
    // The folder chooser, folders only, opening at the folder currently set (anfang); the path
    // as bytes, or nothing on cancel.
    virtual std::optional<QByteArray> ordner_waehlen(QWidget* eltern, const QString& titel,
                                                     const QByteArray& anfang) = 0;
    // Where the chooser opens: anfang, or its nearest folder above that exists, else the home
    // folder (an empty anfang, a target on a drive that is not mounted).
    static QByteArray startordner(const QByteArray& anfang);

protected:
    // Makes this implementation the current one until it is destroyed (used by ScriptedDialogs).
    void einsetzen();
    void zuruecknehmen();

private:
    Dialogs* vorher_ = nullptr;
};

} // namespace qib
