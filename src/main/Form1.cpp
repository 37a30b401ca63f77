/*
 * Builds the main window: a white header band with icon, title and a clickable logo, a tool bar, a
 * splitter with the folder tree view on the left and five tabbed settings pages on the right, and
 * a status-line label. The constructor calls the builders in a fixed order, because each builder
 * sets the public control pointers that the constructor's later connects read. Small helpers in
 * the unnamed namespace name each widget and create wrapped texts, read-only path fields, group
 * boxes, buttons and help links that switch their look with the enabled state. The target and base
 * line edits and the verify box write into zustand_, a change of the current tree row calls
 * ordner_anzeigen, and baum_ gets hooks for processing events and selecting nodes during a folder
 * search. hoehe_nach_inhalt grows the visible window until every page's layout fits.
 */
#include "main/Form1.h"

#include "main/Bilder.h"
#include "main/Zielordner.h"
#include "platform/Ereignistakt.h"
#include "tree/FolderTreeModel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSlider>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QUrl>
#include <QVBoxLayout>

namespace qib {

namespace {

// The maker's web site, opened by the picture on the right of the header.
constexpr char Webseite[] = "https://www.example.org/qibarchiver/";

// Sets the object name and returns the same pointer with its own type, so that creating, naming
// and assigning a widget fit in one expression.
template <typename T> T* benannt(T* widget, const char* name) {
    widget->setObjectName(name);
    return widget;
}

// Word wrap makes the label's height depend on its width, which is why hoehe_nach_inhalt asks the
// page layouts for their height at a given width.
QLabel* fliesstext(const QString& text, QWidget* eltern) {
    auto* label = new QLabel(text, eltern);
    label->setWordWrap(true);
    return label;
}

// A help link to a topic of the help pages; the help routes every such link.
// A help link. Qt draws a link in the link colour even when its label is disabled, so a disabled
// one shows its text without the link, in the disabled colour like every other label.
class Verweis final : public QLabel {
public:
    // Link puts the escaped text inside an anchor whose href is the topic; for example, text
    // "Hilfe" and topic "optionen_start.htm" give <a href="optionen_start.htm">Hilfe</a>. Ohne
    // keeps only the escaped text, so a "&" or "<" in the text shows as itself in both forms.
    Verweis(const QString& text, const char* thema, QWidget* eltern)
        : QLabel(eltern), Link(QString("<a href=\"%1\">%2</a>")
                                   .arg(QString::fromLatin1(thema), text.toHtmlEscaped())),
          Ohne(text.toHtmlEscaped()) {
        // Rich text is needed for both strings: Ohne is HTML-escaped, and as plain text an "&amp;"
        // would show literally.
        setTextFormat(Qt::RichText);
        setText(Link);
    }

protected:
    // Only an EnabledChange swaps the text and cursor. The strings were built once in the
    // constructor, so the swap does no formatting.
    void changeEvent(QEvent* ereignis) override {
        if (ereignis->type() == QEvent::EnabledChange) {
            setText(isEnabled() ? Link : Ohne);
            setCursor(isEnabled() ? Qt::PointingHandCursor : Qt::ArrowCursor);
        }
        // The base handler still runs, so QLabel repaints in the palette of the new state.
        QLabel::changeEvent(ereignis);
    }

private:
    QString Link;
    QString Ohne;
};

// The Verweis constructor sets no cursor, and changeEvent sets one only on a later enable change,
// so the first pointing-hand cursor is set here.
QLabel* verweis(const char* name, const QString& text, const char* thema, QWidget* eltern) {
    auto* label = benannt(new Verweis(text, thema, eltern), name);
    label->setCursor(Qt::PointingHandCursor);
    return label;
}

// Read-only and disabled, the field takes neither typing nor focus, so its textChanged fires only
// when code sets a path.
Pfadfeld* pfadfeld(const char* name, QWidget* eltern) {
    auto* feld = benannt(new Pfadfeld(eltern), name);
    feld->setReadOnly(true);
    feld->setEnabled(false);
    return feld;
}

// The name is optional: unnamed groups such as " Sicherungspfad " keep an empty object name. The
// titles carry their own padding spaces.
QGroupBox* gruppe(const QString& titel, QWidget* eltern, const char* name = nullptr) {
    auto* box = new QGroupBox(titel, eltern);
    if (name)
        box->setObjectName(name);
    return box;
}

QPushButton* knopf(const char* name, const QString& text, QWidget* eltern) {
    return benannt(new QPushButton(text, eltern), name);
}

} // namespace

// The order of steps matters: the tree is built before the splitter takes ItemTree, and every page
// is built before the connects below use its controls.
TForm1::TForm1(QWidget* parent) : QMainWindow(parent) {
    setObjectName("Form1");
    setWindowTitle("QIB Archiver SE");
    resize(740, 475);

    auto* zentrum = new QWidget(this);
    auto* spalte = new QVBoxLayout(zentrum);
    spalte->setContentsMargins(0, 0, 0, 0);
    spalte->setSpacing(0);
    auto* kopf = benannt(new QWidget(zentrum), "pnlHeader");
    kopf_anlegen(kopf);
    spalte->addWidget(kopf);
    // The tool bar is added as a widget of the central column, not with addToolBar, so it sits
    // below the header band.
    spalte->addWidget(werkzeugleiste_anlegen());

    // Creates modell_, ItemTree and PopupTree; the splitter below needs ItemTree to exist.
    baum_anlegen();
    PageControl1 = benannt(new QTabWidget(zentrum), "PageControl1");
    PageControl1->addTab(seite_ordner(), "Ordnereinstellungen");
    PageControl1->addTab(seite_ziel(), "Ziel");
    PageControl1->addTab(seite_optionen(), "Optionen");
    PageControl1->addTab(seite_wiederherstellen(), "Wiederherstellen");
    PageControl1->addTab(seite_erweitert(), "Erweitert");
    // The first tab, "Ordnereinstellungen", is the one shown at start.
    PageControl1->setCurrentIndex(0);

    auto* teiler = benannt(new QSplitter(Qt::Horizontal, zentrum), "Splitter1");
    teiler->addWidget(ItemTree);
    teiler->addWidget(PageControl1);
    // Stretch factor 1 on the pages gives them any extra width. The tree keeps its 250 pixels, and
    // 250 + 490 equals the window width of 740.
    teiler->setStretchFactor(1, 1);
    teiler->setSizes({250, 490});
    teiler->setContentsMargins(4, 4, 4, 4);
    spalte->addWidget(teiler, 1);
    setCentralWidget(zentrum);
    // The label gets stretch 1 in the status bar, so it takes the whole width of the line.
    lbLaufstatus = benannt(new QLabel(this), "lbLaufstatus");
    // Room for both lines from the start, so that the pages keep their height.
    lbLaufstatus->setMinimumHeight(2 * lbLaufstatus->fontMetrics().lineSpacing());
    statusBar()->addWidget(lbLaufstatus, 1);

    // The session manager's commitDataRequest comes before log-off or shutdown and reaches
    // sitzung_beenden with the session object.
    connect(qGuiApp, &QGuiApplication::commitDataRequest, this, &TForm1::sitzung_beenden);

    // ItemTreeEx_ gets its data sizes from Konfigurationslader::datengroesse through this hook.
    ItemTreeEx_.OnRequestDataSize = &Konfigurationslader::datengroesse;
    // The line edits edit the state: a text set on them goes there. A text that only shows
    // the state gives its bytes back unchanged (Pfadfeld), so that a path that is no UTF-8
    // keeps them; the target path gets its separator.
    connect(edTargetPath, &QLineEdit::textChanged, this,
            [this] { zustand_.Zielpfad = zielpfad(edTargetPath->pfad(), baum_.stil()); });
    // The base path is stored as the field gives it; unlike the target, it gets no separator
    // added.
    connect(edExtractBase, &QLineEdit::textChanged, this,
            [this] { zustand_.Basispfad = edExtractBase->pfad(); });
    // toggled also fires when zustand_anzeigen sets the box from the state, which writes back the
    // value just read.
    connect(cbVerifyArchives, &QCheckBox::toggled, this,
            [this](bool angekreuzt) { zustand_.Pruefen = angekreuzt; });
    // activated, not currentIndexChanged: refilling or selecting from a record must not write.
    connect(comboArchiveOnly, &QComboBox::activated, this, &TForm1::cbArchiveOnlyClick);
    // Both combos share their handlers with the check boxes next to them, which are connected in
    // seite_ordner.
    connect(comboArchiveExclude, &QComboBox::activated, this, &TForm1::cbArchiveExcludeClick);
    connect(btnEditLists, &QPushButton::clicked, this, &TForm1::btnEditListsClick);
    connect(btnDifConfig, &QPushButton::clicked, this, &TForm1::btnDifConfigClick);
    // These run last, once every control pointer they may use has been set.
    laeufe_verbinden();
    befehle_verbinden();
}

void TForm1::hoehe_nach_inhalt() {
    // The pages' wrapped texts need more height with larger fonts than 475 pixels give; Qt
    // would squeeze their lines on top of each other. The window grows until every page fits
    // at the width it has (the stack lays out only the current page, so its width counts).
    // Called once the window is visible: a hidden window's tabs and splitter are laid out only
    // when it is shown.
    if (!isVisible())
        return;
    // At most 10 rounds are made. Each round grows the window by the largest shortfall and then
    // measures again; for example, if the current page is 300 pixels high and one page needs 340
    // at that width, the window grows by 40.
    for (int versuch = 0; versuch < 10; ++versuch) {
        // Activating the layout first applies the previous round's resize, so the current page's
        // width and height are up to date before they are measured.
        layout()->activate();
        const QWidget* aktuell = PageControl1->currentWidget();
        int fehlt = 0;
        for (int i = 0; i < PageControl1->count(); ++i) {
            const QLayout* seite = PageControl1->widget(i)->layout();
            // The larger of the minimum size and the height for the width counts, because wrapped
            // labels report their real need only through the second.
            const int noetig = qMax(seite->totalMinimumSize().height(),
                                    seite->totalHeightForWidth(aktuell->width()));
            // Every page is measured against the current page's size, since the stack lays out
            // only that page. fehlt starts at 0, so pages with room to spare never shrink the
            // window.
            fehlt = qMax(fehlt, noetig - aktuell->height());
        }
        if (fehlt <= 0)
            return;
        // Only the height changes; the width, and with it every page's wrapping, stays as it is.
        resize(width(), height() + fehlt);
    }
}

TForm1::~TForm1() {
    // The model watches the tree; it goes before the tree does.
    delete ItemTree;
    delete modell_;
}

// Auto-fill with a white Window colour paints the band white under any style. The fixed 65-pixel
// height holds the 48-pixel icon with its margins.
void TForm1::kopf_anlegen(QWidget* kopf) {
    kopf->setFixedHeight(65);
    kopf->setAutoFillBackground(true);
    QPalette farben = kopf->palette();
    farben.setColor(QPalette::Window, Qt::white);
    farben.setColor(QPalette::WindowText, Qt::black);
    kopf->setPalette(farben);

    auto* zeile = new QHBoxLayout(kopf);
    auto* symbol = benannt(new QLabel(kopf), "imgIcon");
    symbol->setPixmap(Bilder::symbol(Bilder::Symbol::Programm).pixmap(48, 48));
    zeile->addWidget(symbol);
    auto* name = benannt(new QLabel("QIB Archiver SE", kopf), "lbTitle");
    QFont schrift = name->font();
    schrift.setBold(true);
    // The title uses 1.6 times the default point size.
    schrift.setPointSizeF(schrift.pointSizeF() * 1.6);
    name->setFont(schrift);
    // Stretch 1 on the title pushes the logo to the right edge.
    zeile->addWidget(name, 1);

    // The window filters the logo's events; eventFilter turns a click on it into opening Webseite
    // in the desktop browser.
    imgLogo = benannt(new QLabel(kopf), "imgLogo");
    imgLogo->setPixmap(Bilder::symbol(Bilder::Symbol::Info).pixmap(40, 40));
    imgLogo->setCursor(Qt::PointingHandCursor);
    imgLogo->setToolTip(Webseite);
    imgLogo->installEventFilter(this);
    zeile->addWidget(imgLogo);
}

// A release of any mouse button over imgLogo opens the site. Every other event, and every other
// object, goes to QMainWindow.
bool TForm1::eventFilter(QObject* objekt, QEvent* ereignis) {
    if (objekt == imgLogo && ereignis->type() == QEvent::MouseButtonRelease) {
        QDesktopServices::openUrl(QUrl(Webseite));
        // Returning true consumes the release, so the label itself never sees it.
        return true;
    }
    return QMainWindow::eventFilter(objekt, ereignis);
}

QToolBar* TForm1::werkzeugleiste_anlegen() {
    // Below the header band, so it is part of the central column, not a main-window tool bar.
    auto* leiste = benannt(new QToolBar(this), "ToolBar1");
    leiste->setMovable(false);
    leiste->setIconSize(QSize(24, 24));
    // Creates an auto-raise button with an icon and a tooltip, adds it to the bar and returns it,
    // so that each call both fills a member and places the button.
    const auto werkzeug = [&](const char* name, Bilder::Symbol bild, const QString& hinweis) {
        auto* knopf = benannt(new QToolButton(leiste), name);
        knopf->setIcon(Bilder::symbol(bild));
        knopf->setToolTip(hinweis);
        knopf->setAutoRaise(true);
        leiste->addWidget(knopf);
        return knopf;
    };
    toolbArchive = werkzeug("toolbArchive", Bilder::Symbol::Archivieren, "Jetzt archivieren");
    ToolButton4 = werkzeug("ToolButton4", Bilder::Symbol::Herunterfahren,
                           "Nach archivieren herunterfahren oder neu starten");
    leiste->addSeparator();
    toolbAdd =
        werkzeug("toolbAdd", Bilder::Symbol::OrdnerHinzu, "Zu archivierenden Ordner hinzufügen");
    toolbDelete =
        werkzeug("toolbDelete", Bilder::Symbol::OrdnerWeg, "Zu archivierenden Ornder entfernen");
    leiste->addSeparator();
    toolbHelp = werkzeug("toolbHelp", Bilder::Symbol::Hilfe, "Hilfe anzeigen");
    leiste->addSeparator();
    ToolButton3 = werkzeug("ToolButton3", Bilder::Symbol::Info, "Infos über QIB Archiver anzeigen");
    leiste->addSeparator();
    ToolButton6 = werkzeug("ToolButton6", Bilder::Symbol::Beenden, "Beenden");

    // Of the tool buttons, only add, remove and quit are connected here. close() sends a normal
    // close event, so quitting takes the same path as the window's close button.
    connect(toolbAdd, &QToolButton::clicked, this, &TForm1::ordner_hinzufuegen);
    connect(toolbDelete, &QToolButton::clicked, this, &TForm1::ordner_entfernen);
    connect(ToolButton6, &QToolButton::clicked, this, &QWidget::close);
    return leiste;
}

void TForm1::baum_anlegen() {
    // The model reads baum_ with the node images and is a child of the window; the destructor
    // deletes it explicitly after the view.
    modell_ = new FolderTreeModel(baum_, Bilder::knotenbilder(), this);
    ItemTree = benannt(new QTreeView(this), "ItemTree");
    ItemTree->setModel(modell_);
    ItemTree->setHeaderHidden(true);
    ItemTree->setUniformRowHeights(true); // keeps layout cheap with very many nodes
    // No edit triggers: node names cannot be edited in place. Single selection keeps one current
    // node for the page and the menu to act on.
    ItemTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ItemTree->setSelectionMode(QAbstractItemView::SingleSelection);
    ItemTree->setContextMenuPolicy(Qt::CustomContextMenu);
    // The column is as wide as the longest visible name and does not stretch, so long paths bring
    // a horizontal scroll bar instead of being cut off.
    ItemTree->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    ItemTree->header()->setStretchLastSection(false);
    // The page follows the current index, whether it was changed by mouse, keyboard or code. An
    // index without a node, such as an invalid one, shows nothing.
    connect(ItemTree->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& aktuell) {
                if (FolderNode* knoten = modell_->knoten(aktuell))
                    ordner_anzeigen(knoten);
            });

