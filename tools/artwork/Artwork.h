#pragma once

// The program's artwork, drawn with QPainter at build time: every picture
// under images/ and the desktop icons. Each picture is a row in a table
// of its kind (TitleBandArt.cpp, ControlArt.cpp, MarkArt.cpp, NavPaneArt.cpp,
// PrintLayoutArt.cpp) naming its file, its logical size and the function that draws it; the
// generator writes it at 1x and at 2x (NAME@2x.png).
//
// To add a picture: write a draw function in the file of its kind and add
// one row to the table. Toolbar strips are lists of glyphs (ToolbarGlyphs.cpp).

#include <QColor>
#include <QPainter>
#include <QRectF>

#include <functional>
#include <string>
#include <vector>

namespace art {

// How a picture is shown: plain, under the mouse, or disabled.
enum class State { Normal, Hot, Disabled };

using DrawFn = std::function<void(QPainter&, const QSizeF&, State)>;

struct Picture {
    std::string name; // file name without ".png"
    int width = 0;
    int height = 0;
    DrawFn draw;
    // Also write NAME_over.png, drawn with State::Hot.
    bool withHover = false;
};

// A toolbar's images: one square glyph per button, side by side, written as
// NAME.png, NAME_hot.png and NAME_disabled.png.
using GlyphFn = std::function<void(QPainter&, const QRectF&, State)>;
struct Strip {
    std::string name;
    int edge = 24;
    std::vector<GlyphFn> glyphs;
};

// ---- Colours shared by every picture, so they read as one set ----
inline const QColor kInk(232, 232, 232); // glyph lines on the dark bars
inline const QColor kInkDisabled(105, 105, 105);
inline const QColor kAccent(44, 154, 214); // the program's blue
inline const QColor kAccentDeep(14, 73, 105);
inline const QColor kAccentLight(127, 200, 238);
inline const QColor kWarm(240, 160, 48);    // highlights: sun, pencil, star
inline const QColor kAlert(217, 52, 43);    // remove, close
inline const QColor kGo(46, 173, 75);       // go, add, confirm
inline const QColor kFieldFill(22, 22, 22); // text fields on the dark bars
inline const QColor kFieldRim(92, 92, 92);

// A colour as it shows in a state: disabled pictures are grey and faint.
QColor Tint(const QColor& color, State state);
QColor Ink(State state);

QPen Stroke(const QColor& color, qreal width);
// A vertical two-colour gradient fill of a path, with a rim line.
void FillGlass(QPainter& p, const QPainterPath& path, const QColor& top, const QColor& bottom,
               const QColor& rim, qreal rimWidth = 1.0);
// A straight arrow ending in an open head.
void DrawArrow(QPainter& p, QPointF from, QPointF to, qreal head, const QPen& pen);
// The hover plate behind a hot toolbar glyph.
void HotPlate(QPainter& p, const QRectF& rect);

// ---- The pictures, by kind ----
std::vector<Picture> TitleBandPictures();
std::vector<Picture> ControlPictures();
std::vector<Picture> MarkPictures();
std::vector<Picture> NavPanePictures();
std::vector<Picture> PrintLayoutPictures();
std::vector<Strip> ToolbarStrips();

// The program's mark (also the desktop icon's centre), fitted in `rect`.
void DrawMark(QPainter& p, const QRectF& rect, bool onTile);

} // namespace art
