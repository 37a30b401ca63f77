#pragma once

#include "tree/FolderTree.h"

#include <QAbstractItemModel>
#include <QIcon>

#include <array>

namespace qib {

// The folder tree as a Qt item model, straight over FolderTree's nodes (no copies), so that a
// tree view stays light with 100,000 nodes: the view asks only for the rows it shows. The node
// images follow the settings on every paint, and the node keeps the indexes it was last shown with.
class FolderTreeModel final : public QAbstractItemModel, private FolderTreeObserver {
    Q_OBJECT
public:
    // bilder: the node images 0 to 8.
    FolderTreeModel(FolderTree& baum, std::array<QPixmap, 9> bilder, QObject* parent = nullptr);
    ~FolderTreeModel() override;
    FolderTreeModel(const FolderTreeModel&) = delete;
    FolderTreeModel& operator=(const FolderTreeModel&) = delete;

    FolderNode* knoten(const QModelIndex& index) const;
    QModelIndex index_von(const FolderNode* knoten) const;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    bool hasChildren(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    void vor_einfuegen(FolderNode* parent, int row) override;
    void nach_einfuegen() override;
    void vor_entfernen(FolderNode* parent, int row) override;
    void nach_entfernen() override;
    void vor_umordnen() override;
    void nach_umordnen() override;
    void vor_neuaufbau() override;
    void nach_neuaufbau() override;
    void geaendert(FolderNode* node) override;

    FolderTree& baum_;
    // One icon per image pair, with the selected image as the icon's Selected mode.
    QIcon symbol(int normal, int ausgewaehlt) const;
    std::array<QPixmap, 9> bilder_;
    mutable std::array<QIcon, 9 * 9> symbole_;
    QModelIndexList umordnenVorher_;
    std::vector<FolderNode*> umordnenKnoten_;
};

} // namespace qib
