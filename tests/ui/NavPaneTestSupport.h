#pragma once

// Helpers for the navigation pane's widget tests: drops sent to a view as
// the window system would send them, items found by their text, a folder
// listed in the frame so its pictures are in the catalogue.

#include "ui/MainFrame.h"

#include "widgets/FileDropData.h"
#include "widgets/FileListModel.h"

#include "FrameTestSupport.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QTreeView>

#include <memory>
#include <string>
#include <vector>

namespace navtest {

// Enters, moves over and drops at `point` of `target` (a view's viewport or
// a plain window); the action taken, or IgnoreAction when refused.
inline Qt::DropAction DropAt(QWidget* target, const QPoint& point, const QMimeData* data,
                             Qt::DropActions actions,
                             Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QDragEnterEvent enter(point, actions, data, Qt::LeftButton, modifiers);
    QApplication::sendEvent(target, &enter);
    if (!enter.isAccepted()) {
        return Qt::IgnoreAction;
    }
    QDragMoveEvent move(point, actions, data, Qt::LeftButton, modifiers);
    QApplication::sendEvent(target, &move);
    if (!move.isAccepted()) {
        QDragLeaveEvent leave;
        QApplication::sendEvent(target, &leave);
        return Qt::IgnoreAction;
    }
    QDropEvent drop(QPointF(point), actions, data, Qt::LeftButton, modifiers);
    QApplication::sendEvent(target, &drop);
    return drop.isAccepted() ? drop.dropAction() : Qt::IgnoreAction;
}

// Drops on an item of a view, at its text.
inline Qt::DropAction DropOnItem(QAbstractItemView* view, const QModelIndex& index,
                                 const QMimeData* data, Qt::DropActions actions,
                                 Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    if (auto* tree = qobject_cast<QTreeView*>(view)) {
        for (QModelIndex up = index.parent(); up.isValid(); up = up.parent()) {
            tree->expand(up);
        }
    }
    const QRect row = view->visualRect(index);
    return DropAt(view->viewport(), QPoint(row.left() + 40, row.center().y()), data, actions,
                  modifiers);
}

// Files as the program's own file list offers them.
inline std::unique_ptr<QMimeData> ListFiles(const std::vector<std::string>& paths) {
    return std::unique_ptr<QMimeData>(widgets::MakeFileMimeData(paths));
}

// The first item below `parent` (all levels, top down) whose text is `text`.
inline QModelIndex FindItem(const QAbstractItemModel* model, const QString& text,
                            const QModelIndex& parent = {}) {
    for (int row = 0; row < model->rowCount(parent); ++row) {
        const QModelIndex index = model->index(row, 0, parent);
        if (index.data().toString() == text) {
            return index;
        }
        const QModelIndex below = FindItem(model, text, index);
        if (below.isValid()) {
            return below;
        }
    }
    return {};
}

inline std::vector<std::string> ChildTexts(const QAbstractItemModel* model,
                                           const QModelIndex& parent) {
    std::vector<std::string> texts;
    for (int row = 0; row < model->rowCount(parent); ++row) {
        texts.push_back(model->index(row, 0, parent).data().toString().toStdString());
    }
    return texts;
}

// Lists a folder in the frame and waits for it, so its files are objects
// with catalogue rows (pictures with isimage set).
inline bool ListFolder(ui::CMainFrame& frame, const std::string& folder, int rows) {
    frame.BrowseToFolder(folder, true);
    return FrameFixture::PumpUntil(
        [&] { return !frame.IsListingBusy() && frame.FileListModel().rowCount() == rows; });
}

} // namespace navtest