    PopupTree = benannt(new QMenu(this), "PopupTree");
    // Adds an action with an icon and text to PopupTree, gives it an object name and returns it
    // for the member.
    const auto eintrag = [&](const char* name, Bilder::Symbol bild, const QString& text) {
        QAction* aktion = PopupTree->addAction(Bilder::symbol(bild), text);
        aktion->setObjectName(name);
        return aktion;
    };
    Hinzufgen1 = eintrag("Hinzufgen1", Bilder::Symbol::OrdnerHinzu, "Ordner hinzufügen");
    Entfernen1 = eintrag("Entfernen1", Bilder::Symbol::OrdnerWeg, "Ordner &Entfernen");
    Info1 = eintrag("Info1", Bilder::Symbol::Info, "Erweiterte &Info für Ordner");
    PopupTree->addSeparator()->setObjectName("N2");
    AlleuntergeordnetenOrdnernichtsichern1 =
        eintrag("AlleuntergeordnetenOrdnernichtsichern1", Bilder::Symbol::NichtSichern,
                "Alle untergeordneten Ordner nicht sichern");
    AlleuntergeordnetenOrdnererbenEinstellungen1 =
        eintrag("AlleuntergeordnetenOrdnererbenEinstellungen1", Bilder::Symbol::Erben,
                "Alle untergeordneten Ordner erben Einstellungen");
    // Adding and removing from the menu call the same slots as the tool buttons toolbAdd and
    // toolbDelete.
    connect(Hinzufgen1, &QAction::triggered, this, &TForm1::ordner_hinzufuegen);
    connect(Entfernen1, &QAction::triggered, this, &TForm1::ordner_entfernen);
    connect(AlleuntergeordnetenOrdnernichtsichern1, &QAction::triggered, this,
            &TForm1::unterordner_nicht_sichern);
    connect(AlleuntergeordnetenOrdnererbenEinstellungen1, &QAction::triggered, this,
            &TForm1::unterordner_erben);
    connect(ItemTree, &QWidget::customContextMenuRequested, this, [this](const QPoint& punkt) {
        // A right click selects the node under the mouse first; the menu acts on the selection.
        const QModelIndex index = ItemTree->indexAt(punkt);
        // A click on empty space leaves the current node as it is, and the menu then acts on it.
        if (index.isValid())
            ItemTree->setCurrentIndex(index);
        // The signal's point is in viewport coordinates, as indexAt expects, so it is mapped from
        // the viewport, not from the view, to place the menu under the mouse.
        PopupTree->popup(ItemTree->viewport()->mapToGlobal(punkt));
    });

