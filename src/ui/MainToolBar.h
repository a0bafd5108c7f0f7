#pragma once

// CMainToolBar: the browser's toolbars (the main toolbar, strip 137, and
// the thumbnail-size toolbar, strip 32998). The background continues the
// title band behind the buttons. User-interface thread.

#include "widgets/ToolBarEx.h"

namespace ui {

class CMainToolBar : public CToolBarEx {
public:
    CMainToolBar(const QString& strip, QWidget* parent);

    // The buttons of each bar, in order, every one of them; the frame hides
    // those whose command cannot run yet.
    static std::vector<Button> MainButtons();
    static std::vector<Button> ThumbSizeButtons();

protected:
    void DrawBackground(QPainter& painter) override;
};

} // namespace ui
