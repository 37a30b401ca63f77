// A stand-in for the unattended start "/archive", for the reliability tests to kill, starve
// and restrict: it loads the configuration as the program's start does (registry, user.ini,
// settings file, rules file), runs one backup (or restore) through the run window, and saves
// the settings as the program does when it ends.
//
//   qib_testlauf sichern|wiederherstellen|aufraeumen|speichern [wiederholungen]
//
// "aufraeumen" confirms the cleanup question and runs a cleanup through the run window.
// "speichern" only loads and saves; with wiederholungen it saves that many times, flipping a
// value in each file between its loaded and a changed form, so that a kill lands inside
// speicher_einstellungen; the last save writes the loaded form again. Notices are written to
// stderr as "Hinweis: ", "Warnung: " or "Fehler: " lines; the exit status is 2 after an error
// notice or a failed zip operation, 1 after a warning, else 0.
#include "archive/frmArchive.h"
#include "event/noticeForm.h"
#include "main/Fenster.h"
#include "main/Form1.h"
#include "password/frmPassReq.h"
#include "platform/Dialogs.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>

#include <algorithm>
#include <cstdio>

namespace {

// Answers every question without a display and reports the notices on stderr.
class OhneAnzeige final : public qib::Dialogs {
public:
    OhneAnzeige() { einsetzen(); }
    ~OhneAnzeige() override { zuruecknehmen(); }
    OhneAnzeige(const OhneAnzeige&) = delete;
    OhneAnzeige& operator=(const OhneAnzeige&) = delete;

    std::optional<qib::HinweisArt> schwerste;
    // What the user types when a restore asks for the archive password.
    QByteArray passwort;
    // Whether questions are answered "Ja" (the cleanup's confirmation) instead of "Nein".
    bool bestaetigen = false;

    qib::Knopf nachricht(QWidget*, qib::Nachrichtart art, const QString&, const QString& text,
                         qib::Knoepfe knoepfe) override {
        if (bestaetigen && knoepfe.testFlag(qib::Knopf::Ja)) {
            melden(qib::HinweisArt::Information, text);
            return qib::Knopf::Ja;
        }
        melden(art == qib::Nachrichtart::Fehler ? qib::HinweisArt::Fehler
                                                : qib::HinweisArt::Warnung,
               text);
        return knoepfe.testFlag(qib::Knopf::Nein) ? qib::Knopf::Nein : qib::Knopf::Ok;
    }
    int modal(QDialog& dialog) override {
        if (auto* hinweise = qobject_cast<qib::TnoticeForm*>(&dialog)) {
            for (int i = 0; i < hinweise->lvEventView->count(); ++i) {
                const QListWidgetItem* eintrag = hinweise->lvEventView->item(i);
                melden(qib::HinweisArt(eintrag->data(Qt::UserRole).toInt()),
                       eintrag->text().trimmed());
            }
            return QDialog::Accepted;
        }
        if (auto* anfrage = qobject_cast<qib::TfrmPassReq*>(&dialog)) {
            anfrage->edPassword()->setText(QString::fromUtf8(passwort));
            return QDialog::Accepted;
        }
        melden(qib::HinweisArt::Fehler, "Dialog ohne Anzeige abgelehnt: " + dialog.objectName());
        return QDialog::Rejected;
    }
    std::optional<QByteArray> ordner_waehlen(QWidget*, const QString&, const QByteArray&) override {
        return {};
    }

private:
    void melden(qib::HinweisArt art, const QString& text) {
        static const char* const vorsatz[] = {"Hinweis: ", "Warnung: ", "Fehler: "};
        art = std::clamp(art, qib::HinweisArt::Information, qib::HinweisArt::Fehler);
        std::fprintf(stderr, "%s%s\n", vorsatz[int(art)], text.toUtf8().constData());
        schwerste = schwerste ? std::max(*schwerste, art) : art;
    }
};

} // namespace

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QByteArray modus = argc > 1 ? QByteArray(argv[1]) : QByteArray("sichern");
    const int wiederholungen = argc > 2 ? std::max(1, std::atoi(argv[2])) : 1;

    OhneAnzeige dialoge;
    qib::Fenster fenster;
    qib::TForm1& form1 = *fenster.Form1;
    form1.setPlatzierungAktiv(false);
    form1.zustand().Argument1 = "/archive";
    form1.FormShow();
    dialoge.passwort = form1.zustand().Passwort;

    if (modus == "sichern")
        form1.toolbArchiveClick();
    else if (modus == "wiederherstellen")
        form1.btnRestoreClick();
    else if (modus == "aufraeumen") {
        dialoge.bestaetigen = true;
        form1.Button2Click();
    }
    // Each further save flips one value in each file between its loaded and a changed form:
    // the restore base in user.ini, the default entry's compression in the settings file and
    // the first rule's patterns in the rules file.
    const QString basis = form1.edExtractBase->text();
    qib::FolderNode* standard = form1.baum().standard_eintrag();
    const std::uint8_t kompression = standard ? standard->Daten.Compression : 0;
    const bool regel = form1.Sonderregeln().anzahl() > 0;
    const qib::TSonderregel ersteRegel = regel ? form1.Sonderregeln()[0] : qib::TSonderregel{};
    for (int i = 1; i < wiederholungen; ++i) {
        const bool geaendert = i % 2 == 1;
        form1.edExtractBase->setText(geaendert ? basis + "x" : basis);
        if (standard)
            standard->Daten.Compression = geaendert ? std::uint8_t(kompression ^ 1) : kompression;
        if (regel)
            form1.Sonderregeln().bearbeiten(
                0, ersteRegel.Name, geaendert ? ersteRegel.Regel + ";*.neu" : ersteRegel.Regel);
        form1.speicher_einstellungen();
    }
    // The save at the end writes the values as they were loaded.
    if (wiederholungen > 1) {
        form1.edExtractBase->setText(basis);
        if (standard)
            standard->Daten.Compression = kompression;
        if (regel)
            form1.Sonderregeln().bearbeiten(0, ersteRegel.Name, ersteRegel.Regel);
    }
    form1.FormClose();

    const bool fehlgeschlagen = fenster.frmArchive->Lauf().fehlgeschlagen();
    for (const auto& fehler : fenster.frmArchive->Lauf().fehler())
        std::fprintf(stderr, "Fehler: %s: %s\n", fehler.pfad.constData(),
                     fehler.meldung.constData());
    if (fehlgeschlagen || dialoge.schwerste == qib::HinweisArt::Fehler)
        return 2;
    return dialoge.schwerste == qib::HinweisArt::Warnung ? 1 : 0;
}
