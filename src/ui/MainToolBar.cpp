/*
 * Builds the button lists for the browser's two toolbars and paints the bars' background. Each
 * list is built fresh on every call and returned in display order; the constructor only passes the
 * strip name and parent on to CToolBarEx.
 */
#include "ui/MainToolBar.h"

#include "imaging/draw/ImageDraw.h"
#include "widgets/CommandIds.h"
#include "widgets/ThemeColorsQt.h"

namespace ui {

CMainToolBar::CMainToolBar(const QString& strip, QWidget* parent) : CToolBarEx(strip, parent) {}

std::vector<CToolBarEx::Button> CMainToolBar::MainButtons() {
    using namespace cmd;
    // The lambda fills the command id, the image index, the two drop-down flags and the label.
    // Left at their defaults, they make a plain button with an empty label.
    const auto button = [](int id, int image, bool dropDown = false, bool whole = false,
                           const char* text = "") {
        Button b;
        b.id = id;
        b.image = image;
        b.dropDown = dropDown;
        b.wholeDropDown = whole;
        b.text = QString::fromUtf8(text);
        return b;
    };
    // The default-constructed Button{} entries stand between the command groups.
    return {
        button(kViewer, 0),
        button(kEditWith, 1, true, false, "Edit with...    "),
        Button{},
        button(kBatchEdit, 6, false, true, "Batch Edit...    "),
        Button{},
        button(kRemoveFromAllAlbums, 3),
        button(kRemoveFromAlbum, 2, false, false, "Remove from album     "),
        Button{},
        button(kPrint, 4),
        button(kHelp, 5, true),
    };
}

// Only the id and the image index are set; every other field keeps its default.
std::vector<CToolBarEx::Button> CMainToolBar::ThumbSizeButtons() {
    Button in;
    in.id = cmd::kZoomInThumbnails;
    in.image = 0;
    Button out;
    out.id = cmd::kZoomOutThumbnails;
    out.image = 1;
    return {in, out};
}

void CMainToolBar::DrawBackground(QPainter& painter) {
    // The band painter from (-3, -45), 75 high, so the title band runs on.
    imaging::FillGlassGradient(painter, ThemeQColor(BASE), nullptr,
                               QRect(-3, -45, width() + 6, 75));
}

} // namespace ui
