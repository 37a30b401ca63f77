#pragma once

// The folder tree: what the user backs up, one node per folder, each owning its settings record.
//
// How to use it:
// - FolderTree owns the top-level nodes (topLevel()); every FolderNode owns its children in order.
//   Walk it with node->parent(), node->children(), node->row(), node->level(); the full path of a
//   node is its ancestors' captions from the top-level node down (ordnerpfad builds it).
// - Change the structure only through FolderTree (knoten_anhaengen, knoten_voranstellen,
//   knoten_entfernen, ersetzen, leeren, baum_sortieren), so that a view that watches the tree
//   (FolderTreeObserver) follows every change. The record (node->Daten) and the image indexes may
//   be written directly; call FolderTree::geaendert(node) afterwards when a view should repaint.
// - To replace the whole tree (loading a settings file), build detached nodes with
//   std::make_unique<FolderNode>(caption), fill Daten and the image indexes, add children with
//   FolderNode::kind_anhaengen, and hand the top-level nodes to FolderTree::ersetzen.
// - Settings that apply to a node: wirksame_einstellungen(node). Only ArchiveTag is always taken
// from
//   the node's own record.
// - Captions and paths are byte strings (UTF-8 here, raw bytes for names that are not UTF-8); the
//   PathStyle given at construction decides the separator, the roots and how names are matched.

#include "platform/PathStyle.h"
#include "tree/FolderSettings.h"

#include <QByteArray>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace qib {

class Dateisystem;

// The caption of the default entry, compared exactly (case-sensitive).
inline constexpr char StandardCaption[] = "Standardeinstellungen";

class FolderNode {
public:
    explicit FolderNode(QByteArray caption) : Caption(std::move(caption)) {}
    FolderNode(const FolderNode&) = delete;
    FolderNode& operator=(const FolderNode&) = delete;

    QByteArray Caption;
    TFolderSettings Daten = TFolderSettings::leer(); // the node's own record, freed with the node
    // Image indexes as the settings file stores them; the view keeps them up to date
    // (knotenbilder).
    int ImageIndex = 0;
    int SelectedIndex = 0;
    int StateIndex = -1; // never set by this program

    FolderNode* parent() const { return parent_; }
    const std::vector<std::unique_ptr<FolderNode>>& children() const { return children_; }
    int childCount() const { return int(children_.size()); }
    FolderNode* child(int row) const { return children_[std::size_t(row)].get(); }
    // Position among the siblings (or among the top-level nodes).
    int row() const { return row_; }
    // 0 for a top-level node, 1 for its children, and so on.
    int level() const;
    // Commands that must leave the default entry alone compare the caption exactly, at any level.
    bool hat_standard_caption() const { return Caption == StandardCaption; }

    // Appends a child as the last one. Only for nodes that are not yet in a FolderTree (building a
    // tree to load); inside a tree use FolderTree::knoten_anhaengen so that views follow.
    FolderNode* kind_anhaengen(std::unique_ptr<FolderNode> kind);

private:
    friend class FolderTree;
    void zeilen_nummerieren(std::size_t ab);

    FolderNode* parent_ = nullptr;
    int row_ = 0;
    std::vector<std::unique_ptr<FolderNode>> children_;
};

// Told about every structural change, before and after, as Qt's item models need it.
class FolderTreeObserver {
public:
    virtual ~FolderTreeObserver() = default;
    virtual void vor_einfuegen(FolderNode* parent, int row) = 0; // parent null: top level
    virtual void nach_einfuegen() = 0;
    virtual void vor_entfernen(FolderNode* parent, int row) = 0;
    virtual void nach_entfernen() = 0;
    virtual void vor_umordnen() = 0; // order of siblings changes (sorting)
    virtual void nach_umordnen() = 0;
    virtual void vor_neuaufbau() = 0; // the whole tree is replaced
    virtual void nach_neuaufbau() = 0;
    virtual void geaendert(FolderNode* node) = 0; // record or images changed; null: any node
};

// Normal and selected image index of a node (0 to 8).
struct Knotenbilder {
    int Normal;
    int Ausgewaehlt;
    friend bool operator==(const Knotenbilder&, const Knotenbilder&) = default;
};

