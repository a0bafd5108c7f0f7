/*
 * Runs the first-start dialog. The constructor registers a handler with the message loop, and
 * Start passes that handle to the browse manager's computer scan, which reports back through
 * OnMessage. These messages update the folder text or the last photo found and repaint, and the
 * listing-ready message closes the dialog with accept. OnDraw paints the welcome text before the
 * scan, and the progress text and thumbnail during it. Pressing in the title band drags the
 * dialog.
 */
#include "import/ui/FirstRunDlg.h"

#include "files/browse/BrowseManager.h"
#include "files/draw/ThumbnailManager.h"
#include "imaging/draw/ImageDraw.h"
#include "import/Strings.h"
#include "platform/Messages.h"
#include "platform/ThreadChecks.h"
#include "widgets/ProgramImages.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

namespace importing {
namespace {

constexpr int kDialogId = 146;
constexpr int kHeight = 500;
constexpr int kStartTop = 300;
const QColor kBandGrey(150, 150, 150);
const QColor kNearBlack(30, 30, 30);
constexpr int kThumbnailEdge = 150;

} // namespace

CFirstRunDlg::CFirstRunDlg(CBrowseManager& browse, const CThumbnailManager* thumbnails,
                           std::vector<std::string> roots, QWidget* parent)
    : CThemeDlg(kDialogId, parent), m_browse(browse), m_thumbnails(thumbnails),
      m_roots(std::move(roots)),
      m_title(widgets::ProgramImage(QStringLiteral("import_title.png"))) {
    ORVANTA_ASSERT_UI_THREAD();
    setObjectName(QStringLiteral("FirstRunDlg"));
    m_handle = platform::MessageLoop::Instance().Register(
        [this](const platform::Message& message) { return OnMessage(message); });
    m_start = new QPushButton(QString::fromUtf8(kStartText), this);
    m_start->setObjectName(QStringLiteral("Start"));
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("Cancel"));
    m_start->setDefault(true);
    connect(m_start, &QPushButton::clicked, this, [this] { Start(); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { reject(); });
    // The width is the title picture's width plus 5 pixels, or 485 without a picture; the height
    // is fixed at 500.
    const int width =
        (m_title.isNull() ? 480
                          : widgets::ProgramImageSize(QStringLiteral("import_title.png")).width()) +
        5;
    setFixedSize(width, kHeight);
    PlaceButtons();
}

CFirstRunDlg::~CFirstRunDlg() {
    // Removes the handle the scan reports to, together with the dialog.
    platform::MessageLoop::Instance().Unregister(m_handle);
}

void CFirstRunDlg::PlaceButtons() {
    const QSize start = m_start->sizeHint();
    const QSize cancel = m_cancel->sizeHint();
    // Start is centred at y 300: at width 485 with an 81-pixel-wide hint, x is 202. Cancel sits 8
    // pixels from the right edge and 15 from the bottom.
    m_start->setGeometry((width() - start.width()) / 2, kStartTop, start.width(), start.height());
    m_cancel->setGeometry(width() - 8 - cancel.width(), height() - 15 - cancel.height(),
                          cancel.width(), cancel.height());
}

void CFirstRunDlg::resizeEvent(QResizeEvent* event) {
    CThemeDlg::resizeEvent(event);
    PlaceButtons();
}

void CFirstRunDlg::Start() {
    ORVANTA_ASSERT_UI_THREAD();
    // A second click during a scan starts nothing.
    if (m_scanning) {
        return;
    }
    m_scanning = true;
    // The button stays hidden; the repaint switches OnDraw from the welcome text to the progress
    // view.
    m_start->hide();
    m_browse.ScanComputer(m_handle, m_roots);
    update();
}

void CFirstRunDlg::reject() {
    ORVANTA_ASSERT_UI_THREAD();
    // What was found so far is in the catalogue already.
    if (m_scanning) {
        m_browse.StopListing();
    }
    CThemeDlg::reject();
}

std::intptr_t CFirstRunDlg::OnMessage(const platform::Message& message) {
    switch (message.id) {
    case platform::kMsgScanningFolder:
        // A message without a folder payload is ignored.
        if (const auto* folder = static_cast<const std::string*>(message.payload.get())) {
            m_currentText = *folder;
            update();
        }
        break;
    case platform::kMsgItemReady: {
        const int index = static_cast<int>(message.wParam);
        // The table is read under the browse manager's listing lock. An index with no object
        // leaves the display unchanged.
        std::lock_guard lock(m_browse.ListingLock());
        const CFileObjectPtr found = m_browse.ListingTable().GetAt(index);
        if (found) {
            m_currentIndex = index;
            m_currentFile = found;
            m_currentText = found->GetFullPath();
            update();
        }
        break;
    }
    case platform::kMsgListingReady:
        // The scan is over, so the dialog closes as accepted rather than rejected.
        m_scanning = false;
        accept();
        break;
    default:
        break;
    }
    return 0;
}

void CFirstRunDlg::OnDraw(QPainter& painter) {
    const QRect client = rect();
    painter.fillRect(QRect(0, 0, client.width(), kBandHeight), kBandGrey);
    painter.fillRect(
        QRect(2, kBandHeight, client.width() - 2 - 3, client.height() - kBandHeight - 10),
        kNearBlack);
    // Height in device-independent pixels: a 200-pixel picture at ratio 2 takes up 100.
    const int pictureHeight = m_title.isNull() ? 0 : m_title.height() / m_title.devicePixelRatio();
    if (!m_title.isNull()) {
        painter.drawPixmap(0, 0, m_title);
    }
    // Text starts below whichever is taller, the picture or the grey band.
    const int top = std::max(pictureHeight, kBandHeight);
    if (!m_scanning) {
        // The text's line breaks, as the layout knows them.
        const QString welcome =
            QString::fromUtf8(kFirstRunWelcome).replace(QChar('\n'), QChar::LineSeparator);
        // The box ends 5 pixels above the Start button: with top 100 it starts at 120 and is 175
        // high, so it ends at 295.
        imaging::DrawText(Qt::white, 0, painter, welcome, 9, Qt::AlignLeft, Qt::AlignTop,
                          QRect(5, top + 20, client.width() - 10, kStartTop - top - 25));
        return;
    }
    imaging::DrawText(Qt::white, 0, painter, QString::fromUtf8(kFirstRunScanning), 9, Qt::AlignLeft,
                      Qt::AlignTop, QRect(5, top + 20, client.width() - 10, 30));
    imaging::DrawText(Qt::white, 0, painter, QString::fromStdString(m_currentText), 9,
                      Qt::AlignLeft, Qt::AlignTop, QRect(10, top + 55, client.width() - 30, 30));
    if (m_currentFile && m_thumbnails != nullptr) {
        // A 150-pixel square centred under the text; at width 485 its left edge is at 167.
        const int left = (client.width() - kThumbnailEdge) / 2;
        const int y = top + 90;
        m_thumbnails->Draw(*m_currentFile, painter, kNearBlack,
                           CellRect{left, y, left + kThumbnailEdge, y + kThumbnailEdge}, 1);
    }
}

// The title picture's band moves the borderless dialog.
void CFirstRunDlg::mousePressEvent(QMouseEvent* event) {
    // The same height OnDraw uses as its top; a left press above it starts a drag.
    const int pictureHeight = std::max(
        kBandHeight,
        m_title.isNull() ? 0 : static_cast<int>(m_title.height() / m_title.devicePixelRatio()));
    if (event->button() == Qt::LeftButton && event->position().y() < pictureHeight) {
        m_dragging = true;
        // The cursor's offset from the frame's corner is kept during the move, so the dialog does
        // not jump under the cursor.
        m_dragOffset = event->globalPosition().toPoint() - frameGeometry().topLeft();
        return;
    }
    CThemeDlg::mousePressEvent(event);
}

void CFirstRunDlg::mouseMoveEvent(QMouseEvent* event) {
    if (m_dragging) {
        move(event->globalPosition().toPoint() - m_dragOffset);
        return;
    }
    CThemeDlg::mouseMoveEvent(event);
}

void CFirstRunDlg::mouseReleaseEvent(QMouseEvent* event) {
    if (m_dragging) {
        // Ends the drag; the release is not passed on.
        m_dragging = false;
        return;
    }
    CThemeDlg::mouseReleaseEvent(event);
}

} // namespace importing
