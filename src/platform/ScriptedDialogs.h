#pragma once

#include "platform/Dialogs.h"

#include <QStringList>

#include <deque>
#include <functional>

namespace qib {

// Answers every question from a script, for tests (see platform/Dialogs.h). While an instance
// lives it is Dialogs::aktuell(). A question without a scripted answer is answered with
// Abbrechen (or the last button offered), a cancelled folder choice, or QDialog::Rejected, and
// noted in the protocol with "ungeplant", so that a test can tell it was not expected.
class ScriptedDialogs final : public Dialogs {
public:
    ScriptedDialogs() { einsetzen(); }
    ~ScriptedDialogs() override { zuruecknehmen(); }
    ScriptedDialogs(const ScriptedDialogs&) = delete;
    ScriptedDialogs& operator=(const ScriptedDialogs&) = delete;

    void antwort(Knopf knopf) { antworten_.push_back(knopf); }
    // The folder the user picks next; ordner_abbrechen() for a cancelled choice.
    void ordner(const QByteArray& pfad) { ordner_.push_back({true, pfad}); }
    void ordner_abbrechen() { ordner_.push_back({false, {}}); }
    // The handler sees the dialog as it would have been shown, and returns its result code.
    void bei_modal(std::function<int(QDialog&)> handler) { modal_.push_back(std::move(handler)); }

    // One line per question: "nachricht: <text>", "modal: <object name> [<its protokoll
    // property>]", "ordner: <title>". The notices window shows as "modal: noticeForm [1] text | [0]
    // text".
    const QStringList& protokoll() const { return protokoll_; }
    void protokoll_leeren() { protokoll_.clear(); }

    Knopf nachricht(QWidget* eltern, Nachrichtart art, const QString& titel, const QString& text,
                    Knoepfe knoepfe) override;
    int modal(QDialog& dialog) override;
    // Notes "ohne warten: <object name> [<its protokoll property>]" and shows the dialog, as the
    // program does.
    bool ohne_warten(QDialog& dialog) override;
    std::optional<QByteArray> ordner_waehlen(QWidget* eltern, const QString& titel,
                                             const QByteArray& anfang) override;
    // Where the folder choosers asked so far would have opened, in order.
    const QList<QByteArray>& ordner_anfaenge() const { return anfaenge_; }

private:
    std::deque<Knopf> antworten_;
    struct Ordnerwahl {
        bool gewaehlt;
        QByteArray pfad;
    };
    std::deque<Ordnerwahl> ordner_;
    std::deque<std::function<int(QDialog&)>> modal_;
    QStringList protokoll_;
    QList<QByteArray> anfaenge_;
};

} // namespace qib
