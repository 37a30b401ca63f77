#pragma once

#include "archive/RunEngine.h"
#include "platform/Ereignistakt.h"

#include <QDialog>

#include <functional>
#include <optional>

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

namespace qib {

class TfrmPassReq;

// "Sicherung": the run window, a view over a RunEngine. A caller sets the mode of its run and
// shows it modally; the run starts at the first activation of that showing and the window
// closes itself at the end.
class TfrmArchive final : public QDialog, private RunView {
    Q_OBJECT
public:
    TfrmArchive(FolderTree& tree, const TSonderregelListe& regeln, Hinweise& notices,
                QWidget* parent = nullptr);
    ~TfrmArchive() override;
    TfrmArchive(const TfrmArchive&) = delete;
    TfrmArchive& operator=(const TfrmArchive&) = delete;

    // Where a run takes the target path, the restore base and the password from.
    std::function<RunConfig()> Einstellungen;
    // The password request of a restore; it is created after this window.
    TfrmPassReq* frmPassReq = nullptr;
    // The command-line start centres the window on the screen instead of on its hidden owner.
    bool BildschirmMitte = false;
    // Without a display: each folder's end is told here.
    std::function<void(const QByteArray& path, bool gesichert)> OrdnerGesichert;

    ArchiveRun& Lauf() { return Engine.Lauf(); }
    TZipEngine& ZipEngine1() { return Engine.ZipEngine1(); }

    // The text of the cancel dialog; each \r is one carriage return.
    static constexpr char AbbruchFrage[] =
        "Wollen Sie den Vorgang SOFORT abbrechen?\r\rWenn Sie sofort abbrechen kann es "
        "vorkommen, dass dadurch Archive beschädigt werden. Wenn dies der Fall sein sollte "
        "(Fehlermeldung beim nächsten Archivieren) müssen Sie die Archive löschen. (z.B. Unter "
        "'Optionen').\r\rKlicken Sie auf:\r\rJa - um den Vorgang SOFORT abzubrechen\rNein - um "
        "den Vorgang schnellstmöglich SICHER abzubrechen\rAbbrechen - um die Archivierung "
        "fortzusetzen";

    // The width that lbActions shortens its paths to.
    static constexpr int PfadBreite = 280;

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void FormActivate();
    void Button1Click();

    // RunView
    void lbDescrib(const QByteArray& text) override;
    void lbActions(const QByteArray& path) override;
    void pbArchiveDir(int position) override;
    void pbArchiveEntire(int maximum, int position) override;
    void nachrichten_verarbeiten() override;
    std::optional<QByteArray> passwort_anfragen() override;
    void fehlerbericht(const QByteArray& message) override;
    void schliessen() override;
    void ordner_gesichert(const QByteArray& path, bool gesichert) override;

    // The run changes its labels and bars for every folder and every file; the widgets
    // follow at most every Ereignistakt::Abstand, each with the last value it was given, so
    // that a run over many small folders does not spend its time on layouts and repaints.
    // A new maximum of the overall bar, the end of the run and a dialog over the window show
    // everything at once; a change held back is shown when the interval is over.
    struct Anzeige {
        std::optional<QString> Describ;
        std::optional<QByteArray> Actions; // shortened when shown
        std::optional<int> Dir;
        std::optional<std::pair<int, int>> Entire; // maximum, position
    };
    void anzeigen(bool sofort);

    QLabel* lbDescrib_;
    QLabel* lbActions_;
    QProgressBar* pbArchiveDir_;
    QProgressBar* pbArchiveEntire_;
    QPushButton* Button1_;
    Anzeige Ausstehend;
    Ereignistakt AnzeigeTakt;
    QTimer* Nachtrag;
    RunEngine Engine;
    bool Gestartet = false;
    bool Laeuft = false;
};

} // namespace qib
