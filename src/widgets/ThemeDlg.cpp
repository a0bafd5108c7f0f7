/*
 * Draws the shared look of the program's own borderless dialogs and lets the user move them by the
 * title band. The constructor sets a light palette and content margins, so child layouts place
 * controls inside BodyRect. PaintDialog paints the white base, the dark band and bottom strip, the
 * body and the title, then calls the derived dialog's OnDraw on top. Each resize recomputes a
 * rounded window mask. A left press on the band asks the window system to move the window, and
 * falls back to following the mouse through the press, move and release handlers.
 */
#include "widgets/ThemeDlg.h"

#include "imaging/draw/ImageDraw.h"
#include "platform/ThreadChecks.h"
#include "widgets/Strings.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QWindow>

namespace {

QColor Rgb(unsigned rgb) {
    // The constants are 0xRRGGBB; the alpha byte is added here so the colour is opaque.
    return QColor::fromRgb(static_cast<QRgb>(0xFF000000u | rgb));
}

} // namespace

CThemeDlg::CThemeDlg(int templateId, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), m_templateId(templateId),
      m_title(QString::fromUtf8(widgets::kAppTitle)) {
    ORVANTA_ASSERT_UI_THREAD();
    // Labels, check boxes and buttons draw black text straight on the body;
    // edit fields, lists and trees keep their own light background.
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Rgb(kBodyColor));
    palette.setColor(QPalette::WindowText, Qt::black);
    palette.setColor(QPalette::ButtonText, Qt::black);
    palette.setColor(QPalette::Button, Rgb(kControlTextBackground));
    palette.setColor(QPalette::Text, Qt::black);
    palette.setColor(QPalette::Base, Qt::white);
    // Disabled controls must look disabled on the light body.
    for (auto role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text}) {
        palette.setColor(QPalette::Disabled, role, QColor(0x9A, 0x9A, 0x9A));
    }
    setPalette(palette);
    // PaintDialog fills the whole window, so Qt need not clear it before painting.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // These margins match BodyRect exactly, so a layout set on the dialog keeps its controls off
    // the band and the bottom strip.
    setContentsMargins(kBodyLeftInset, kBandHeight, kBodyRightInset, kBottomHeight);
}

void CThemeDlg::SetTitle(const QString& title) {
    ORVANTA_ASSERT_UI_THREAD();
    m_title = title;
    setWindowTitle(title);
    // Only the band shows the title, so only that strip is repainted.
    update(0, 0, width(), kBandHeight);
}

QRect CThemeDlg::BodyRect() const {
    return QRect(kBodyLeftInset, kBandHeight, width() - kBodyLeftInset - kBodyRightInset,
                 height() - kBandHeight - kBottomHeight);
}

void CThemeDlg::PaintDialog(QPainter& painter, const QSize& size) {
    const int w = size.width();
    const int h = size.height();
    // The white base stays visible only in the 2-pixel left and 3-pixel right columns between the
    // band and the bottom strip, which gives the body its light border.
    painter.fillRect(QRect(0, 0, w, h), Qt::white);
    painter.fillRect(QRect(0, 0, w, kBandHeight), Rgb(kBandColor));
    painter.fillRect(QRect(0, h - kBottomHeight, w, kBottomHeight), Rgb(kBandColor));
    painter.fillRect(QRect(kBodyLeftInset, kBandHeight, w - kBodyLeftInset - kBodyRightInset,
                           h - kBandHeight - kBottomHeight),
                     Rgb(kBodyColor));
    // OnDraw runs last, so a derived dialog's drawing lies on top of the background and the title.
    imaging::DrawText(Qt::white, 0, painter, m_title, 8, Qt::AlignHCenter, Qt::AlignVCenter,
                      QRect(0, 0, w, kBandHeight));
    OnDraw(painter);
}

void CThemeDlg::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    PaintDialog(painter, size());
}

void CThemeDlg::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    // The mask depends on the window's size, so it is rebuilt after every resize.
    ApplyRoundedMask();
}

void CThemeDlg::ApplyRoundedMask() {
    // Corner ellipses of 5 × 5 pixels over the whole window.
    QPainterPath path;
    path.addRoundedRect(QRectF(0, 0, width(), height()), 2.5, 2.5);
    setMask(QRegion(path.toFillPolygon().toPolygon()));
    update();
}

void CThemeDlg::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !IsCaption(event->position().toPoint())) {
        QDialog::mousePressEvent(event);
        return;
    }
    // The window manager moves the window when it can; otherwise follow the mouse.
    if (windowHandle() != nullptr && windowHandle()->startSystemMove()) {
        return;
    }
    m_dragging = true;
    m_dragOffset = event->globalPosition().toPoint() - frameGeometry().topLeft();
}

void CThemeDlg::mouseMoveEvent(QMouseEvent* event) {
    if (!m_dragging) {
        QDialog::mouseMoveEvent(event);
        return;
    }
    move(event->globalPosition().toPoint() - m_dragOffset);
}

void CThemeDlg::mouseReleaseEvent(QMouseEvent* event) {
    // Only the left button's release ends a manual drag; other releases go to QDialog.
    if (m_dragging && event->button() == Qt::LeftButton) {
        m_dragging = false;
        return;
    }
    QDialog::mouseReleaseEvent(event);
}
