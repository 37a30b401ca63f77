/*
 * Presents FolderTree's nodes to Qt views without copying them: each model index carries a pointer
 * to its FolderNode, and a node's row and parent come from the node itself. The constructor
 * registers the model as the tree's observer, so every insert, removal, reordering or rebuild in
 * the tree reaches the views through the matching begin/end notifications. A reordering is
 * bracketed by vor_umordnen and nach_umordnen, which share the saved persistent indexes and their
 * nodes. Icons are built lazily, one per pair of normal and selected image, and cached in
 * symbole_.
 */
#include "tree/FolderTreeModel.h"

namespace qib {

FolderTreeModel::FolderTreeModel(FolderTree& baum, std::array<QPixmap, 9> bilder, QObject* parent)
    : QAbstractItemModel(parent), baum_(baum), bilder_(std::move(bilder)) {
    baum_.setObserver(this);
}

FolderTreeModel::~FolderTreeModel() {
    // Detaching here keeps the tree from calling back into a model that no longer exists.
    baum_.setObserver(nullptr);
}

FolderNode* FolderTreeModel::knoten(const QModelIndex& index) const {
    // Every index this model creates stores its FolderNode as the internal pointer, so the cast
    // recovers the node; an invalid index stands for the root and gives null.
    return index.isValid() ? static_cast<FolderNode*>(index.internalPointer()) : nullptr;
}

QModelIndex FolderTreeModel::index_von(const FolderNode* knoten) const {
    // A null node gives the invalid index, which Qt reads as the root, so parent() of a top-level
    // node, whose parent() is null, comes out as the root.
    return knoten ? createIndex(knoten->row(), 0, const_cast<FolderNode*>(knoten)) : QModelIndex();
}

QModelIndex FolderTreeModel::index(int row, int column, const QModelIndex& parent) const {
    // Checking against rowCount first keeps both child(row) and topLevel()[row] below in range.
    if (column != 0 || row < 0 || row >= rowCount(parent))
        return {};
    const FolderNode* eltern = knoten(parent);
    FolderNode* kind = eltern ? eltern->child(row) : baum_.topLevel()[std::size_t(row)].get();
    return createIndex(row, 0, kind);
}

QModelIndex FolderTreeModel::parent(const QModelIndex& child) const {
    const FolderNode* k = knoten(child);
    return k ? index_von(k->parent()) : QModelIndex();
}

int FolderTreeModel::rowCount(const QModelIndex& parent) const {
    // Only column 0 carries children; an index in any other column has none.
    if (parent.column() > 0)
        return 0;
    const FolderNode* k = knoten(parent);
    return k ? k->childCount() : baum_.topLevelCount();
}

int FolderTreeModel::columnCount(const QModelIndex&) const {
    return 1;
}

bool FolderTreeModel::hasChildren(const QModelIndex& parent) const {
    return rowCount(parent) > 0;
}

QIcon FolderTreeModel::symbol(int normal, int ausgewaehlt) const {
    // The cache has 9 × 9 slots, so both image numbers must lie from 0 to 8; normal 2 with
    // selected 5 uses slot 2 × 9 + 5 = 23.
    QIcon& icon = symbole_[std::size_t(normal * 9 + ausgewaehlt)];
    // Only an empty slot gets its pixmaps, so each pair is built once and reused on every later
    // paint.
    if (icon.isNull()) {
        icon.addPixmap(bilder_[std::size_t(normal)], QIcon::Normal);
        icon.addPixmap(bilder_[std::size_t(ausgewaehlt)], QIcon::Selected);
    }
    return icon;
}

QVariant FolderTreeModel::data(const QModelIndex& index, int role) const {
    FolderNode* k = knoten(index);
    if (!k)
        return {};
    switch (role) {
    case Qt::DisplayRole:
    // The whole name also as a tip, for deep folders whose captions run past the tree's edge.
    case Qt::ToolTipRole:
        // Display only: a name that is not UTF-8 shows with replacement characters, its bytes stay.
        return QString::fromUtf8(k->Caption);
    case Qt::DecorationRole: {
        // The images are worked out anew on each request so that they follow the current settings;
        // writing them back leaves the node with the images it was last shown with, which
        // TTreeViewEx saves.
        const Knotenbilder b = baum_.knotenbilder(k);
        k->ImageIndex = b.Normal;
        k->SelectedIndex = b.Ausgewaehlt;
        return symbol(b.Normal, b.Ausgewaehlt);
    }
    default:
        return {};
    }
}

void FolderTreeModel::vor_einfuegen(FolderNode* parent, int row) {
    beginInsertRows(index_von(parent), row, row);
}

void FolderTreeModel::nach_einfuegen() {
    endInsertRows();
}

void FolderTreeModel::vor_entfernen(FolderNode* parent, int row) {
    beginRemoveRows(index_von(parent), row, row);
}

void FolderTreeModel::nach_entfernen() {
    endRemoveRows();
}

void FolderTreeModel::vor_umordnen() {
    emit layoutAboutToBeChanged();
    // Nodes stay where they are in memory; only rows change. Remember which node each
    // persistent index (selection, expanded nodes) stood for.
    umordnenVorher_ = persistentIndexList();
    // The nodes are saved alongside the indexes because only the node pointers survive the
    // reordering.
    umordnenKnoten_.clear();
    for (const QModelIndex& i : umordnenVorher_)
        umordnenKnoten_.push_back(knoten(i));
}

void FolderTreeModel::nach_umordnen() {
    QModelIndexList nachher;
    nachher.reserve(umordnenVorher_.size());
    // index_von asks each node for its row after the move, so every saved index is paired with the
    // node's new position.
    for (FolderNode* k : umordnenKnoten_)
        nachher.append(index_von(k));
    changePersistentIndexList(umordnenVorher_, nachher);
    umordnenVorher_.clear();
    umordnenKnoten_.clear();
    emit layoutChanged();
}

void FolderTreeModel::vor_neuaufbau() {
    beginResetModel();
}

void FolderTreeModel::nach_neuaufbau() {
    endResetModel();
}

// A null node means the whole tree may look different; with 3 top-level nodes the range runs from
// row 0 to row 2.
void FolderTreeModel::geaendert(FolderNode* node) {
    if (node) {
        const QModelIndex i = index_von(node);
        emit dataChanged(i, i);
    } else if (baum_.topLevelCount() > 0) {
        // A range makes the views repaint everything they show.
        emit dataChanged(index(0, 0), index(baum_.topLevelCount() - 1, 0));
    }
}

} // namespace qib
