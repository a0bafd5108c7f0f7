#pragma once

// CPreview: the floating "orvanta Preview" tool window that shows, large,
// the picture selected in the browser's file list. It loads like the
// viewer (one worker per file, a load generation, 50 ms before loading
// starts so "Loading Image..." shows first) and fits the picture into its
// client area without enlarging it. Its close box asks the main frame to
// hide it (the frame's preview toggle) instead of destroying it. The main
// frame places it, shows it and stores its placement. User-interface thread.

#include "platform/MessageLoop.h"
#include "viewer/PictureSlots.h"

#include <QBasicTimer>
#include <QWidget>

#include <functional>

namespace viewer {

class PictureDisplay;

class CPreview : public QWidget {
public:
    static constexpr int kLoadDelayMs = 50;
    static constexpr int kDefaultSize = 400;

    // A tool window of `owner`.
    explicit CPreview(QWidget* owner);
    ~CPreview() override;

    // The window's place: the stored rectangle, or 0, 0, 400 x 400 when
    // no part of it lies on the virtual screen (a monitor that went away).
    static QRect PlacementOnScreen(const QRect& stored, const QRect& virtualScreen);

    // The selected file (empty: none); a new file starts its load.
    void SetFile(const CFileObjectPtr& file);
    const CFileObjectPtr& File() const { return m_slots.File(PictureSlots::kCurrent); }
    bool IsReady() const { return m_slots.HasImage(PictureSlots::kCurrent); }
    const CxImage* Image() const;
    // Where the picture is drawn in the client area.
    QRect PictureRect() const;
    // Called by the close box instead of closing (the frame's toggle, 33023).
    void SetOnClose(std::function<void()> onClose) { m_onClose = std::move(onClose); }
    platform::WindowHandle Handle() const { return m_handle; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    std::intptr_t OnMessage(const platform::Message& message);
    void StartLoad();

    platform::WindowHandle m_handle = 0;
    PictureSlots m_slots; // the current slot only
    LoaderThreads m_loaders;
    QBasicTimer m_delayedLoad;
    std::function<void()> m_onClose;
};

} // namespace viewer
