/*
 * Builds the "Nach Update suchen" dialog: a group with a reload icon and two wrapped explanations,
 * then three buttons in a row. Each button ends the dialog with its own result code. antwort turns
 * the code that exec() returns into an Updatefrage. Any code other than the three, such as
 * QDialog::Rejected from closing the window, becomes Geschlossen.
 */
#include "update/frmupdateask.h"
#include "platform/Fenstergroesse.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace qib {

Tfrmupdateask::Tfrmupdateask(QWidget* parent) : QDialog(parent) {
    setObjectName("frmupdateask");
    setWindowTitle(QString::fromUtf8("Nach Update suchen"));

    auto* gruppe = new QGroupBox(QString::fromUtf8("Online Update "), this);
    auto* bild = new QLabel(gruppe);
    bild->setPixmap(style()->standardIcon(QStyle::SP_BrowserReload).pixmap(32, 32));
    auto* text1 = new QLabel(
        QString::fromUtf8(
            "QIB Archiver SE wird stetig weiterentwickelt. Um sicher zu gehen, dass Sie immer die "
            "aktuellste Version installiert haben kann QIB Archiver SE automatisch nach einem "
            "Update im "
            "Internet suchen."),
        gruppe);
    auto* text2 = new QLabel(QString::fromUtf8("Dabei werden keinerlei persönliche Daten, sondern "
                                               "nur die Versionsnummer ihrer QIB Archiver "
                                               "Installation übertragen.\n\nWenn Sie auf \"Nie "
                                               "sichen\" klicken erscheint dieser Dialog nicht "
                                               "mehr. Ansonsten wird einmal monatlich auf eine "
                                               "aktuelle Version überprüft.\n\nFür diese "
                                               "Funktion muss eine Internetverbindung bestehen."),
                             gruppe);
    // Both texts are long sentences, so without wrapping they would set the dialog's width.
    for (QLabel* text : {text1, text2})
        text->setWordWrap(true);
    auto* texte = new QVBoxLayout;
    texte->addWidget(text1);
    texte->addWidget(text2);
    auto* innen = new QHBoxLayout(gruppe);
    // The icon stays at the top beside the texts, and the texts take all spare width (stretch 1).
    innen->addWidget(bild, 0, Qt::AlignTop);
    innen->addLayout(texte, 1);

    auto* knoepfe = new QHBoxLayout;
    knoepfe->addStretch();
    // One row per button keeps caption, object name and result code together. The order of the
    // rows is the left-to-right order of the buttons after the stretch.
    const struct {
        const char* text;
        const char* name;
        Ergebnis ergebnis;
    } auswahl[] = {
        {"Jetzt nach Update suchen", "btnJetzt", JetztSuchen},
        {"Später suchen", "btnSpaeter", SpaeterSuchen},
        {"Nie suchen", "btnNie", NieSuchen},
    };
    for (const auto& a : auswahl) {
        auto* knopf = new QPushButton(QString::fromUtf8(a.text), this);
        knopf->setObjectName(a.name);
        // Only the check-now button is default, so Enter starts a check.
        knopf->setDefault(a.ergebnis == JetztSuchen);
        // The code is captured by value. Pressing "Später suchen" calls done(2), which closes the
        // window and makes exec() return 2.
        connect(knopf, &QPushButton::clicked, this,
                [this, ergebnis = a.ergebnis] { done(ergebnis); });
        knoepfe->addWidget(knopf);
    }

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(gruppe);
    layout->addLayout(knoepfe);
    feste_groesse(*this, {480, 0});
}

Updatefrage Tfrmupdateask::antwort(int ergebnis) {
    switch (ergebnis) {
    case JetztSuchen:
        return Updatefrage::JetztSuchen;
    case SpaeterSuchen:
        return Updatefrage::SpaeterSuchen;
    case NieSuchen:
        return Updatefrage::NieSuchen;
    // For example, 0 from closing the window or Escape lands here as Geschlossen.
    default:
        return Updatefrage::Geschlossen;
    }
}

} // namespace qib
