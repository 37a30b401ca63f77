/*
 * Keeps the tree of folder nodes that the user backs up. Nodes are owned through vectors of
 * unique_ptr, and every insert, removal, rebuild and sort renumbers row_ so that it stays equal to
 * each node's position; the observer is told before and after every structural change. The
 * top-level node with the default caption supplies the template for new records and the settings
 * that inheriting folders resolve to, with ersatzStandard_ taking its place when there is none.
 * pfad_einfuegen and unterordner_einlesen grow the tree from a path or a disk scan: they create
 * path-only placeholders for intermediate folders and real records for chosen ones.
 * wirksame_einstellungen resolves inheritance by climbing through ancestors, and knotenbilder
 * picks a node's images from the result.
 */
#include "tree/FolderTree.h"

#include "platform/Dateisystem.h"

#include <QCollator>
#include <QHash>
#include <QLocale>
#include <QString>

#include <algorithm>

namespace qib {

namespace {

// The record a fresh default entry gets: the new-folder, default and inherit flags are set and
// every other field is zero, except the compression.
TFolderSettings neuer_standard() {
    TFolderSettings r = TFolderSettings::leer();
    r.NewFolder = 1;
    r.IsDefault = 1;
    r.InheritSettings = 1;
    // One more than the slider's top value; the zip engine gets it unchanged until the slider
    // writes back.
    r.Compression = 10;
    return r;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// FolderNode

int FolderNode::level() const {
    // Counts the ancestors; a top-level node has no parent and gets 0.
    int tiefe = 0;
    for (const FolderNode* p = parent_; p; p = p->parent_)
        ++tiefe;
    return tiefe;
}

// row_ is set to childCount before the push, which is exactly the index the child takes.
FolderNode* FolderNode::kind_anhaengen(std::unique_ptr<FolderNode> kind) {
    kind->parent_ = this;
    kind->row_ = childCount();
    children_.push_back(std::move(kind));
    return children_.back().get();
}

void FolderNode::zeilen_nummerieren(std::size_t ab) {
    for (std::size_t i = ab; i < children_.size(); ++i)
        children_[i]->row_ = int(i);
}

// ---------------------------------------------------------------------------------------------
// structure

FolderTree::FolderTree(const PathStyle& stil, const Dateisystem* dateisystem)
    : stil_(stil), dateisystem_(dateisystem ? *dateisystem : Dateisystem::echt()),
      ersatzStandard_(neuer_standard()) {}

FolderTree::~FolderTree() = default;

FolderNode* FolderTree::einfuegen(FolderNode* parent, std::size_t position,
                                  const QByteArray& caption) {
    auto& geschwister = parent ? parent->children_ : top_;
    // The observer gets the target row before the insert, so a Qt model can announce it.
    if (observer_)
        observer_->vor_einfuegen(parent, int(position));
    auto knoten = std::make_unique<FolderNode>(caption);
    knoten->parent_ = parent;
    FolderNode* neu = knoten.get();
    // Inserting shifts the later siblings, so every row from position on is renumbered. Inserting
    // at 1 into [a,b,c] moves b to row 2 and c to row 3.
    geschwister.insert(geschwister.begin() + std::ptrdiff_t(position), std::move(knoten));
    for (std::size_t i = position; i < geschwister.size(); ++i)
        geschwister[i]->row_ = int(i);
    if (observer_)
        observer_->nach_einfuegen();
    return neu;
}

FolderNode* FolderTree::knoten_anhaengen(FolderNode* parent, const QByteArray& caption) {
    // Appending means inserting at the current number of siblings.
    return einfuegen(parent, parent ? parent->children_.size() : top_.size(), caption);
}

FolderNode* FolderTree::knoten_voranstellen(const QByteArray& caption) {
    return einfuegen(nullptr, 0, caption);
}

// row_ is used as the vector index, so it must be current. Erasing the unique_ptr frees the node
// and its whole subtree, and node dangles afterwards. The observer is told while the node still
// exists.
void FolderTree::knoten_entfernen(FolderNode* node) {
    FolderNode* parent = node->parent_;
    auto& geschwister = parent ? parent->children_ : top_;
    const int row = node->row_;
    if (observer_)
        observer_->vor_entfernen(parent, row);
    geschwister.erase(geschwister.begin() + row);
    for (std::size_t i = std::size_t(row); i < geschwister.size(); ++i)
        geschwister[i]->row_ = int(i);
    if (observer_)
        observer_->nach_entfernen();
}

// Detached top-level nodes still have row 0 and may keep an old parent, so both are reset here.
// The move assignment frees the old nodes.
void FolderTree::ersetzen(std::vector<std::unique_ptr<FolderNode>> topLevel) {
    if (observer_)
        observer_->vor_neuaufbau();
    top_ = std::move(topLevel);
    for (std::size_t i = 0; i < top_.size(); ++i) {
        top_[i]->parent_ = nullptr;
        top_[i]->row_ = int(i);
    }
    if (observer_)
        observer_->nach_neuaufbau();
}

void FolderTree::leeren() {
    ersetzen({});
}

FolderNode* FolderTree::naechstes_geschwister(const FolderNode* node) const {
    const auto& geschwister = node->parent_ ? node->parent_->children_ : top_;
    const std::size_t naechste = std::size_t(node->row_) + 1;
    return naechste < geschwister.size() ? geschwister[naechste].get() : nullptr;
}

void FolderTree::alle_knoten(const std::function<void(FolderNode*)>& besuch) const {
    // Iterative, so that very deep trees cannot exhaust the stack.
    std::vector<FolderNode*> offen;
    // The nodes are pushed in reverse so the first one pops first, which gives preorder: for top
    // [A,B] where A has child A1, the visits are A, A1, B. A node's children are pushed only after
    // besuch has run on it, so besuch may reorder them; baum_sortieren relies on this.
    for (auto it = top_.rbegin(); it != top_.rend(); ++it)
        offen.push_back(it->get());
    while (!offen.empty()) {
        FolderNode* knoten = offen.back();
        offen.pop_back();
        besuch(knoten);
        for (auto it = knoten->children_.rbegin(); it != knoten->children_.rend(); ++it)
            offen.push_back(it->get());
    }
}

void FolderTree::geaendert(FolderNode* node) {
    if (observer_)
        observer_->geaendert(node);
}

// ---------------------------------------------------------------------------------------------
// the default entry and new records

FolderNode* FolderTree::standard_eintrag() const {
    // Only the top level is searched, and the first match wins.
    for (const auto& knoten : top_)
        if (knoten->hat_standard_caption())
            return knoten.get();
    return nullptr;
}

FolderNode* FolderTree::standard_anlegen() {
    FolderNode* knoten = knoten_voranstellen(StandardCaption);
    knoten->Daten = neuer_standard();
    // Images 2/2 are the pair knotenbilder gives the default caption.
    knoten->ImageIndex = 2;
    knoten->SelectedIndex = 2;
    return knoten;
}

void FolderTree::knotendaten_anlegen(FolderNode* node, bool echt, bool mitNeuerOrdner) {
    // The record is zeroed first, so nothing from an earlier record remains. When a path-only node
    // becomes real, this clears its PathOnly flag.
    node->Daten = TFolderSettings::leer();
    if (echt) {
        einstellungen_kopieren(node->Daten, mitNeuerOrdner);
    } else {
        // A placeholder that only carries the path: it is not archived and gets the path-only
        // images 3/4 that knotenbilder also picks.
        node->Daten.PathOnly = 1;
        node->Daten.NoArchive = 1;
        node->ImageIndex = 3;
        node->SelectedIndex = 4;
    }
    geaendert(node);
}

void FolderTree::einstellungen_kopieren(TFolderSettings& record, bool mitNeuerOrdner) const {
    const FolderNode* standard = standard_eintrag();
    // The template is the default entry's record, or the fallback record when there is no default
    // entry. Every field is set, so nothing of the record's earlier content survives.
    const TFolderSettings& vorlage = standard ? standard->Daten : ersatzStandard_;
    record.IsDefault = 0;
    record.InheritSettings = vorlage.InheritSettings;
    record.PathOnly = vorlage.PathOnly;
    record.NoArchive = vorlage.NoArchive;
    record.ArchiveOnly = vorlage.ArchiveOnly;
    record.ArchiveExclude = vorlage.ArchiveExclude;
    record.Compression = vorlage.Compression;
    record.ArchiveTag = vorlage.ArchiveTag;
    record.NewFolder = mitNeuerOrdner ? vorlage.NewFolder : 0;
}

// ---------------------------------------------------------------------------------------------
// inheritance

const TFolderSettings& FolderTree::wirksame_einstellungen(const FolderNode* node) const {
    const FolderNode* standard = standard_eintrag();
    const TFolderSettings& standardDaten = standard ? standard->Daten : ersatzStandard_;
    const TFolderSettings& eigen = node->Daten;
    // A node that does not inherit, or the default record itself, uses its own record.
    if (!eigen.InheritSettings || eigen.IsDefault)
        return eigen;
    for (const FolderNode* c = node; c; c = c->parent()) {
        if (c->Daten.PathOnly)
            return standardDaten;
        if (!c->Daten.InheritSettings)
            return c->Daten;
    }
    return standardDaten;
}

TFolderSettings& FolderTree::wirksame_einstellungen(FolderNode* node) {
    // The reference may be the default entry's record or ersatzStandard_, so writing through it
    // changes that record.
    return const_cast<TFolderSettings&>(
        std::as_const(*this).wirksame_einstellungen(std::as_const(node)));
}

bool FolderTree::neue_ordner_wirksam(const FolderNode* node) const {
    // Climbs through the ancestors and stops at the top or once the current node is path-only. The
    // result is false as soon as an ancestor's effective settings have NewFolder set.
    for (const FolderNode* c = node; c->parent() && !c->Daten.PathOnly;) {
        c = c->parent();
        if (wirksame_einstellungen(c).NewFolder)
            return false;
    }
    return true;
}

Knotenbilder FolderTree::knotenbilder(const FolderNode* node) const {
    // The order of the checks sets the priority: default caption, path-only, not archived, new
    // folder, normal.
    if (node->hat_standard_caption())
        return {2, 2};
    const TFolderSettings& e = wirksame_einstellungen(node);
    if (e.PathOnly)
        return {3, 4};
    if (e.NoArchive)
        return {7, 8};
    if (e.NewFolder && neue_ordner_wirksam(node))
        return {5, 6};
    return {0, 1};
}

// ---------------------------------------------------------------------------------------------
// adding folders

FolderNode* FolderTree::letztes_passendes_kind(FolderNode* node, const QByteArray& name) const {
    const auto& kinder = node->children_;
    // Searching from the end makes the last child with a matching name win, with matching done by
    // the PathStyle.
    for (auto it = kinder.rbegin(); it != kinder.rend(); ++it)
        if (stil_.gleicher_name((*it)->Caption, name))
            return it->get();
    return nullptr;
}

FolderNode* FolderTree::pfad_einfuegen(const QByteArray& pfad) {
    const char trenner = stil_.trenner();
    // With a backslash separator, "C:\Daten\Projekt" gives the root caption "C:\", which becomes a
    // path-only node if it is new. "Daten" then becomes a path-only child and "Projekt" a real
    // node.
    QByteArray p = pfad;
    if (stil_.ist_laufwerk_ohne_trenner(p))
        p.append(trenner);

    // The root: "C:\", "\\srv\" or, in the POSIX style, "/".
    const bool netzwerk = stil_.ist_netzwerkpfad(p);
    if (netzwerk)
        p = p.mid(2);
    const qsizetype rootEnde = p.indexOf(trenner);
    const QByteArray rootText = rootEnde < 0 ? p : p.left(rootEnde + 1);
    const QByteArray rootCaption = netzwerk ? "\\\\" + rootText : rootText;

    FolderNode* aktuell = nullptr;
    for (const auto& knoten : top_)
        if (stil_.gleicher_name(knoten->Caption, rootCaption)) {
            aktuell = knoten.get();
            break;
        }
    if (!aktuell) {
        aktuell = knoten_voranstellen(rootCaption);
        // A chosen drive root is a folder of its own; network roots only hold a path.
        knotendaten_anlegen(aktuell, p.endsWith(trenner) && !netzwerk, true);
    }

    // Without any separator the whole path is the root, and nothing is left.
    QByteArray rest = rootEnde < 0 ? QByteArray() : p.mid(rootEnde + 1);
    for (qsizetype ende = rest.indexOf(trenner); ende >= 0; ende = rest.indexOf(trenner)) {
        const QByteArray name = rest.left(ende);
        rest = rest.mid(ende + 1);
        if (name.isEmpty())
            continue; // a doubled separator names no folder
        FolderNode* kind = letztes_passendes_kind(aktuell, name);
        if (!kind) {
            kind = knoten_anhaengen(aktuell, name);
            knotendaten_anlegen(kind, false, false);
        }
        aktuell = kind;
    }

    // An existing real node keeps its record; only a path-only one is upgraded.
    if (FolderNode* kind = letztes_passendes_kind(aktuell, rest)) {
        if (kind->Daten.PathOnly)
            knotendaten_anlegen(kind, true, true);
        aktuell = kind;
    } else if (!rest.isEmpty()) {
        aktuell = knoten_anhaengen(aktuell, rest);
        knotendaten_anlegen(aktuell, true, true);
    } else {
        // The path ended with a separator (a drive root): the node gets fresh defaults.
        knotendaten_anlegen(aktuell, true, true);
    }

    if (KnotenAuswaehlen)
        KnotenAuswaehlen(aktuell);
    return aktuell;
}

void FolderTree::unterordner_einlesen(const QByteArray& ordner, FolderNode* node,
                                      const QByteArray& ausgenommen) {
    // The names are collected before descending, so that only one folder is open at a time.
    std::vector<QByteArray> unterordner;
    // The recursion goes as deep as the folders on disk.
    dateisystem_.eintraege_lesen(ordner, [&](const Verzeichniseintrag& eintrag) {
        if (NachrichtenVerarbeiten)
            NachrichtenVerarbeiten();
        // A symbolic link to a folder is neither added nor followed: it could lead back up the
        // tree and never end.
        if (eintrag.Ordner && !eintrag.Verknuepfung)
            unterordner.push_back(eintrag.Name);
    });
    // The children known before the scan, by name; with several matches the last one counts.
    // (A folder lists each name once, so children added below need no entry.)
    QHash<QByteArray, FolderNode*> bekannt;
    bekannt.reserve(node->childCount());
    for (const auto& kind : node->children_)
        bekannt.insert(stil_.vergleichsschluessel(kind->Caption), kind.get());
    for (const QByteArray& name : unterordner) {
        const QByteArray pfad = stil_.verbinden(ordner, name);
        // Skipping the excluded folder here also skips everything below it, since it is never
        // descended into.
        if (stil_.liegt_in(pfad, ausgenommen))
            continue;
        FolderNode* kind = bekannt.value(stil_.vergleichsschluessel(name));
        // A new subfolder gets a real record without the new-folder flag. An existing real node
        // keeps its record but is still scanned.
        if (!kind) {
            kind = knoten_anhaengen(node, name);
            knotendaten_anlegen(kind, true, false);
        } else if (kind->Daten.PathOnly) {
            knotendaten_anlegen(kind, true, false);
        }
        unterordner_einlesen(pfad, kind, ausgenommen);
    }
}

void FolderTree::baum_sortieren() {
    // The user's locale; the plain "C" locale would order by code points, so it falls back to the
    // language-neutral order, where Ä sorts with A.
    QLocale ort;
    if (ort.language() == QLocale::C)
        ort = QLocale(QLocale::English, QLocale::UnitedStates);
    QCollator collator(ort);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Without numeric mode digits compare one at a time, so "Ordner10" sorts before "Ordner2".
    collator.setNumericMode(false);

    struct Eintrag {
        bool standard;
        QCollatorSortKey schluessel;
        std::unique_ptr<FolderNode> knoten;
    };
    // The nodes move into entries whose sort keys are computed once, are sorted there and move
    // back; then the rows are renumbered. A level with fewer than two nodes is left as it is.
    const auto sortieren = [&](std::vector<std::unique_ptr<FolderNode>>& geschwister) {
        if (geschwister.size() < 2)
            return;
        std::vector<Eintrag> eintraege;
        eintraege.reserve(geschwister.size());
        for (auto& knoten : geschwister) {
            const bool standard = knoten->hat_standard_caption();
            QCollatorSortKey schluessel = collator.sortKey(QString::fromUtf8(knoten->Caption));
            eintraege.push_back({standard, std::move(schluessel), std::move(knoten)});
        }
        std::stable_sort(eintraege.begin(), eintraege.end(),
                         [](const Eintrag& a, const Eintrag& b) {
                             // A node with the default caption sorts after all others. The stable
                             // sort keeps captions that compare equal in their old order.
                             if (a.standard != b.standard)
                                 return b.standard;
                             return a.schluessel.compare(b.schluessel) < 0;
                         });
        for (std::size_t i = 0; i < eintraege.size(); ++i) {
            geschwister[i] = std::move(eintraege[i].knoten);
            geschwister[i]->row_ = int(i);
        }
    };

    // The observer is told once around the whole sort. Node pointers stay valid because only the
    // unique_ptrs move.
    if (observer_)
        observer_->vor_umordnen();
    sortieren(top_);
    alle_knoten([&](FolderNode* knoten) { sortieren(knoten->children_); });
    if (observer_)
        observer_->nach_umordnen();
}

// ---------------------------------------------------------------------------------------------
// subtree commands

void FolderTree::nachfahren_aendern(FolderNode* node,
                                    const std::function<void(TFolderSettings&)>& aendern) {
    // Does nothing when the node's own record is path-only. Otherwise the node stops inheriting so
    // that its own record becomes the source, and every descendant except the path-only ones is
    // changed. Path-only nodes are still walked through.
    if (node->Daten.PathOnly)
        return;
    node->Daten.InheritSettings = 0;
    std::vector<FolderNode*> offen{node};
    while (!offen.empty()) {
        FolderNode* knoten = offen.back();
        offen.pop_back();
        for (const auto& kind : knoten->children_) {
            if (!kind->Daten.PathOnly)
                aendern(kind->Daten);
            offen.push_back(kind.get());
        }
    }
    // Null tells the observer that any node may have changed.
    geaendert(nullptr);
}

void FolderTree::alle_unterordner_nicht_sichern(FolderNode* node) {
    nachfahren_aendern(node, [](TFolderSettings& d) {
        d.InheritSettings = 0;
        d.NoArchive = 1;
    });
}

void FolderTree::alle_unterordner_erben(FolderNode* node) {
    // Since the node itself no longer inherits, its descendants now resolve to its record, unless
    // a path-only node lies between them.
    nachfahren_aendern(node, [](TFolderSettings& d) { d.InheritSettings = 1; });
}

} // namespace qib