    // Called for every entry of a folder search: events are processed at a rate a person
    // notices, not once per entry.
    baum_.NachrichtenVerarbeiten = [takt = Ereignistakt()]() mutable { takt.verarbeiten(); };
    // The tree passes nodes to the window's selection routine for insertions during its search.
    baum_.KnotenAuswaehlen = [this](FolderNode* knoten) {
        knoten_auswaehlen_bei_einfuegen(knoten);
    };
}

QWidget* TForm1::seite_ordner() {
    auto* seite = benannt(new QWidget, "tsFolderSettings");
    auto* spalte = new QVBoxLayout(seite);

    cbInheritSettings =
        benannt(new QCheckBox("Eigenschaften werden von übergeordnetem Verzeichnis geerbt", seite),
                "cbInheritSettings");
    spalte->addWidget(cbInheritSettings);

    // The rules group and the advanced group are children of this group, so disabling it disables
    // every control inside them as well.
    gbIndividualSettings =
        gruppe(" Individuelle Ordnereinstellungen ", seite, "gbIndividualSettings");
    auto* individuell = new QVBoxLayout(gbIndividualSettings);
    cbNewFolder = benannt(new QCheckBox("Es sollen neue Unterverzeichnisse berücksichtigt werden",
                                        gbIndividualSettings),
                          "cbNewFolder");
    cbNoArchive = benannt(new QCheckBox("Es soll keine Sicherung dieses Verzeichnisses stattfinden",
                                        gbIndividualSettings),
                          "cbNoArchive");
    individuell->addWidget(cbNewFolder);
    individuell->addWidget(cbNoArchive);

    gbArchiveRules = gruppe(" Sonderregelungen ", gbIndividualSettings, "gbArchiveRules");
    auto* regeln = new QGridLayout(gbArchiveRules);
    cbArchiveOnly =
        benannt(new QCheckBox("Es sollen nur diese Dateien gesichert werden", gbArchiveRules),
                "cbArchiveOnly");
    comboArchiveOnly = benannt(new QComboBox(gbArchiveRules), "comboArchiveOnly");
    cbArchiveExclude =
        benannt(new QCheckBox("Diese Dateien sollen nicht gesichert werden", gbArchiveRules),
                "cbArchiveExclude");
    comboArchiveExclude = benannt(new QComboBox(gbArchiveRules), "comboArchiveExclude");
    btnEditLists = knopf("btnEditLists", "Listen bearbeiten", gbArchiveRules);
    lbInfo =
        benannt(fliesstext("Ist keine Option gewählt werden alle Dateien gesichert. Siehe auch",
                           gbArchiveRules),
                "lbInfo");
    lbHelp = verweis("lbHelp", "Hilfe", "konfiguration_ordner_sonderregeln.htm", gbArchiveRules);
    regeln->addWidget(cbArchiveOnly, 0, 0);
    // Each combo spans columns 1 and 2 and takes the stretch of column 1; the help link and the
    // button share the row below it.
    regeln->addWidget(comboArchiveOnly, 0, 1, 1, 2);
    regeln->addWidget(cbArchiveExclude, 1, 0);
    regeln->addWidget(comboArchiveExclude, 1, 1, 1, 2);
    regeln->addWidget(lbInfo, 2, 0);
    regeln->addWidget(lbHelp, 2, 1);
    regeln->addWidget(btnEditLists, 2, 2);
    regeln->setColumnStretch(1, 1);
    individuell->addWidget(gbArchiveRules);

    gbAdvancedSettings =
        gruppe(" Weitere Einstellungen ", gbIndividualSettings, "gbAdvancedSettings");
    auto* weitere = new QHBoxLayout(gbAdvancedSettings);
    lbCompression = benannt(new QLabel("Kompressionsfaktor:", gbAdvancedSettings), "lbCompression");
    lbCompressionLow = benannt(new QLabel("Niedrig", gbAdvancedSettings), "lbCompressionLow");
    tbCompression = benannt(new QSlider(Qt::Horizontal, gbAdvancedSettings), "tbCompression");
    // Levels run from 0 to 9, and every step, page step and tick moves by exactly one level.
    tbCompression->setRange(0, 9);
    tbCompression->setTickInterval(1);
    tbCompression->setSingleStep(1);
    tbCompression->setPageStep(1);
    tbCompression->setTickPosition(QSlider::TicksBelow);
    // The value is set before the connect further down, so building the page does not call
    // tbCompressionChange.
    tbCompression->setValue(9);
    lbCompressionHigh = benannt(new QLabel("Hoch", gbAdvancedSettings), "lbCompressionHigh");
    weitere->addWidget(lbCompression);
    weitere->addWidget(lbCompressionLow);
    weitere->addWidget(tbCompression, 1);
    weitere->addWidget(lbCompressionHigh);
    individuell->addWidget(gbAdvancedSettings);

    spalte->addWidget(gbIndividualSettings);
    spalte->addStretch(1);

    // clicked, not toggled: setting a box from a record must not run its handler.
    connect(cbInheritSettings, &QCheckBox::clicked, this, &TForm1::cbInheritSettingsClick);
    connect(cbNewFolder, &QCheckBox::clicked, this, &TForm1::cbNewFolderClick);
    connect(cbNoArchive, &QCheckBox::clicked, this, &TForm1::cbNoArchiveClick);
    connect(cbArchiveOnly, &QCheckBox::clicked, this, &TForm1::cbArchiveOnlyClick);
    connect(cbArchiveExclude, &QCheckBox::clicked, this, &TForm1::cbArchiveExcludeClick);
    // Unlike the boxes' clicked, valueChanged also fires when code moves the slider.
    connect(tbCompression, &QSlider::valueChanged, this, &TForm1::tbCompressionChange);
    return seite;
}