class FolderTree {
public:
    explicit FolderTree(const PathStyle& stil = PathStyle::dieses_system(),
                        const Dateisystem* dateisystem = nullptr);
    ~FolderTree();
    FolderTree(const FolderTree&) = delete;
    FolderTree& operator=(const FolderTree&) = delete;

    const PathStyle& stil() const { return stil_; }
    const Dateisystem& dateisystem() const { return dateisystem_; }

    // --- structure ---
    const std::vector<std::unique_ptr<FolderNode>>& topLevel() const { return top_; }
    int topLevelCount() const { return int(top_.size()); }
    bool isEmpty() const { return top_.empty(); }
    // Appends a new node with a zero-filled record as the last child of parent (null: last
    // top-level node).
    FolderNode* knoten_anhaengen(FolderNode* parent, const QByteArray& caption);
    // Inserts a new node as the first top-level node.
    FolderNode* knoten_voranstellen(const QByteArray& caption);
    // Deletes the node with its whole subtree and their records.
    void knoten_entfernen(FolderNode* node);
    // Replaces the whole tree (loading a settings file); the old nodes are freed.
    void ersetzen(std::vector<std::unique_ptr<FolderNode>> topLevel);
    void leeren();
    // The sibling after the node (top-level nodes included), or null for the last one.
    FolderNode* naechstes_geschwister(const FolderNode* node) const;
    // Calls besuch for every node, depth-first, parents before children, in tree order.
    void alle_knoten(const std::function<void(FolderNode*)>& besuch) const;
    void setObserver(FolderTreeObserver* observer) { observer_ = observer; }
    // Tells the observer that node's record or images changed.
    void geaendert(FolderNode* node);

    // --- hooks for the window ---
    // Called for every directory entry during a scan, so that the window can process pending
    // events.
    std::function<void()> NachrichtenVerarbeiten;
    // Called by pfad_einfuegen with the resulting node, so that the window can select it.
    std::function<void(FolderNode*)> KnotenAuswaehlen;

    // --- the default entry and new records ---
    FolderNode* standard_eintrag() const;
    // Inserts the default entry as the first top-level node (used when a configuration is created).
    FolderNode* standard_anlegen();
    void knotendaten_anlegen(FolderNode* node, bool echt, bool mitNeuerOrdner);
    void einstellungen_kopieren(TFolderSettings& record, bool mitNeuerOrdner) const;

    // --- inheritance ---
    TFolderSettings& wirksame_einstellungen(FolderNode* node);
    const TFolderSettings& wirksame_einstellungen(const FolderNode* node) const;
    bool neue_ordner_wirksam(const FolderNode* node) const;
    Knotenbilder knotenbilder(const FolderNode* node) const;

    // --- adding folders ---
    FolderNode* pfad_einfuegen(const QByteArray& pfad);
    // Adds the subfolders found on disk below ordner under node. The folder ausgenommen (the
    // target folder) is left out with everything below it: it is never backed up.
    void unterordner_einlesen(const QByteArray& ordner, FolderNode* node,
                              const QByteArray& ausgenommen = {});
    // Sorts every level: captions ignoring case in the locale's order, "Standardeinstellungen"
    // last.
    void baum_sortieren();

    // --- the popup menu's subtree commands (only for a node whose own record is not path-only) ---
    void alle_unterordner_nicht_sichern(FolderNode* node);
    void alle_unterordner_erben(FolderNode* node);

private:
    FolderNode* einfuegen(FolderNode* parent, std::size_t position, const QByteArray& caption);
    FolderNode* letztes_passendes_kind(FolderNode* node, const QByteArray& name) const;
    void nachfahren_aendern(FolderNode* node, const std::function<void(TFolderSettings&)>& aendern);

    const PathStyle& stil_;
    const Dateisystem& dateisystem_;
    FolderTreeObserver* observer_ = nullptr;
    std::vector<std::unique_ptr<FolderNode>> top_;
    // What inheriting folders resolve to while the tree has no default entry (only a damaged or
    // hand-made settings file lacks one): the record standard_anlegen would create.
    TFolderSettings ersatzStandard_;
};

} // namespace qib
