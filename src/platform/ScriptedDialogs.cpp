/*
 * Each override takes the next scripted answer from its own queue, first in first out, and appends
 * one line to protokoll_; an empty queue gives the unplanned fallback. The queues are separate, so
 * answers for messages, modal dialogs and folder choices can be queued in any mix. ohne_warten()
 * records the dialog and then shows it through the base class.
 */
#include "platform/ScriptedDialogs.h"

#include <QDialog>

namespace qib {

Knopf ScriptedDialogs::nachricht(QWidget*, Nachrichtart, const QString&, const QString& text,
                                 Knoepfe knoepfe) {
    if (antworten_.empty()) {
        protokoll_ << "nachricht (ungeplant): " + text;
        // Fallback order is Abbrechen, then Nein, then Ok: buttons Ja|Nein give Nein, and a set
        // with none of these gives Keiner.
        for (Knopf k : {Knopf::Abbrechen, Knopf::Nein, Knopf::Ok})
            if (knoepfe.testFlag(k))
                return k;
        return Knopf::Keiner;
    }
    protokoll_ << "nachricht: " + text;
    const Knopf knopf = antworten_.front();
    antworten_.pop_front();
    return knopf;
}

namespace {

// A dialog may describe what it shows in its "protokoll" property (the notices window lists
// its notices there), so that tests see it although nothing is painted.
QString beschreibung(const QDialog& dialog) {
    const QString inhalt = dialog.property("protokoll").toString();
    return dialog.objectName() + (inhalt.isEmpty() ? QString() : " " + inhalt);
}

} // namespace

int ScriptedDialogs::modal(QDialog& dialog) {
    const QString zeile = beschreibung(dialog);
    if (modal_.empty()) {
        protokoll_ << "modal (ungeplant): " + zeile;
        return QDialog::Rejected;
    }
    protokoll_ << "modal: " + zeile;
    // The handler leaves the queue before it runs, so a dialog it opens in turn gets the next
    // handler.
    const auto handler = std::move(modal_.front());
    modal_.pop_front();
    return handler(dialog);
}

bool ScriptedDialogs::ohne_warten(QDialog& dialog) {
    protokoll_ << "ohne warten: " + beschreibung(dialog);
    return Dialogs::ohne_warten(dialog);
}

std::optional<QByteArray> ScriptedDialogs::ordner_waehlen(QWidget*, const QString& titel,
                                                          const QByteArray& anfang) {
    // The start folder is recorded even when no choice is scripted.
    anfaenge_ << anfang;
    if (ordner_.empty()) {
        protokoll_ << "ordner (ungeplant): " + titel;
        return std::nullopt;
    }
    protokoll_ << "ordner: " + titel;
    const Ordnerwahl wahl = ordner_.front();
    ordner_.pop_front();
    if (!wahl.gewaehlt)
        return std::nullopt;
    return wahl.pfad;
}

} // namespace qib