QWidget* TForm1::seite_ziel() {
    auto* seite = benannt(new QWidget, "tsTarget");
    auto* spalte = new QVBoxLayout(seite);

    auto* pfad = gruppe(" Sicherungspfad ", seite);
    auto* pfadRaster = new QGridLayout(pfad);
    pfadRaster->addWidget(
        fliesstext("In diesem Pfad werden die einzelnen Sicherungsdateien für die Verzeichnisse "
                   "gespeichert. Siehe auch Hilfe.",
                   pfad),
        0, 0, 1, 3);
    Label6 = verweis("Label6", "Hilfe", "ziel_sicherungspfad.htm", pfad);
    pfadRaster->addWidget(Label6, 1, 0, 1, 3);
    pfadRaster->addWidget(new QLabel("Sicherungspfad", pfad), 2, 0);
    // The target path reaches zustand_ only through this field's textChanged connect in the
    // constructor.
    edTargetPath = pfadfeld("edTargetPath", pfad);
    pfadRaster->addWidget(edTargetPath, 2, 1);
    btnSelectTargetDir = knopf("btnSelectTargetDir", "...", pfad);
    pfadRaster->addWidget(btnSelectTargetDir, 2, 2);
    spalte->addWidget(pfad);

    auto* passwort = gruppe(" Passwort ", seite);
    auto* passwortSpalte = new QVBoxLayout(passwort);
    passwortSpalte->addWidget(
        fliesstext("Sie können ein Passwort festlegen, mit dem die Sicherungsdateien "
                   "verschlüsselt werden sollen.",
                   passwort));
    // The "&" makes Alt+Z the button's shortcut.
    btnPassword = knopf("btnPassword", "Nicht &zugewiesen", passwort);
    passwortSpalte->addWidget(btnPassword, 0, Qt::AlignLeft);
    spalte->addWidget(passwort);
    spalte->addStretch(1);
    return seite;
}

