/*
 * Provides the message boxes, modal runs and folder chooser that windows reach through
 * Dialogs::aktuell(). A file-wide pointer holds the implementation put in with einsetzen(); while
 * it is null, a static EchteDialogs built on QMessageBox and QFileDialog answers. Each einsetzen()
 * remembers the pointer it replaced, so nested replacements unwind in reverse order through
 * zuruecknehmen().
 */
#include "platform/Dialogs.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

#include <sys/stat.h>

namespace qib {

namespace {

Dialogs* eingesetzt = nullptr;

class EchteDialogs final : public Dialogs {
public:
    Knopf nachricht(QWidget* eltern, Nachrichtart art, const QString& titel, const QString& text,
                    Knoepfe knoepfe) override {
        static constexpr struct {
            Knopf knopf;
            QMessageBox::ButtonRole rolle;
            const char* text;
        } moeglich[] = {
            {Knopf::Ja, QMessageBox::YesRole, "Ja"},
            {Knopf::Nein, QMessageBox::NoRole, "Nein"},
            {Knopf::Abbrechen, QMessageBox::RejectRole, "Abbrechen"},
            {Knopf::Ok, QMessageBox::AcceptRole, "OK"},
        };
        QMessageBox box(symbol(art), titel, text, QMessageBox::NoButton, eltern);
        // Stays null for each button not offered, so after exec() only offered buttons can match
        // clickedButton().
        QAbstractButton* knoepfeImDialog[std::size(moeglich)] = {};
        for (std::size_t i = 0; i < std::size(moeglich); ++i)
            if (knoepfe.testFlag(moeglich[i].knopf))
                knoepfeImDialog[i] =
                    box.addButton(QString::fromUtf8(moeglich[i].text), moeglich[i].rolle);
        box.exec();
        for (std::size_t i = 0; i < std::size(moeglich); ++i)
            if (knoepfeImDialog[i] && box.clickedButton() == knoepfeImDialog[i])
                return moeglich[i].knopf;
        // Closed without a button.
        for (Knopf k : {Knopf::Abbrechen, Knopf::Nein, Knopf::Ok})
            if (knoepfe.testFlag(k))
                return k;
        return Knopf::Keiner;
    }

    int modal(QDialog& dialog) override { return dialog.exec(); }

    std::optional<QByteArray> ordner_waehlen(QWidget* eltern, const QString& titel,
                                             const QByteArray& anfang) override {
        // Path bytes go through QFile's locale decoding and back again, and an empty result, which
        // is the chooser's answer to a cancel, becomes nullopt.
        const QString ordner = QFileDialog::getExistingDirectory(
            eltern, titel, QFile::decodeName(startordner(anfang)), QFileDialog::ShowDirsOnly);
        if (ordner.isEmpty())
            return std::nullopt;
        return QFile::encodeName(ordner);
    }

private:
    static QMessageBox::Icon symbol(Nachrichtart art) {
        switch (art) {
        case Nachrichtart::Information:
            return QMessageBox::Information;
        case Nachrichtart::Frage:
            return QMessageBox::Question;
        case Nachrichtart::Warnung:
            return QMessageBox::Warning;
        case Nachrichtart::Fehler:
            return QMessageBox::Critical;
        }
        return QMessageBox::NoIcon;
    }
};

} // namespace

QByteArray Dialogs::startordner(const QByteArray& anfang) {
    QByteArray ordner = anfang;
    // Keeps a lone "/" so that the root itself can still be tested.
    while (ordner.size() > 1 && ordner.endsWith('/'))
        ordner.chop(1);
    struct stat info {};
    // Walks up one level per round: a missing "/mnt/usb/backup" gives "/mnt/usb", then "/mnt"; a
    // path not starting with "/", the empty one included, skips the loop and gets the home folder.
    while (ordner.startsWith('/')) {
        if (::stat(ordner.constData(), &info) == 0 && S_ISDIR(info.st_mode))
            return ordner;
        if (ordner == "/")
            break;
        const qsizetype schnitt = ordner.lastIndexOf('/');
        // A slash at index 0 leaves "/", so "/mnt" steps to the root, and a root that fails the
        // test ends the walk.
        ordner.truncate(schnitt > 0 ? schnitt : 1);
    }
    return QFile::encodeName(QDir::homePath());
}

// Always answers true: this default leaves the dialog open.
bool Dialogs::ohne_warten(QDialog& dialog) {
    // Not modal either: the window the run works in, or the main window, stays usable.
    dialog.setModal(false);
    dialog.show();
    dialog.raise();
    return true;
}

Dialogs& Dialogs::aktuell() {
    static EchteDialogs echt;
    return eingesetzt ? *eingesetzt : echt;
}

void Dialogs::einsetzen() {
    vorher_ = eingesetzt;
    eingesetzt = this;
}

void Dialogs::zuruecknehmen() {
    // Only the current implementation restores its predecessor; one that is no longer current
    // leaves the pointer as it is.
    if (eingesetzt == this)
        eingesetzt = vorher_;
}

} // namespace qib
