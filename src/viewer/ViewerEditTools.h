#pragma once

// Where the edit tools plug into the viewer. The viewer offers them every
// command before its own (Save, Undo, Redo, the rotations, the adjust
// dialogs, crop, red-eye, negative, black and white), and, while they keep
// a selection tracker, the picture area's mouse, keys and painting. They
// work on the picture through CViewerWnd's edit entry points
// (EditableImage, ImageEdited, ReplaceImage, ShowSnapshot, History,
// ShowProcessing). User-interface thread.

#include "widgets/CommandTarget.h"

class QKeyEvent;
class QMouseEvent;
class QPainter;
class QRect;

namespace viewer {

class ViewerEditTools : public CommandTarget {
public:
    // A crop or red-eye selection exists: panning, the double click's
    // return to the browser and the edit commands give way to it.
    virtual bool HasTracker() const = 0;

    // The picture area's input while a tracker exists (and a left press,
    // which may start one); true when the tools took the event.
    virtual bool MousePress(QMouseEvent* event) = 0;
    virtual bool MouseMove(QMouseEvent* event) = 0;
    virtual bool MouseRelease(QMouseEvent* event) = 0;
    virtual bool MouseDoubleClick(QMouseEvent* event) = 0;
    virtual bool KeyPress(QKeyEvent* event) = 0;

    // Paints over the picture while a tracker exists (the dimmed
    // surround, the frame and its handles).
    virtual void PaintOverlay(QPainter& painter) = 0;
    // The picture's rectangle on screen moved (zoom, pan, resize, load).
    virtual void PictureRectChanged(const QRect& onScreen) = 0;
};

} // namespace viewer