QWidget* TForm1::seite_optionen() {
    auto* seite = benannt(new QWidget, "tsOptions");
    auto* spalte = new QVBoxLayout(seite);

    auto* start = gruppe(" Startoptionen ", seite);
    auto* startRaster = new QGridLayout(start);
    startRaster->addWidget(
        fliesstext("Sie können auf dem Desktop eine Verknüpfung zum Archivieren und "
                   "anschließendem Herunterfahren des PCs anlegen.",
                   start),
        0, 0);
    Button1 = knopf("Button1", "Erstellen", start);
    startRaster->addWidget(Button1, 0, 1);
    startRaster->addWidget(
        fliesstext("Wenn Sie diese Option wählen wird bei jedem Windows-Start automatisch "
                   "archiviert. Siehe auch",
                   start),
        1, 0);
    Label20 = verweis("Label20", "Hilfe.", "optionen_start.htm", start);
    startRaster->addWidget(Label20, 1, 1);
    cbWindowsStart =
        benannt(new QCheckBox("Beim Windows-Start archivieren", start), "cbWindowsStart");
    startRaster->addWidget(cbWindowsStart, 2, 0, 1, 2);
    // Column 0 holds the wrapped texts and takes all spare width; the buttons and the link in
    // column 1 keep their own size.
    startRaster->setColumnStretch(0, 1);
    spalte->addWidget(start);

    // Creates a titled group with a wrapped text and a top-aligned button, writes the button into
    // the given member pointer and appends the group to the page.
    const auto textMitKnopf = [&](const QString& titel, const QString& text, QPushButton*& ziel,
                                  const char* name, const QString& beschriftung) {
        auto* box = gruppe(titel, seite);
        auto* zeile = new QHBoxLayout(box);
        zeile->addWidget(fliesstext(text, box), 1);
        ziel = knopf(name, beschriftung, box);
        zeile->addWidget(ziel, 0, Qt::AlignTop);
        spalte->addWidget(box);
    };
    textMitKnopf(" Aufräumen ",
                 "Wenn Dateien aus dem Sicherungsordner gelöscht werden, werden sie natürlich "
                 "nicht automatisch aus "
                 "den Sicherungsdateien entfernt. Dadurch können die Sicherungen mit der Zeit sehr "
                 "groß werden. "
                 "Hiermit werden alle überflüssigen Dateien gelöscht.",
                 Button2, "Button2", "Aufräumen");
    textMitKnopf(" Löschen ",
                 "Hiermit können Sie alle Sicherungsdateien löschen. Hilfreich, wenn diese Dateien "
                 "z.B. defekt sind.",
                 Button3, "Button3", "Löschen");

    // Read back from the disk after writing: a damaged archive shows at once, not at the
    // restore that needs it.
    auto* pruefen = gruppe(" Prüfen ", seite);
    cbVerifyArchives =
        benannt(new QCheckBox("Archive nach der Sicherung prüfen", pruefen), "cbVerifyArchives");
    (new QVBoxLayout(pruefen))->addWidget(cbVerifyArchives);
    spalte->addWidget(pruefen);
    spalte->addStretch(1);
    return seite;
}

