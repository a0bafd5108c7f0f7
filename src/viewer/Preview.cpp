/*
 * Drives the preview window's single-picture load and paint. SetFile moves the current slot to a
 * new file, which starts a new generation, then StartLoad asks the slots for a request and hands
 * it to the loader threads; it runs either at once or from a 50 ms timer. Loaded stages come back
 * as kMsgImageLoaded messages through the registered handle, and OnMessage passes them to the
 * slots and repaints when the current slot was filled. paintEvent draws the prepared picture when
 * there is one; otherwise it draws a rounded box with a loading or failure text.
 */
#include "viewer/Preview.h"

#include "imaging/draw/ImageDraw.h"
#include "platform/Messages.h"
#include "platform/ThreadChecks.h"
#include "viewer/PictureDisplay.h"
#include "viewer/Strings.h"
#include "viewer/ZoomState.h"

#include <QCloseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QTimerEvent>

#include <cmath>

namespace viewer {
namespace {

const QColor kBoxFill(40, 40, 40);

} // namespace

CPreview::CPreview(QWidget* owner) : QWidget(owner, Qt::Tool) {
    ORVANTA_ASSERT_UI_THREAD();
    setObjectName(QString::fromUtf8(kPreviewName));
    setWindowTitle(QString::fromUtf8(kPreviewTitle));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(120, 80);
    // The handle is where loaded-stage messages are addressed, since StartLoad passes it into each
    // request, and those messages arrive in OnMessage.
    m_handle = platform::MessageLoop::Instance().Register(
        [this](const platform::Message& message) { return OnMessage(message); });
}

CPreview::~CPreview() {
    // The handler is removed before the workers are waited for. WaitAll then lets every running
    // load and freeing task finish before the members go.
    platform::MessageLoop::Instance().Unregister(m_handle);
    m_loaders.WaitAll();
}

QRect CPreview::PlacementOnScreen(const QRect& stored, const QRect& virtualScreen) {
    // A stored rectangle of 3000, 100, 500 x 400 on a 0, 0, 1920 x 1080 virtual screen touches no
    // monitor, so the window falls back to 0, 0, 400 x 400.
    if (stored.isEmpty() || !stored.intersects(virtualScreen)) {
        return QRect(0, 0, kDefaultSize, kDefaultSize);
    }
    return stored;
}

void CPreview::SetFile(const CFileObjectPtr& file) {
    ORVANTA_ASSERT_UI_THREAD();
    if (file == File()) {
        return; // its load, if any, is under way
    }
    m_delayedLoad.stop();
    m_slots.MoveTo(file, {}, {}); // a new generation: a late load of the old file is dropped
    // The pictures given up by the move are freed by a loader task that holds them in a shared
    // bag, not on the user-interface thread; once this block ends, the task's copy of the bag is
    // their last owner.
    if (std::vector<Picture> dropped = m_slots.TakeDropped(); !dropped.empty()) {
        auto bag = std::make_shared<std::vector<Picture>>(std::move(dropped));
        m_loaders.Run([bag] { bag->clear(); });
    }
    // Repaints at once, so the old picture goes and the loading text, or the selection prompt for
    // an empty file, shows.
    update();
    if (!file) {
        return;
    }
    // When the window is visible, the load waits kLoadDelayMs so that the paint with the loading
    // text comes first; when hidden there is nothing to show, so it starts at once.
    if (isVisible()) {
        m_delayedLoad.start(kLoadDelayMs, this);
    } else {
        StartLoad();
    }
}

void CPreview::StartLoad() {
    m_delayedLoad.stop();
    // Size and ratio are read here and captured by value, so the prepare step reads no widget
    // state. If PreviewPlacement gives 300 x 200 and the ratio is 1.5, the picture is prepared at
    // 450 x 300 device pixels.
    const QSize client = size();
    const double dpr = devicePixelRatioF();
    auto request = m_slots.MakeRequest(
        m_handle, [client, dpr](const CxImage& image) -> std::unique_ptr<PreparedPicture> {
            auto display = std::make_unique<PictureDisplay>(image);
            const ViewRect at = PreviewPlacement(client.width(), client.height(), display->Width(),
                                                 display->Height());
            const QSize scaled(static_cast<int>(std::lround(at.width * dpr)),
                               static_cast<int>(std::lround(at.height * dpr)));
            display->Prepare(scaled, QRect(QPoint(0, 0), scaled));
            return display;
        });
    // Null when the current slot already has a picture or a settled failure, so nothing is
    // started.
    if (request) {
        m_loaders.Start(std::move(request));
    }
}

std::intptr_t CPreview::OnMessage(const platform::Message& message) {
    if (message.id != platform::kMsgImageLoaded || !message.payload) {
        return 0;
    }
    // The cast takes the payload of this message id to be an ImageLoadRequest.
    auto& request = *std::static_pointer_cast<ImageLoadRequest>(message.payload);
    // The final stage carries nothing to take. A stage the slots drop, or one that filled another
    // slot, needs no repaint.
    if (request.stage != kStageFinished && m_slots.Accept(request) == PictureSlots::kCurrent) {
        update();
    }
    return 0;
}

void CPreview::timerEvent(QTimerEvent* event) {
    // A QBasicTimer has no signal, so its expiry arrives here; other timers go on to QWidget.
    if (event->timerId() == m_delayedLoad.timerId()) {
        StartLoad();
        return;
    }
    QWidget::timerEvent(event);
}

void CPreview::closeEvent(QCloseEvent* event) {
    // The window stays; the frame hides it and remembers that.
    event->ignore();
    // With a callback, the frame does the hiding, so its preview toggle stays in step; without
    // one, the window just hides.
    if (m_onClose) {
        m_onClose();
        return;
    }
    hide();
}

const CxImage* CPreview::Image() const {
    return m_slots.Get(PictureSlots::kCurrent).image.get();
}

QRect CPreview::PictureRect() const {
    int width = 0;
    int height = 0;
    // Before the picture has decoded, the size recorded on the file object places the rectangle.
    if (const CxImage* image = Image()) {
        width = static_cast<int>(image->Width());
        height = static_cast<int>(image->Height());
    } else if (const CFileObjectPtr& file = File()) {
        width = file->width;
        height = file->height;
    }
    const ViewRect at = PreviewPlacement(this->width(), this->height(), width, height);
    return QRect(at.left, at.top, at.width, at.height);
}

void CPreview::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    // The widget is opaque-painted, so Qt does not clear the background; the black fill covers
    // what the last frame left.
    painter.fillRect(event->rect(), Qt::black);
    auto* display =
        dynamic_cast<PictureDisplay*>(m_slots.Get(PictureSlots::kCurrent).prepared.get());
    // Drawing needs both the decoded picture and a prepared PictureDisplay. The dynamic_cast gives
    // null for any other prepared type, which falls through to the text box.
    if (Image() != nullptr && display != nullptr) {
        display->Draw(painter, QRectF(PictureRect()), QRectF(event->rect()),
                      painter.device()->devicePixelRatioF());
        return;
    }
    // The loading text is the default; an empty file, then each failure kind in turn, replaces it.
    const char* text = kLoadingImage;
    if (!File()) {
        text = kPleaseSelectImage;
    } else if (m_slots.Failure(PictureSlots::kCurrent) == LoadFailure::TooLarge) {
        text = kTooLargeToShow;
    } else if (m_slots.Failure(PictureSlots::kCurrent) == LoadFailure::Missing) {
        text = kFileGone;
    } else if (m_slots.Failure(PictureSlots::kCurrent) != LoadFailure::None) {
        text = kCannotShow;
    }
    const QString message = QString::fromUtf8(text);
    QFont font = this->font();
    font.setPointSizeF(9);
    // The box is at least 120 wide, else the text width plus 30. A 150-pixel text gets a 180 by 40
    // box centred in the window, one pixel right and down.
    const int width = std::max(120, QFontMetrics(font).horizontalAdvance(message) + 30);
    const QRect box(rect().center().x() - width / 2 + 1, rect().center().y() - 20 + 1, width, 40);
    imaging::FillRoundRect(painter, 15, kBoxFill.rgba(), box);
    imaging::DrawText(Qt::white, 0, painter, message, 9, Qt::AlignHCenter, Qt::AlignVCenter, box);
}

} // namespace viewer
