#pragma once

// CViewerWnd: the picture area of the viewer ("ViewerWnd", id 1230). It
// shows one picture of the listing large, fitted or zoomed, loads the
// current file and prefetches its neighbours on worker threads, steps
// through the strip's list, pans, runs the slideshow, keeps the undo
// history of the edit tools and asks before changes are dropped. The main
// frame creates it with the strip and shows it in viewer mode; commands
// reach it through the frame (CommandTarget). User-interface thread; the
// loader's workers only send it WM_IMAGELOADED.
//
// The edit tools plug in with SetEditTools: they get every command first
// and work on the picture through the edit entry points below.

#include "platform/MessageLoop.h"
#include "viewer/EditHistory.h"
#include "viewer/PictureSlots.h"
#include "viewer/ViewerHost.h"
#include "viewer/ZoomState.h"
#include "widgets/CommandTarget.h"

#include <QBasicTimer>
#include <QWidget>

#include <memory>

namespace viewer {

class CViewerNav;
class PictureDisplay;
class ViewerEditTools;

class CViewerWnd : public QWidget, public CommandTarget {
public:
    static constexpr int kLoadDelayMs = 50;
    static constexpr int kSlideshowMs = 3000;

    explicit CViewerWnd(QWidget* parent = nullptr);
    ~CViewerWnd() override;

    void SetHost(ViewerHost host) { m_host = std::move(host); }
    void SetStrip(CViewerNav* strip) { m_strip = strip; }
    // Not owned; null removes them.
    void SetEditTools(ViewerEditTools* tools) { m_tools = tools; }

    // ---- What the main frame calls ----
    // The strip takes the frame's listing with `file` (the shown file when
    // `file` is empty: a new listing under the shown picture); with `show`
    // the file is shown.
    void Open(const CFileObjectPtr& file, bool show);
    // Makes the file current. False only when the user cancelled at the
    // save prompt (nothing changed then).
    bool ShowFile(const CFileObjectPtr& file);
    // Stops the slideshow, asks about changes, hands the current file to
    // the frame's return step and lets go of every picture. False when
    // the user cancelled at the save prompt.
    bool ReturnToBrowser();
    // The strip's neighbours, through ShowFile; the strip moves on only
    // when the viewer accepted. False when there is none or it was refused.
    bool ShowPrevious();
    bool ShowNext();
    bool ShowStripIndex(int index);

    // ---- Commands (the frame offers each one here first) ----
    bool HandlesCommand(int id) const override;
    bool IsCommandEnabled(int id) const override;
    bool IsCommandChecked(int id) const override;
    void OnCommand(int id) override;

    // ---- Slideshow ----
    void StartSlideshow();
    void StopSlideshow();
    bool IsSlideshowRunning() const { return m_slideshow; }
    // What the slideshow's timer does every 3 seconds: stop at the last
    // picture, move on when the next one is there, else wait for it.
    void AdvanceSlideshow();

    // ---- State ----
    const CFileObjectPtr& CurrentFile() const { return m_slots.File(PictureSlots::kCurrent); }
    bool IsImageReady() const { return m_imageReady; }
    bool IsDirty() const { return m_imageReady && m_history.IsDirty(); }
    const ZoomState& Zoom() const { return m_zoom; }
    const PictureSlots& Slots() const { return m_slots; }
    // The picture's rectangle on screen (image rectangle less the offsets).
    QRect PictureRectOnScreen() const;
    platform::WindowHandle Handle() const { return m_handle; }
    // Renders of the shown picture so far (a prefetched step needs none).
    int RenderCount() const;
    // Where a paint of the picture must come from (tests).
    PictureDisplay* CurrentDisplay() const;

    // ---- The edit tools' entry points ----
    const CxImage* CurrentImage() const;
    // The same picture as held (shared with the history when it was pushed).
    std::shared_ptr<CxImage> CurrentPicture() const;
    EditHistory& History() { return m_history; }
    // The current picture, for changing in place; copied first when the
    // history shares it. Null while no picture is ready.
    CxImage* EditableImage();
    // After in-place work on EditableImage(): refit, repaint and (by
    // default) push the picture onto the history.
    void ImageEdited(bool push = true);
    // A new current picture (a rotated or cropped copy, a tint preview).
    void ReplaceImage(std::shared_ptr<CxImage> image, bool push = true);
    // A snapshot of the history becomes current (Undo, Redo); nothing pushed.
    void ShowSnapshot(EditHistory::Snapshot snapshot);
    // Pushes the current picture (the tint dialog's Apply).
    void PushCurrent();
    // Draws "Processing..." at once, before lengthy work; the next paint
    // takes it away.
    void ShowProcessing();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    // ---- showing and loading (ViewerWnd.cpp) ----
    std::intptr_t OnMessage(const platform::Message& message);
    void OnImageLoaded(ImageLoadRequest& request);
    bool ConfirmLeavingPicture();
    void TakeCurrentPicture();
    void StartLoad();
    void DisposeDropped();
    void Release();
    void Refit();
    void PictureMoved();
    // ---- commands and input (ViewerWndInput.cpp) ----
    void CreateActions();
    bool HandleSlideshowKey(QKeyEvent* event);
    void ZoomCommand(int id);
    void UpdateCursor();
    // ---- painting (ViewerWndPaint.cpp) ----
    void PaintPicture(QPainter& painter, const QRect& clip);
    void PaintMessageBox(QPainter& painter, const QString& text, const QString& detail, QRgb fill,
                         QColor textColour);
    QString FailureText() const;

    ViewerHost m_host;
    CViewerNav* m_strip = nullptr;
    ViewerEditTools* m_tools = nullptr;
    platform::WindowHandle m_handle = 0;

    PictureSlots m_slots;
    LoaderThreads m_loaders;
    bool m_imageReady = false;
    // The current picture is also a snapshot of the history: copy before changing it.
    bool m_currentShared = false;
    EditHistory m_history;
    ZoomState m_zoom;

    bool m_panning = false;
    QPoint m_lastPan;
    int m_wheelSteps = 0; // eighths of a degree toward the next step
    bool m_processing = false;

    bool m_slideshow = false;
    bool m_fullScreenBeforeSlideshow = false;

    QBasicTimer m_delayedLoad; // the 50 ms before a load starts
    QBasicTimer m_slideshowTimer;
};

} // namespace viewer