QWidget* TForm1::seite_wiederherstellen() {
    auto* seite = benannt(new QWidget, "tsRestore");
    auto* spalte = new QVBoxLayout(seite);
    auto* box = gruppe(" Wiederherstellen ", seite);
    auto* raster = new QGridLayout(box);
    raster->addWidget(
        fliesstext(
            "Hier können Sie die gesicherten Verzeichnisse, z.B. nach einem Datenverlust, "
            "wiederherstellen. Alle Dateien im Sicherungsordner werden in den Basis-Zielordner "
            "wiederhergestellt.",
            box),
        0, 0, 1, 3);
    raster->addWidget(
        fliesstext("Tipp: Klicken Sie rechts auf ein Verzeichnis, um den Namen der zugehörigen "
                   "Sicherungsdatei zu erfahren.",
                   box),
        1, 0, 1, 3);
    raster->addWidget(fliesstext("Weitere Hinweise in der Hilfe.", box), 2, 0, 1, 3);
    Label15 = verweis("Label15", "Hilfe", "optionen_start.htm", box);
    raster->addWidget(Label15, 3, 0, 1, 3);
    raster->addWidget(new QLabel("Basispfad:", box), 4, 0);
    edExtractBase = pfadfeld("edExtractBase", box);
    raster->addWidget(edExtractBase, 4, 1);
    Button4 = knopf("Button4", "...", box);
    raster->addWidget(Button4, 4, 2);
    btnRestore = knopf("btnRestore", "&Wiederherstellen", box);
    // The button spans all three columns and sits at the right edge.
    raster->addWidget(btnRestore, 5, 0, 1, 3, Qt::AlignRight);
    spalte->addWidget(box);
    spalte->addStretch(1);
    return seite;
}

