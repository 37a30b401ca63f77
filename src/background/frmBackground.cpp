/*
 * Builds the "Automatische Hintergrundsicherung" settings dialog. Its checkbox, three-digit
 * interval field and unit buttons hold the background settings for the whole run. verbinden
 * supplies the notice list and the close dialog. Until it is called, closing neither posts the
 * notice nor touches "Nicht mehr nachfragen". Every way out of the dialog passes done, which posts
 * a notice when archiving is ticked and clears the close dialog's "do not ask again". Help links
 * are passed to HilfeZeigen when it is set.
 */
#include "background/frmBackground.h"

#include "background/frmBackClose.h"
#include "event/Notices.h"
#include "platform/Fenstergroesse.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

namespace qib {

TfrmBackground::TfrmBackground(QWidget* parent) : QDialog(parent) {
    setObjectName("frmBackground");
    setWindowTitle(QString::fromUtf8("Automatische Hintergrundsicherung"));

    auto* seiten = new QTabWidget(this);
    auto* seite = new QWidget(seiten);
    seiten->addTab(seite, QString::fromUtf8("Automatische Hintergrundsicherung"));

    auto* bild = new QLabel(seite);
    bild->setPixmap(style()->standardIcon(QStyle::SP_DriveHDIcon).pixmap(32, 32));
    auto* text = new QLabel(
        QString::fromUtf8("QIB Archiver kann so konfiguriert werden, dass automatisch in "
                          "Intervallen im Hintergrund "
                          "gesichert wird.<br><br>Sobald das Programm geschlossen wird verbleibt "
                          "es im Hintergrund und "
                          "archiviert im unten angegebenen Abstand Ihre Dateien.<br><br>Weitere "
                          "Hinweise finden Sie in "
                          "der <a href=\"erweitert_ops_automatischesicherung.htm\">Hilfe</a>."),
        seite);
    text->setObjectName("lbHilfe");
    text->setWordWrap(true);
    text->setTextFormat(Qt::RichText);
    // The link's href goes on as UTF-8 bytes. When HilfeZeigen is unset, clicking the link does
    // nothing.
    connect(text, &QLabel::linkActivated, this, [this](const QString& thema) {
        if (HilfeZeigen)
            HilfeZeigen(thema.toUtf8());
    });

    cbBack_enable = new QCheckBox(QString::fromUtf8("Automatische Sicherung aktivieren"), seite);
    cbBack_enable->setObjectName("cbBack_enable");
    // clicked fires only for user clicks, not for setChecked. Code that sets the checkbox has to
    // call cbBack_enableClick itself, or the interval controls keep their old enabled state.
    connect(cbBack_enable, &QCheckBox::clicked, this, &TfrmBackground::cbBack_enableClick);

    auto* einstellungen = new QGroupBox(QString::fromUtf8(" Einstellungen "), seite);
    // It starts at "0", like Interval's default. The three-character limit and the digits-only
    // validator keep typed input within 0 to 999, which matches GroesstesIntervall.
    edcheckIntervall = new QLineEdit(QString::fromUtf8("0"), einstellungen);
    edcheckIntervall->setObjectName("edcheckIntervall");
    edcheckIntervall->setMaxLength(3);
    // Only digits get into the field; every other key is dropped.
    edcheckIntervall->setValidator(
        new QRegularExpressionValidator(QRegularExpression("[0-9]*"), edcheckIntervall));
    edcheckIntervall->setFixedWidth(48);
    rbHours = new QRadioButton(QString::fromUtf8("Stunden"), einstellungen);
    rbHours->setObjectName("rbHours");
    rdMinutes = new QRadioButton(QString::fromUtf8("Minuten"), einstellungen);
    rdMinutes->setObjectName("rdMinutes");
    // Minutes is preselected, which matches the default of Minuten.
    rdMinutes->setChecked(true);
    auto* einheit = new QVBoxLayout;
    einheit->addWidget(rbHours);
    einheit->addWidget(rdMinutes);
    auto* zeile = new QHBoxLayout(einstellungen);
    zeile->addWidget(new QLabel(QString::fromUtf8("Es soll alle"), einstellungen));
    zeile->addWidget(edcheckIntervall);
    zeile->addLayout(einheit);
    zeile->addWidget(new QLabel(QString::fromUtf8("gesichert werden."), einstellungen));
    zeile->addStretch();

    auto* oben = new QHBoxLayout;
    oben->addWidget(bild, 0, Qt::AlignTop);
    oben->addWidget(text, 1);
    auto* innen = new QVBoxLayout(seite);
    innen->addLayout(oben);
    innen->addWidget(cbBack_enable);
    innen->addWidget(einstellungen);

    auto* schliessen = new QPushButton(QString::fromUtf8("&Schließen"), this);
    schliessen->setObjectName("btnSchliessen");
    schliessen->setDefault(true);
    // Schließen goes through accept. Escape and the window's close button go through reject, so
    // both paths end in done.
    connect(schliessen, &QPushButton::clicked, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(seiten);
    layout->addWidget(schliessen, 0, Qt::AlignRight);
    // Runs once so that the interval controls start disabled, because the checkbox starts
    // unticked.
    cbBack_enableClick();
    feste_groesse(*this, {440, 0});
}

void TfrmBackground::verbinden(Hinweise* hinweise, TfrmBackClose* backClose) {
    Hinweise_ = hinweise;
    BackClose = backClose;
}

void TfrmBackground::cbBack_enableClick() {
    const bool an = cbBack_enable->isChecked();
    edcheckIntervall->setEnabled(an);
    rbHours->setEnabled(an);
    rdMinutes->setEnabled(an);
}

quint32 TfrmBackground::intervall() const {
    // toUInt gives 0 for an empty field, and leading zeros count as digits: "045" gives 45.
    return edcheckIntervall->text().toUInt();
}

void TfrmBackground::done(int ergebnis) {
    // The notice is posted on every close while archiving is ticked, whether or not anything
    // changed.
    if (cbBack_enable->isChecked() && Hinweise_) {
        Hinweise_->AddEvent("Die Einstellung wird erst aktiv, wenn Sie das Programm schließen.",
                            HinweisArt::Information);
        Hinweise_->ShowEvents();
    }
    // A changed setting deserves the question at the next close again.
    if (BackClose)
        BackClose->savesetting->setChecked(false);
    QDialog::done(ergebnis);
}

} // namespace qib
