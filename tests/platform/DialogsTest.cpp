// Guards the scripted dialogs that every window test relies on: answers come in the order
// queued, unplanned questions are marked and answered with the safe choice, and the real
// implementation is back once the script ends; and where the real folder chooser opens.
#include "platform/ScriptedDialogs.h"

#include "support/TempOrdner.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

using namespace qib;

// Constructing ScriptedDialogs makes it Dialogs::aktuell. The check after the block shows that
// leaving the scope brings back the previous implementation.
TEST(ScriptedDialogs, AnswersInOrderAndMarksUnplannedQuestions) {
    Dialogs* echt = &Dialogs::aktuell();
    {
        ScriptedDialogs dialoge;
        EXPECT_EQ(&Dialogs::aktuell(), &dialoge);
        // One answer is queued per kind of call, and each is used up by the first matching call.
        dialoge.antwort(Knopf::Ja);
        dialoge.ordner("/tmp/x");
        dialoge.bei_modal([](QDialog&) { return 7; });

        EXPECT_EQ(Dialogs::aktuell().nachricht(nullptr, Nachrichtart::Frage, "t", "Frage?",
                                               Knopf::Ja | Knopf::Nein),
                  Knopf::Ja);
        // With its queue empty, the question gets Abbrechen, the safe choice among the offered
        // buttons.
        EXPECT_EQ(Dialogs::aktuell().nachricht(nullptr, Nachrichtart::Frage, "t", "Noch?",
                                               Knopf::Ja | Knopf::Nein | Knopf::Abbrechen),
                  Knopf::Abbrechen);
        EXPECT_EQ(Dialogs::aktuell().ordner_waehlen(nullptr, "Wahl", "/tmp"), QByteArray("/tmp/x"));
        // An unplanned folder choice yields no folder.
        EXPECT_FALSE(Dialogs::aktuell().ordner_waehlen(nullptr, "Wahl", {}).has_value());
        QDialog dialog;
        dialog.setObjectName("frmTest");
        EXPECT_EQ(Dialogs::aktuell().modal(dialog), 7);
        // An unplanned modal dialog counts as Rejected.
        EXPECT_EQ(Dialogs::aktuell().modal(dialog), QDialog::Rejected);
        // The log names each call by its text, title or object name, and marks the unplanned ones.
        EXPECT_EQ(dialoge.protokoll(),
                  (QStringList{"nachricht: Frage?", "nachricht (ungeplant): Noch?", "ordner: Wahl",
                               "ordner (ungeplant): Wahl", "modal: frmTest",
                               "modal (ungeplant): frmTest"}));
    }
    EXPECT_EQ(&Dialogs::aktuell(), echt);
}

TEST(Ordnerwahl, OpensAtTheFolderSetOrTheNearestOneAboveThatExists) {
    qibtest::TempOrdner temp;
    const QByteArray da = temp.pfad() + "da";
    ::mkdir(da.constData(), 0755);
    const QByteArray home = QFile::encodeName(QDir::homePath());
    // An existing folder is returned without its trailing separator. A missing path walks up to
    // the nearest existing folder ("da"). Root stays root, and an empty or relative start gives
    // the home folder.
    const struct {
        QByteArray anfang, start;
    } faelle[] = {
        {da, da},   {da + "/", da}, {da + "/fehlt/QIBSave/", da},
        {"/", "/"}, {"", home},     {"relativ/pfad", home},
    };
    for (const auto& fall : faelle)
        EXPECT_EQ(Dialogs::startordner(fall.anfang), fall.start) << fall.anfang.constData();
}

} // namespace
