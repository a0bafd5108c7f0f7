#include "viewer/ViewerToolBar.h"

#include "imaging/draw/ImageDraw.h"
#include "widgets/CommandIds.h"
#include "widgets/ControlIds.h"
#include "widgets/ThemeColorsQt.h"

#include <QPainter>

namespace viewer {

CViewerToolBar::CViewerToolBar(QWidget* parent)
    : CToolBarEx(QStringLiteral("toolbar32999"), parent) {
    setObjectName(QString::fromUtf8(ctl::kViewerToolBarName));
    setAccessibleName(QString::fromUtf8(ctl::kViewerToolBarName));
    SetButtons(ViewerButtons());
}

std::vector<CToolBarEx::Button> CViewerToolBar::ViewerButtons() {
    using namespace cmd;
    // The strip's pictures follow the buttons in order, separators left out.
    const int groups[][6] = {
        {kViewerReturnToBrowser},
        {kViewerSave, kPrint},
        {kViewerZoomIn, kViewerZoomOut, kViewerZoomToFit, kViewerFullsize},
        {kViewerUndo, kViewerRedo},
        {kViewerRotateLeft, kViewerRotateRight},
        {kViewerAdjustImage, kViewerCrop, kViewerRemoveRedeye, kViewerAdjustTint, kViewerNegative,
         kViewerBlackAndWhite},
        {kViewerSlideshow},
        {kHelp},
    };
    std::vector<Button> buttons;
    int image = 0;
    for (const auto& group : groups) {
        if (!buttons.empty()) {
            buttons.push_back(Button{}); // a separator
        }
        for (int id : group) {
            if (id == 0) {
                break;
            }
            Button button;
            button.id = id;
            button.image = image++;
            button.dropDown = id == kHelp;
            buttons.push_back(button);
        }
    }
    return buttons;
}

void CViewerToolBar::DrawBackground(QPainter& painter) {
    // The title band runs on behind the buttons: the band from 25 pixels
    // above the bar, 55 high, and a line in BORDER along the bottom.
    imaging::FillGlassGradient(painter, ThemeQColor(BASE), nullptr, QRect(0, -25, width(), 55));
    painter.fillRect(QRect(0, height() - 1, width(), 1), ThemeQColor(BORDER));
}

} // namespace viewer
