#pragma once

#include "config/Konfigurationen.h"

#include <QDialog>

class QLabel;
class QListWidget;
class QPushButton;

namespace qib {

class Hinweise;

// "QIB Archiver - Einstellungen laden": the chooser among the configurations of the program
// folder, shown at start when the stored configuration has no settings file.
class TfrmConfig final : public QDialog {
    Q_OBJECT
public:
    // The result code of "Neu erstellen", besides Accepted ("Laden") and Rejected ("Abbrechen").
    static constexpr int NeuErstellen = 2;

    explicit TfrmConfig(QWidget* parent = nullptr);
    TfrmConfig(const TfrmConfig&) = delete;
    TfrmConfig& operator=(const TfrmConfig&) = delete;

    void verbinden(Hinweise* hinweise) { Meldungen = hinweise; }

    // Shows the chooser modally over the names; for Laden, gewaehlt is the selected name.
    KonfigWahl waehlen(const QByteArray& programmordner, const QList<QByteArray>& namen,
                       QByteArray& gewaehlt);

    QListWidget* lbConfig;
    QLabel* lbHelp; // link "Hilfe" to topic "erweitert_konfigurationen.htm"
    QPushButton* btnLoad;
    QPushButton* btnNew;
    QPushButton* btnCancel;

    void accept() override;

private:
    Hinweise* Meldungen = nullptr;
    QList<QByteArray> Namen;
};

} // namespace qib
