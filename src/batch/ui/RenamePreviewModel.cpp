/*
 * Table model behind the rename preview. SetRows replaces the whole row list inside a model reset,
 * and views then read each row through data: the present name in column 0 and the planned name in
 * column 1. Rows whose state is NameTaken or TooLong are styled only in column 1, but their
 * tooltip shows on both columns.
 */
#include "batch/ui/RenamePreviewModel.h"

#include "batch/Strings.h"

#include <QColor>
#include <QFont>

namespace {

// These two states mean the item keeps its present name; every other state counts as renamed.
bool KeepsItsName(const batch::RenameRow& row) {
    return row.state == batch::RowState::NameTaken || row.state == batch::RowState::TooLong;
}

} // namespace

void RenamePreviewModel::SetRows(std::vector<batch::RenameRow> rows) {
    // A reset makes attached views drop all their indexes and ask for the counts again, which
    // replacing the whole list requires.
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

int RenamePreviewModel::rowCount(const QModelIndex& parent) const {
    // A flat table: a valid parent means a child index, and children get no rows, so no tree
    // appears.
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int RenamePreviewModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 2;
}

QVariant RenamePreviewModel::data(const QModelIndex& index, int role) const {
    // Rejects invalid indexes and rows past the current list.
    if (!index.isValid() || index.row() >= rowCount()) {
        return {};
    }
    const batch::RenameRow& row = m_rows[static_cast<std::size_t>(index.row())];
    const bool renamed = index.column() == 1;
    switch (role) {
    case Qt::DisplayRole:
        return QString::fromStdString(renamed ? row.to : row.from);
    case Qt::ForegroundRole:
        if (renamed && KeepsItsName(row)) {
            return QColor(0xB0, 0x1E, 0x1E);
        }
        return {};
    case Qt::FontRole:
        if (renamed && KeepsItsName(row)) {
            QFont font;
            font.setStrikeOut(true);
            return font;
        }
        return {};
    case Qt::ToolTipRole:
        if (row.state == batch::RowState::NameTaken) {
            return QString::fromUtf8(batch::kNameTakenTip);
        }
        if (row.state == batch::RowState::TooLong) {
            return QString::fromUtf8(batch::kNameTooLongTip);
        }
        return {};
    default:
        return {};
    }
}

QVariant RenamePreviewModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) {
        return {};
    }
    return QString::fromUtf8(section == 0 ? batch::kOriginalColumn : batch::kRenamedColumn);
}
