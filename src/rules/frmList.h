#pragma once

#include <QDialog>

#include <functional>

class QPushButton;
class QTreeWidget;

namespace qib {

class Hinweise;
class TSonderregelListe;
class TfrmEditList;

// "Sonderregellisten bearbeiten": the list of special rules with add, delete and edit.
// Every change takes effect in memory at once; RegelnGeaendert (the main window's
// fuelle_regellisten) runs after each.
class TfrmList final : public QDialog {
    Q_OBJECT
public:
    explicit TfrmList(QWidget* parent = nullptr);
    TfrmList(const TfrmList&) = delete;
    TfrmList& operator=(const TfrmList&) = delete;

    void verbinden(TSonderregelListe* regeln, TfrmEditList* editor, Hinweise* hinweise);
    std::function<void()> RegelnGeaendert;

    QTreeWidget* lvSonder;
    QPushButton* btnAdd;
    QPushButton* btnDelete;
    QPushButton* btnEdit;
    QPushButton* btnClose;

    void hinzufuegen();
    void loeschen();
    void bearbeiten();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void knoepfe_freigeben();
    void zeile_fuellen(int index);
    int gewaehlt() const;

    TSonderregelListe* Regeln = nullptr;
    TfrmEditList* Editor = nullptr;
    Hinweise* Meldungen = nullptr;
};

} // namespace qib
