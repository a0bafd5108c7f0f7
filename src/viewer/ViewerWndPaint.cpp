// The viewer's painting: the background, the picture from its display,
// the message box while a picture loads or when it cannot be shown, the
// edit tools' overlay and the "Processing..." box.

#include "viewer/ViewerWnd.h"

#include "imaging/draw/ImageDraw.h"
#include "viewer/PictureDisplay.h"
#include "viewer/Strings.h"
#include "viewer/ViewerEditTools.h"
#include "widgets/ThemeColorsQt.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>

namespace viewer {
namespace {

// The box is 120 x 40 at least, with corners of radius 15. The text is 9 points and the detail 8.
constexpr int kBoxWidth = 120;
constexpr int kBoxHeight = 40;
constexpr int kBoxRadius = 15;
constexpr double kBoxPoints = 9.0;
constexpr double kDetailPoints = 8.0;

int TextWidth(const QString& text, double points) {
    // Widths are measured in the application font at the given point size.
    QFont font = QApplication::font();
    font.setPointSizeF(points);
    return QFontMetrics(font).horizontalAdvance(text);
}

} // namespace

void CViewerWnd::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    // Painted from back to front: background, picture, tool overlay, then the processing box on
    // top.
    painter.fillRect(event->rect(), ThemeQColor(VIEWERBG));
    PaintPicture(painter, event->rect());
    if (m_tools != nullptr && m_tools->HasTracker()) {
        m_tools->PaintOverlay(painter);
    }
    if (m_processing) {
        // A half-transparent black box with white text.
        PaintMessageBox(painter, QString::fromUtf8(kProcessing), {}, qRgba(0, 0, 0, 125),
                        Qt::white);
    }
}

// The picture is drawn when an image and its display are both there. With a file but no picture, a
// box shows either the loading text or the failure with its error text.
void CViewerWnd::PaintPicture(QPainter& painter, const QRect& clip) {
    PictureDisplay* display = CurrentDisplay();
    if (CurrentImage() != nullptr && display != nullptr) {
        display->Draw(painter, QRectF(PictureRectOnScreen()), QRectF(clip),
                      painter.device()->devicePixelRatioF());
        return;
    }
    if (!CurrentFile()) {
        return; // nothing to show (an empty listing)
    }
    const LoadFailure failure = m_slots.Failure(PictureSlots::kCurrent);
    // No failure and no ready image means the file is still loading.
    if (failure == LoadFailure::None) {
        PaintMessageBox(painter, QString::fromUtf8(kLoadingImage), {}, qRgba(255, 255, 255, 100),
                        ThemeQColor(MAINTEXT));
        return;
    }
    PaintMessageBox(painter, FailureText(),
                    QString::fromStdString(m_slots.Error(PictureSlots::kCurrent)),
                    qRgba(255, 255, 255, 100), ThemeQColor(MAINTEXT));
}

QString CViewerWnd::FailureText() const {
    switch (m_slots.Failure(PictureSlots::kCurrent)) {
    case LoadFailure::Missing:
        return QString::fromUtf8(kFileGone);
    case LoadFailure::TooLarge:
        return QString::fromUtf8(kTooLargeToShow);
    default:
        return QString::fromUtf8(kCannotShow);
    }
}

// A rounded box in the middle of the picture area: 120 x 40 for a short
// text, wider for a longer one, with a smaller line below for the detail.
void CViewerWnd::PaintMessageBox(QPainter& painter, const QString& text, const QString& detail,
                                 QRgb fill, QColor textColour) {
    // Width example: text 200 wide plus the 30-pixel margin gives 230. In a window 180 wide the
    // cap is max(120, 160), so the box is 160 wide. A 50-wide text gives the 120 minimum.
    const int margin = 2 * kBoxRadius;
    const int textWidth = std::max(TextWidth(text, kBoxPoints),
                                   detail.isEmpty() ? 0 : TextWidth(detail, kDetailPoints));
    const int width =
        std::min(std::max(kBoxWidth, textWidth + margin), std::max(kBoxWidth, this->width() - 20));
    // A detail line adds 18 pixels of height.
    const int height = detail.isEmpty() ? kBoxHeight : kBoxHeight + 18;
    const QRect box(rect().center().x() - width / 2 + 1, rect().center().y() - height / 2 + 1,
                    width, height);
    imaging::FillRoundRect(painter, kBoxRadius, fill, box);
    if (detail.isEmpty()) {
        imaging::DrawText(textColour, 0, painter, text, kBoxPoints, Qt::AlignHCenter,
                          Qt::AlignVCenter, box);
        return;
    }
    // The main line starts 8 pixels below the top. The detail line sits 2 pixels under it, inset
    // by half the radius on each side.
    const QRect top(box.left(), box.top() + 8, box.width(), 20);
    const QRect bottom(box.left() + kBoxRadius / 2, top.bottom() + 2, box.width() - kBoxRadius, 20);
    imaging::DrawText(textColour, 0, painter, text, kBoxPoints, Qt::AlignHCenter, Qt::AlignVCenter,
                      top);
    QColor faint = textColour;
    // The detail is drawn fainter than the main text, at alpha 170.
    faint.setAlpha(170);
    imaging::DrawText(faint, 0, painter, detail, kDetailPoints, Qt::AlignHCenter, Qt::AlignVCenter,
                      bottom);
}

} // namespace viewer
