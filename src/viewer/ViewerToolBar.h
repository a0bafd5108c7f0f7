#pragma once

// CViewerToolBar: the viewer's toolbar (id 1457, strip 32999), shown in
// place of the browser's toolbars in viewer mode. It holds every viewer
// button in the fixed order; the main frame hides those whose command
// cannot run (the edit tools' until they are there) and enables the rest
// by the viewer's rules. User-interface thread.

#include "widgets/ToolBarEx.h"

namespace viewer {

class CViewerToolBar : public CToolBarEx {
public:
    explicit CViewerToolBar(QWidget* parent);

    // 33021 | 33000 32784 | 33002 33003 33004 33005 | 57643 57644 | 33006
    // 33007 | 33008 33009 33010 33011 33013 33015 | 33024 | 57670 (with its menu).
    static std::vector<Button> ViewerButtons();

protected:
    void DrawBackground(QPainter& painter) override;
};

} // namespace viewer
