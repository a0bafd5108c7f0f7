#pragma once

// The albums as Qt's view reads them: one row per album, the name as the
// text, the publishing mark as the icon, the description as the tooltip.
// User-interface thread.

#include "ui/AlbumTreeModel.h"

#include <QAbstractItemModel>
#include <QIcon>

class CCatalog;

namespace ui {

class AlbumItemModel : public QAbstractItemModel {
public:
    explicit AlbumItemModel(AlbumTreeModel& albums);

    // Reads every album again (a model reset).
    void Reload(CCatalog& catalog);
    AlbumNode* Node(const QModelIndex& index) const;
    QModelIndex IndexOf(const AlbumNode* node) const;
    // The album's record changed (its name or its mark).
    void Changed(const AlbumNode* node);

    QModelIndex index(int row, int column, const QModelIndex& parent) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent) const override;
    int columnCount(const QModelIndex&) const override { return 1; }
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    AlbumTreeModel& m_albums;
    QIcon m_icons[3];
};

} // namespace ui
