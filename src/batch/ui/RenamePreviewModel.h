#pragma once

// The rows of batch rename's preview list: "Original" and "Renamed" for
// each item in scope, read from the plan. A row whose item will keep its
// name shows the new name struck through in red, with the reason as its
// tooltip. User-interface thread.

#include "batch/RenamePattern.h"

#include <QAbstractTableModel>

#include <vector>

class RenamePreviewModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    void SetRows(std::vector<batch::RenameRow> rows);
    const std::vector<batch::RenameRow>& Rows() const { return m_rows; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    std::vector<batch::RenameRow> m_rows;
};
