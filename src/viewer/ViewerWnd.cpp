// The viewer's pictures: opening and showing files, the background load
// of the current file and its neighbours, the save prompt, the edit entry
// points and returning to the browser.

#include "viewer/ViewerWnd.h"

#include "platform/MessageBox.h"
#include "platform/Messages.h"
#include "platform/Paths.h"
#include "platform/ThreadChecks.h"
#include "viewer/PictureDisplay.h"
#include "viewer/Strings.h"
#include "viewer/ViewerEditTools.h"
#include "viewer/ViewerNav.h"
#include "widgets/CommandIds.h"
#include "widgets/ControlIds.h"

#include <QResizeEvent>

#include <cmath>

namespace viewer {
namespace {

// What the loader prepares beside each picture: its display, already
// rendered at the size the viewer will fit it to now.
ImageLoadRequest::Prepare PrepareFitted(QSize client, double dpr) {
    // The callable captures the client size and pixel ratio by value, so the loader can run it
    // away from this widget. It fits a fresh ZoomState to that size and renders the display at the
    // fitted size in device pixels. Example: a fitted rectangle of 500 x 400 at ratio 2 gives a
    // 1000 x 800 render.
    return [client, dpr](const CxImage& image) -> std::unique_ptr<PreparedPicture> {
        auto display = std::make_unique<PictureDisplay>(image);
        ZoomState zoom;
        zoom.Recompute(client.width(), client.height(), display->Width(), display->Height());
        // std::lround rounds halves away from zero, so 333.5 device pixels become 334.
        const QSize scaled(static_cast<int>(std::lround(zoom.ImageRect().width * dpr)),
                           static_cast<int>(std::lround(zoom.ImageRect().height * dpr)));
        // The prepared area is the whole scaled picture, starting at its origin.
        display->Prepare(scaled, QRect(QPoint(0, 0), scaled));
        return display;
    };
}

// Puts the file's name in place of the first "%s" of the title text. When that name is empty, the
// last component of the full path is used instead; with no file at all the placeholder becomes
// empty.
std::string FormatTitle(const CFileObjectPtr& file) {
    std::string title = kViewerTitle;
    const std::string name = file ? file->GetFileName() : std::string();
    title.replace(title.find("%s"), 2,
                  name.empty() && file ? platform::LastPathComponent(file->GetFullPath()) : name);
    return title;
}

} // namespace

// Mouse tracking lets mouseMoveEvent reach the edit tools' tracker without a pressed button. The
// opaque-paint attribute fits paintEvent, which fills the whole dirty rectangle itself.
CViewerWnd::CViewerWnd(QWidget* parent) : QWidget(parent) {
    ORVANTA_ASSERT_UI_THREAD();
    setObjectName(QString::fromUtf8(ctl::kViewerName));
    setAccessibleName(QString::fromUtf8(ctl::kViewerName));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    // The returned handle goes into every load request that StartLoad builds, so finished loads
    // come back through OnMessage. The destructor uses the same handle to unregister.
    m_handle = platform::MessageLoop::Instance().Register(
        [this](const platform::Message& message) { return OnMessage(message); });
    CreateActions();
}

CViewerWnd::~CViewerWnd() {
    // Nothing reaches this window any more; workers still sending are let go.
    platform::MessageLoop::Instance().Unregister(m_handle);
    // The wait on the loader's workers comes only after unregistering.
    m_loaders.WaitAll();
}

std::intptr_t CViewerWnd::OnMessage(const platform::Message& message) {
    // Only kMsgImageLoaded messages that carry a payload are handled. Their payload is taken as
    // the ImageLoadRequest that StartLoad sent, and static_pointer_cast does no runtime check.
    if (message.id != platform::kMsgImageLoaded || !message.payload) {
        return 0;
    }
    OnImageLoaded(*std::static_pointer_cast<ImageLoadRequest>(message.payload));
    return 0;
}

// ---- opening and showing ----

void CViewerWnd::Open(const CFileObjectPtr& file, bool show) {
    ORVANTA_ASSERT_UI_THREAD();
    // The strip gets the new listing before ShowFile runs, so ShowFile finds the file's neighbours
    // in it. An empty file keeps the strip on the shown one.
    if (m_strip != nullptr) {
        const std::vector<CFileObjectPtr> listing =
            m_host.listing ? m_host.listing() : std::vector<CFileObjectPtr>();
        m_strip->SetList(listing, file ? file : CurrentFile());
    }
    if (show) {
        ShowFile(file);
    } else if (CurrentFile() && m_strip != nullptr) {
        // The same picture in a new listing: its neighbours may have changed.
        const StripModel& model = m_strip->Model();
        // Pictures are freed and a load starts only when SetNeighbours reports true.
        if (m_slots.SetNeighbours(model.PreviousFile(), model.NextFile())) {
            DisposeDropped();
            StartLoad();
        }
    }
    update();
}

bool CViewerWnd::ShowFile(const CFileObjectPtr& file) {
    ORVANTA_ASSERT_UI_THREAD();
    // Asking again for the shown file returns at once with no save prompt. An empty file never
    // takes this exit.
    if (file && file == CurrentFile()) {
        return true;
    }
    // The prompt comes before any state changes, so a cancel leaves the picture, history and zoom
    // untouched.
    if (!ConfirmLeavingPicture()) {
        return false;
    }
    // The pending load is stopped first so its timer cannot start a load for the old slots. The
    // ready and shared flags and the history belonged to the old picture.
    m_delayedLoad.stop();
    m_imageReady = false;
    m_currentShared = false;
    m_history.Reset();
    CFileObjectPtr previous;
    CFileObjectPtr next;
    if (m_strip != nullptr) {
        // An index below 0 leaves both neighbours empty, so only the file itself is loaded.
        const int index = m_strip->Model().IndexOf(file);
        if (index >= 0) {
            previous = m_strip->Model().FileBefore(index);
            next = m_strip->Model().FileAfter(index);
        }
    }
    // Pictures that MoveTo no longer keeps come back through TakeDropped and are handed straight
    // to a worker.
    m_slots.MoveTo(file, previous, next);
    DisposeDropped();
    if (m_host.setTitle) {
        m_host.setTitle(FormatTitle(file));
    }
    if (m_slots.HasImage(PictureSlots::kCurrent)) {
        TakeCurrentPicture(); // prefetched: no decoding, no waiting
    }
    // Refit falls back to the file's stored size while no image is ready, so the layout is right
    // before decoding.
    m_zoom.ResetToFit();
    Refit();
    update();
    // When visible, each step restarts the kLoadDelayMs timer, so quickly stepping through the
    // strip loads only where it stops. When hidden, the load starts at once.
    if (isVisible()) {
        if (m_strip != nullptr) {
            m_strip->update();
        }
        m_delayedLoad.start(kLoadDelayMs, this);
    } else {
        StartLoad();
    }
    return true;
}

// Cancel is the only answer that returns false. Yes saves only when the edit tools handle the save
// command, and No drops the changes.
bool CViewerWnd::ConfirmLeavingPicture() {
    if (!IsDirty()) {
        return true;
    }
    const platform::MessageBoxAnswer answer = platform::ShowMessageBox(
        kSavePrompt, platform::MessageBoxButtons::YesNoCancel, platform::MessageBoxIcon::Question);
    if (answer == platform::MessageBoxAnswer::Cancel) {
        return false;
    }
    if (answer == platform::MessageBoxAnswer::Yes && m_tools != nullptr &&
        m_tools->HandlesCommand(cmd::kViewerSave)) {
        m_tools->OnCommand(cmd::kViewerSave); // on failure it said why; we go on regardless
    }
    return true;
}

// Any prepared object that is not a PictureDisplay is replaced by a display of the image. The
// history restarts with this picture as its only snapshot, and because it now shares the image,
// m_currentShared forces a copy before the first edit.
void CViewerWnd::TakeCurrentPicture() {
    Picture& current = m_slots.Get(PictureSlots::kCurrent);
    if (!current.image) {
        return;
    }
    if (!dynamic_cast<PictureDisplay*>(current.prepared.get())) {
        current.prepared = std::make_unique<PictureDisplay>(*current.image);
    }
    m_imageReady = true;
    m_history.Reset();
    m_history.Push(current.image);
    m_currentShared = true;
}

// The delayed timer is stopped here too, so a direct call and the timer do not both start a load.
// A null request means there is nothing to start.
void CViewerWnd::StartLoad() {
    m_delayedLoad.stop();
    const double dpr = devicePixelRatioF();
    auto request = m_slots.MakeRequest(m_handle, PrepareFitted(size(), dpr));
    if (request) {
        m_loaders.Start(std::move(request));
    }
}

void CViewerWnd::OnImageLoaded(ImageLoadRequest& request) {
    ORVANTA_ASSERT_UI_THREAD();
    // Finished requests are ignored.
    if (request.stage == kStageFinished) {
        return; // the request and whatever it still holds go with the message
    }
    // Neighbour pictures are stored in their slots without repainting; only the current one is
    // taken and shown.
    if (m_slots.Accept(request) != PictureSlots::kCurrent) {
        return;
    }
    TakeCurrentPicture();
    Refit();
    update();
    if (m_strip != nullptr) {
        m_strip->update();
    }
}

void CViewerWnd::DisposeDropped() {
    std::vector<Picture> dropped = m_slots.TakeDropped();
    if (dropped.empty()) {
        return;
    }
    // Freed by a worker: letting go of a large picture takes the system
    // longer than a frame.
    auto bag = std::make_shared<std::vector<Picture>>(std::move(dropped));
    // The shared pointer keeps the lambda copyable, and the pictures are destroyed when the worker
    // clears the vector.
    m_loaders.Run([bag] { bag->clear(); });
}

// The message-loop registration and the workers stay, so the window can open a picture again
// later.
void CViewerWnd::Release() {
    m_delayedLoad.stop();
    m_slots.Clear();
    DisposeDropped();
    m_history.Reset();
    m_imageReady = false;
    m_currentShared = false;
    m_panning = false;
}

bool CViewerWnd::ReturnToBrowser() {
    ORVANTA_ASSERT_UI_THREAD();
    // The slideshow stops before the prompt, so its timer cannot step on while the question is
    // open.
    StopSlideshow();
    if (!ConfirmLeavingPicture()) {
        return false;
    }
    // The file is read before Release empties the slots, so the host learns which picture was
    // shown.
    const CFileObjectPtr file = CurrentFile();
    if (m_host.returnToBrowser) {
        m_host.returnToBrowser(file);
    }
    Release();
    return true;
}

bool CViewerWnd::ShowStripIndex(int index) {
    if (m_strip == nullptr) {
        return false;
    }
    const CFileObjectPtr file = m_strip->Model().At(index);
    // An empty file at the index ends the call, for example at either end of the strip. So does a
    // cancel at the save prompt.
    if (!file || !ShowFile(file)) {
        return false;
    }
    // The strip adopts the index only after ShowFile accepted, so a cancel leaves the strip's
    // selection where it was.
    m_strip->Model().Adopt(index);
    m_strip->update();
    return true;
}

bool CViewerWnd::ShowPrevious() {
    return m_strip != nullptr && ShowStripIndex(m_strip->Model().PreviousIndex());
}

bool CViewerWnd::ShowNext() {
    return m_strip != nullptr && ShowStripIndex(m_strip->Model().NextIndex());
}

// ---- fitting ----

void CViewerWnd::Refit() {
    // With neither an image nor a file, 0 x 0 goes to Recompute.
    int width = 0;
    int height = 0;
    if (const CxImage* image = CurrentImage()) {
        width = static_cast<int>(image->Width());
        height = static_cast<int>(image->Height());
    } else if (const CFileObjectPtr& file = CurrentFile()) {
        width = file->width; // the stored size until the picture is there
        height = file->height;
    }
    // this->width() and this->height() are the widget's size; the locals hold the picture's size.
    m_zoom.Recompute(this->width(), this->height(), width, height);
    PictureMoved();
}

// After every change of zoom or offset, the edit tools learn the new on-screen rectangle and the
// cursor is brought up to date.
void CViewerWnd::PictureMoved() {
    if (m_tools != nullptr) {
        m_tools->PictureRectChanged(PictureRectOnScreen());
    }
    UpdateCursor();
}

QRect CViewerWnd::PictureRectOnScreen() const {
    const ViewRect r = m_zoom.ScreenRect();
    return QRect(r.left, r.top, r.width, r.height);
}

void CViewerWnd::resizeEvent(QResizeEvent*) {
    Refit();
}

// ---- the edit tools' entry points ----

const CxImage* CViewerWnd::CurrentImage() const {
    // Stays null until TakeCurrentPicture or ReplaceImage sets m_imageReady, even if the slot
    // already holds an image.
    return m_imageReady ? m_slots.Get(PictureSlots::kCurrent).image.get() : nullptr;
}

std::shared_ptr<CxImage> CViewerWnd::CurrentPicture() const {
    return m_imageReady ? m_slots.Get(PictureSlots::kCurrent).image : nullptr;
}

PictureDisplay* CViewerWnd::CurrentDisplay() const {
    return dynamic_cast<PictureDisplay*>(m_slots.Get(PictureSlots::kCurrent).prepared.get());
}

int CViewerWnd::RenderCount() const {
    const PictureDisplay* display = CurrentDisplay();
    return display != nullptr ? display->RenderCount() : 0;
}

// Copy on write. After TakeCurrentPicture or PushCurrent, the slot and the history share one
// image. The first call copies it, reusing a spare buffer when the history has one, and later
// calls return that copy until it is pushed again.
CxImage* CViewerWnd::EditableImage() {
    if (!m_imageReady) {
        return nullptr;
    }
    if (m_currentShared) {
        // Into a buffer the history let go of when there is one: refilling
        // memory in use is far cheaper than faulting in a fresh buffer.
        std::shared_ptr<CxImage> copy = m_history.TakeSpare();
        if (copy) {
            *copy = *m_slots.Get(PictureSlots::kCurrent).image;
        } else {
            copy = std::make_shared<CxImage>(*m_slots.Get(PictureSlots::kCurrent).image);
        }
        // The copy gets its own display. DisposeDropped hands whatever SetCurrent let go of to a
        // worker.
        m_slots.SetCurrent(Picture{copy, std::make_unique<PictureDisplay>(*copy)});
        DisposeDropped();
        m_currentShared = false;
    }
    return m_slots.Get(PictureSlots::kCurrent).image.get();
}

void CViewerWnd::ImageEdited(bool push) {
    Picture& current = m_slots.Get(PictureSlots::kCurrent);
    if (!m_imageReady || !current.image) {
        return;
    }
    // Its pixels changed: a fresh display.
    current.prepared = std::make_unique<PictureDisplay>(*current.image);
    Refit();
    update();
    if (push) {
        PushCurrent();
    }
}

void CViewerWnd::ReplaceImage(std::shared_ptr<CxImage> image, bool push) {
    // Nothing happens without a current file or with a null image.
    if (!image || !CurrentFile()) {
        return;
    }
    auto display = std::make_unique<PictureDisplay>(*image);
    m_slots.SetCurrent(Picture{std::move(image), std::move(display)});
    DisposeDropped();
    m_imageReady = true;
    // The new image is not in the history yet, so EditableImage may change it in place until it is
    // pushed.
    m_currentShared = false;
    Refit();
    update();
    if (push) {
        PushCurrent();
    }
}

void CViewerWnd::ShowSnapshot(EditHistory::Snapshot snapshot) {
    if (!snapshot) {
        return;
    }
    ReplaceImage(std::move(snapshot), false);
    // The snapshot belongs to the history. Flagging it as shared again, after ReplaceImage cleared
    // the flag, makes the next edit copy it instead of altering undo state.
    m_currentShared = true;
}

void CViewerWnd::PushCurrent() {
    const Picture& current = m_slots.Get(PictureSlots::kCurrent);
    if (!m_imageReady || !current.image) {
        return;
    }
    // After the push the history holds this image, so it is flagged as shared.
    m_history.Push(current.image);
    m_currentShared = true;
}

void CViewerWnd::ShowProcessing() {
    m_processing = true;
    // repaint paints at once, unlike update, so the box is drawn while the flag is set. Clearing
    // the flag straight after means the next paint leaves the box out.
    repaint();
    m_processing = false;
}

} // namespace viewer
