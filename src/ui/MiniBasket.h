#pragma once

// CMiniBasket: the "Mini-Basket" section of the navigation pane (id 1225,
// "MiniBasket"). The user collects files from several folders and albums
// here, by dragging them from the file list or with the list's commands;
// the basket shows them as a stack of thumbnails and is browsed in the
// file list like a folder (history kind 2). It lives in memory only and
// starts empty at every start. User-interface thread.

#include "files/objects/FileObject.h"

#include <QWidget>

#include <functional>
#include <string>
#include <vector>

class CFileObjectRegistry;
class CThumbnailManager;
class QMenu;

namespace ui {

class CMiniBasket : public QWidget {
public:
    // What the basket asks of the main window.
    struct Owner {
        // The file list shows the basket now.
        std::function<bool()> isShown;
        // Show the basket in the file list (with a history entry or without).
        std::function<void(bool addToHistory)> browse;
        // The menu's commands go through the main window, which hands them back.
        std::function<void(int)> command;
    };

    CMiniBasket(CFileObjectRegistry& registry, const CThumbnailManager* thumbnails,
                QWidget* parent);

    void SetOwner(Owner owner) { m_owner = std::move(owner); }

    // Adds each entry the basket does not hold yet.
    void AddToBasket(const CFileObjectTable& table);
    // Takes out the entry equal to each one given.
    void RemoveFromBasket(const CFileObjectTable& table);
    void ClearBasket();
    // Shows the basket in the file list, with history.
    void BrowseBasket();
    // The files dropped or pasted: each existing one is added.
    void AddPaths(const std::vector<std::string>& paths);

    const CFileObjectRefTable& Basket() const { return m_basket; }
    CFileObjectTable Content() const;

    // Menu 134: "&Browse Basket", "&Clear Basket".
    bool HandlesCommand(int id) const;
    void OnCommand(int id);
    QMenu* BuildBasketMenu();
    // From the pane's header button: the menu's top-left 30 pixels left of
    // the basket's right edge, at its top.
    void ShowBasketMenu();

    // Paints the basket into `painter` over `size` (what the window shows).
    void PaintBasket(QPainter& painter, const QSize& size) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void Changed();

    CFileObjectRegistry& m_registry;
    const CThumbnailManager* m_thumbnails;
    Owner m_owner;
    CFileObjectRefTable m_basket;
};

} // namespace ui
