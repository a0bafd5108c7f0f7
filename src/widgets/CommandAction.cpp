/*
 * Creates a command's QAction from its text entry, turns the shortcut list into key sequences and
 * attaches the action to its owner window.
 */
#include "widgets/CommandAction.h"

#include <QAction>
#include <QWidget>

namespace widgets {

QAction* MakeCommandAction(const CommandText& text, QWidget* owner) {
    auto* action = new QAction(QString::fromStdString(MenuLabel(text)), owner);
    action->setToolTip(QString::fromUtf8(text.tip));
    action->setStatusTip(QString::fromUtf8(text.description));
    action->setData(text.id);
    QList<QKeySequence> keys;
    // Splits the list on semicolons and skips empty parts, so an empty list adds no shortcut;
    // PortableText reads names like Ctrl+S.
    for (const QString& key : QString::fromUtf8(text.shortcuts).split(';', Qt::SkipEmptyParts)) {
        keys.append(QKeySequence(key, QKeySequence::PortableText));
    }
    action->setShortcuts(keys);
    action->setShortcutContext(Qt::WindowShortcut);
    owner->addAction(action);
    return action;
}

} // namespace widgets
