#pragma once

// The context menus of the navigation pane's sections (132, 134, 150):
// themed, named "menu<id>", deleted when closed; each entry carries its
// command's menu text and id. User-interface thread.

#include <functional>

class QAction;
class QMenu;
class QWidget;

namespace ui {

QMenu* NewPaneMenu(QWidget* parent, int menuId);
// An entry for command `id`; choosing it calls `run` with the id.
QAction* AddCommandEntry(QMenu* menu, int id, bool enabled, std::function<void(int)> run);

} // namespace ui
