/*
 * Builds the navigation pane's context menus. NewPaneMenu makes a styled menu, named from its id,
 * that deletes itself when closed. AddCommandEntry adds an entry labelled with the command's menu
 * text, which passes its id to a callback.
 */
#include "ui/PaneMenu.h"

#include "widgets/CommandTexts.h"
#include "widgets/ThemeColorsQt.h"

#include <QMenu>

namespace ui {

QMenu* NewPaneMenu(QWidget* parent, int menuId) {
    auto* menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("menu%1").arg(menuId));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setStyleSheet(PopupStyleSheet());
    return menu;
}

QAction* AddCommandEntry(QMenu* menu, int id, bool enabled, std::function<void(int)> run) {
    QAction* action = menu->addAction(QString::fromUtf8(widgets::CommandTextFor(id).menuText));
    action->setData(id);
    action->setEnabled(enabled);
    // The lambda owns its copy of `run` and is tied to the menu, so the connection ends when the
    // menu is deleted on close.
    QObject::connect(action, &QAction::triggered, menu, [id, run = std::move(run)] { run(id); });
    return action;
}

} // namespace ui
