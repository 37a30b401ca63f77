#pragma once

#include "main/Hauptzustand.h"
#include "tree/FolderTree.h"

#include <QMainWindow>

namespace qib {

// The main window: the folder tree on the left, the settings pages on the right.
// Everything persistent is loaded in FormShow and saved in speicher_einstellungen.
class TForm1 final : public QMainWindow {
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;
    TForm1(const TForm1&) = delete;
    TForm1& operator=(const TForm1&) = delete;

    Hauptzustand& zustand() { return zustand_; }
    FolderTree& baum() { return baum_; }

    // The show handler: runs the loaders below in this order (also called directly by the
    // unattended start, which keeps the window hidden).
    void FormShow();
    // True when the window may close (background archiving may decide otherwise).
    bool FormCloseQuery();
    // Saves everything; closing the main window then ends the program.
    void FormClose();

    // The show handler's steps, in order.
    void lade_registry();
    void lade_benutzerdaten();
    void lade_konfiguration();
    void lade_regeln();
    void fuelle_regellisten();
    void seite_sperren();
    void pruefe_update(bool vonHand);

    // Saves registry values, user.ini, the settings file and the rules file.
    void speicher_einstellungen();

private:
    Hauptzustand zustand_;
    FolderTree baum_;
};

} // namespace qib
