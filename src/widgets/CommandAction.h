#pragma once

// One QAction per command: its menu text, tooltip, status text, id and the
// keyboard shortcuts of the main window's accelerator table, active while
// `owner` shows in the active window. User-interface thread.

#include "widgets/CommandTexts.h"

class QAction;
class QWidget;

namespace widgets {

// Added to `owner`, which owns it; the caller connects `triggered`.
QAction* MakeCommandAction(const CommandText& text, QWidget* owner);

} // namespace widgets
