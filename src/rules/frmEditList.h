#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace qib {

class Hinweise;
class TSonderregelListe;

// "Bearbeiten": the editor of one special rule, for adding (Bearbeitungsmodus false) and
// editing (true). "&Speichern" closes only when pruefe_regel_eingabe lets it; otherwise the
// notice is shown and the typed text stays.
class TfrmEditList final : public QDialog {
    Q_OBJECT
public:
    explicit TfrmEditList(QWidget* parent = nullptr);
    TfrmEditList(const TfrmEditList&) = delete;
    TfrmEditList& operator=(const TfrmEditList&) = delete;

    // The rule list the names are checked against, and where refusals are reported.
    void verbinden(const TSonderregelListe* regeln, Hinweise* hinweise);

    bool Bearbeitungsmodus = false;
    QLineEdit* edRegelName;
    QLineEdit* edRegel;
    QLabel* lbHelp; // link "Hilfe" to topic "konfiguration_ordner_listen.htm"
    QPushButton* btnSave;
    QPushButton* btnCancel;

    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    const TSonderregelListe* Regeln = nullptr;
    Hinweise* Meldungen = nullptr;
};

} // namespace qib