QWidget* TForm1::seite_erweitert() {
    auto* seite = benannt(new QWidget, "tsAdvanced");
    auto* spalte = new QVBoxLayout(seite);
    // The tight spacing, together with the small margins in eintrag, keeps the four groups within
    // the page's height.
    spalte->setSpacing(2);
    // Builds one group of an icon, a text column and a button. It returns the text column so that
    // a caller can add more below the text, as with Label16.
    const auto eintrag = [&](const QString& titel, Bilder::Symbol bild, const QString& text,
                             QPushButton*& ziel, const char* name, const QString& beschriftung) {
        auto* box = gruppe(titel, seite);
        auto* zeile = new QHBoxLayout(box);
        zeile->setContentsMargins(6, 2, 6, 2); // four groups share the page's height
        auto* symbol = new QLabel(box);
        symbol->setPixmap(Bilder::symbol(bild).pixmap(32, 32));
        zeile->addWidget(symbol, 0, Qt::AlignTop);
        auto* texte = new QVBoxLayout;
        texte->setSpacing(0);
        texte->addWidget(fliesstext(text, box));
        zeile->addLayout(texte, 1);
        ziel = knopf(name, beschriftung, box);
        zeile->addWidget(ziel, 0, Qt::AlignTop);
        spalte->addWidget(box);
        return texte;
    };
    // Label16 is created with seite as its parent, but adding it to the group's text column gives
    // it the group's widget as its parent.
    eintrag(" Andere Konfiguration ", Bilder::Symbol::Konfiguration,
            "Hier können Sie eine andere Konfigurationsdatei laden. Siehe auch Hilfe.",
            btnDifConfig, "btnDifConfig", "&Laden")
        ->addWidget(Label16 = verweis("Label16", "Hilfe", "erweitert_ops_usermanager.htm", seite));
    eintrag(
        " Konfigurationsassistent ", Bilder::Symbol::Assistent,
        "Hier können Sie den Konfigurationsassistenten für eine einfache Konfiguration starten.",
        Button5, "Button5", "&Starten");
    eintrag(" Automatische Hintergrundsicherung ", Bilder::Symbol::Hintergrund,
            "QIB Archiver kann so konfiguriert werden, dass automatisch in Intervallen im "
            "Hintergrund gesichert wird.",
            Button6, "Button6", "&Konfigurieren");
    eintrag(" Online Update ", Bilder::Symbol::Update,
            "QIB Archiver SE kann automatisch nach einem Update im Internet suchen.", Button8,
            "Button8", "&Öffnen");
    // The stretch gathers the spare height under the last group instead of spreading it between
    // them.
    spalte->addStretch(1);
    return seite;
}

} // namespace qib
