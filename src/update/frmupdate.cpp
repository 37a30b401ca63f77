/*
 * Builds the result window of the update check in code and fills it from an Updateergebnis.
 * anzeigen must run before the window is shown: it sets the versions, the lines and the heading,
 * keeps the download address and enables the download button only for an "UPDATE" reply.
 * btndownClick then hands that address to UrlOeffnen, but only when download_erlaubt accepts it;
 * otherwise it reports the refused address through Hinweise_. UrlOeffnen is a replaceable function
 * that by default opens the address on the desktop.
 */
#include "update/frmupdate.h"

#include "event/Notices.h"
#include "platform/Fenstergroesse.h"
#include "update/Updatepruefung.h"

#include <QDesktopServices>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace qib {

Tfrmupdate::Tfrmupdate(QWidget* parent)
    : QDialog(parent), UrlOeffnen([](const QUrl& url) { QDesktopServices::openUrl(url); }) {
    setObjectName("frmupdate");
    setWindowTitle(QString::fromUtf8("Online Update"));

    auto* gruppe = new QGroupBox(QString::fromUtf8("Online Update "), this);
    auto* bild = new QLabel(gruppe);
    bild->setPixmap(style()->standardIcon(QStyle::SP_BrowserReload).pixmap(32, 32));
    auto* kopf =
        new QLabel(QString::fromUtf8("QIB Archiver SE hat nach einem Update geschaut."), gruppe);
    lbactual = new QLabel(gruppe);
    lbactual->setObjectName("lbactual");
    lbnew = new QLabel(gruppe);
    lbnew->setObjectName("lbnew");
    lbwhat = new QLabel(gruppe);
    lbwhat->setObjectName("lbwhat");
    Memo1 = new QPlainTextEdit(gruppe);
    Memo1->setObjectName("Memo1");
    Memo1->setReadOnly(true);
    auto* hinweis1 = new QLabel(QString::fromUtf8("Wenn Sie auf \"Update herunterladen\" klicken "
                                                  "öffnet sich ein Browserfenster, indem Sie das "
                                                  "Update herunterladen können."),
                                gruppe);
    auto* hinweis2 =
        new QLabel(QString::fromUtf8("Bitte beenden Sie vor dem Update QIB Archiver SE (auch den "
                                     "Background Archiver neben der Uhr)."),
                   gruppe);
    for (QLabel* text : {hinweis1, hinweis2})
        text->setWordWrap(true);

    auto* versionen = new QGridLayout;
    versionen->addWidget(new QLabel(QString::fromUtf8("Installierte Version:"), gruppe), 0, 0);
    versionen->addWidget(lbactual, 0, 1);
    versionen->addWidget(new QLabel(QString::fromUtf8("Verfügbare Version:"), gruppe), 1, 0);
    versionen->addWidget(lbnew, 1, 1);
    versionen->setColumnStretch(1, 1);
    auto* oben = new QHBoxLayout;
    oben->addWidget(bild, 0, Qt::AlignTop);
    oben->addWidget(kopf, 1);
    auto* innen = new QVBoxLayout(gruppe);
    innen->addLayout(oben);
    innen->addLayout(versionen);
    innen->addWidget(lbwhat);
    innen->addWidget(Memo1);
    innen->addWidget(hinweis1);
    innen->addWidget(hinweis2);

    btndown = new QPushButton(QString::fromUtf8("Jetzt herunterladen"), this);
    btndown->setObjectName("btndown");
    // The button starts disabled and only anzeigen can enable it, so it does nothing before a
    // result was shown.
    btndown->setEnabled(false);
    connect(btndown, &QPushButton::clicked, this, &Tfrmupdate::btndownClick);
    btnClose = new QPushButton(QString::fromUtf8("Schließen"), this);
    btnClose->setObjectName("btnClose");
    // As default button, Return closes the window unless the download button has focus.
    btnClose->setDefault(true);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
    auto* knoepfe = new QHBoxLayout;
    knoepfe->addStretch();
    knoepfe->addWidget(btndown);
    knoepfe->addWidget(btnClose);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(gruppe);
    layout->addLayout(knoepfe);
    // The window keeps a fixed size of 480 by 420.
    feste_groesse(*this, {480, 420});
}

void Tfrmupdate::anzeigen(const Updateergebnis& ergebnis, const QByteArray& installiert) {
    const QString version = QString::fromUtf8(installiert);
    lbactual->setText(version);
    // Both labels start with the installed version, so every reply other than "UPDATE" shows the
    // same version twice.
    lbnew->setText(version);
    QStringList zeilen;
    for (const QByteArray& zeile : ergebnis.Zeilen)
        zeilen << QString::fromUtf8(zeile);
    Memo1->setPlainText(zeilen.join('\n'));
    // Only an "UPDATE" reply brings a download address; no other reply leaves an old one usable.
    Download = ergebnis.Download;
    btndown->setEnabled(ergebnis.Art == Updateergebnis::Art::Update);

    switch (ergebnis.Art) {
    case Updateergebnis::Art::Update:
        lbwhat->setText(QString::fromUtf8("Es ist eine neue Version verfügbar!"));
        // Only here is the available version from the reply shown.
        lbnew->setText(QString::fromUtf8(ergebnis.Verfuegbar));
        // Focus moves to the download button so that pressing Space starts the download at once.
        btndown->setFocus();
        break;
    case Updateergebnis::Art::KeinUpdate:
        lbwhat->setText(QString::fromUtf8("Sie haben bereits die aktuellste Version installiert!"));
        btnClose->setFocus();
        break;
    case Updateergebnis::Art::Information:
        lbwhat->setText(QString::fromUtf8("Bitte lesen Sie die folgende Information:"));
        btnClose->setFocus();
        break;
    }
    // The heading is also kept as the dynamic property "protokoll" on the window.
    setProperty("protokoll", lbwhat->text());
}

void Tfrmupdate::btndownClick() {
    if (!download_erlaubt(Download)) {
        // Hinweise_ may be null; the refused address is then dropped without any message.
        if (!Hinweise_)
            return;
        Hinweise_->AddEvent("Die Downloadadresse wird nicht geöffnet, da sie keine http- oder "
                            "https-Adresse ist: " +
                                Download,
                            HinweisArt::Warnung);
        Hinweise_->ShowEvents();
        return;
    }
    // Only an address that download_erlaubt accepted reaches the opener.
    UrlOeffnen(QUrl(QString::fromUtf8(Download)));
}

} // namespace qib
