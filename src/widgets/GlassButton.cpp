/*
 * Paints a themed button: a rounded face in a colour that can be set, a glass sheen while hovered
 * or pressed, a frame whose colour shows focus, and an optional program image to the left of the
 * text. The enter and leave events and SetFaceColor change state and call update(), so paintEvent
 * redraws from that state. sizeHint uses the same padding and gap constants as paintEvent, so a
 * laid-out button fits what it paints.
 */
#include "widgets/GlassButton.h"

#include "imaging/draw/ImageDraw.h"
#include "platform/ThreadChecks.h"
#include "widgets/ProgramImages.h"

#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int kRadius = 5;
// Padding is kept on all four sides of the content; the gap separates picture from text only when
// there is a picture.
constexpr int kPadding = 6;
constexpr int kGap = 6;
// The sheen's base: a light blue over the face, deeper while pressed.
constexpr QRgb kHoverBase = 0xFFCFE3F5;
constexpr QRgb kPressedBase = 0xFFA9CCEB;
constexpr QRgb kFrame = 0xFFB4B4B4;
constexpr QRgb kFocusFrame = 0xFF3C82C8;

} // namespace

CGlassButton::CGlassButton(const QString& text, const QString& image, QWidget* parent)
    : QAbstractButton(parent), m_image(image) {
    ORVANTA_ASSERT_UI_THREAD();
    setText(text);
    setAccessibleName(text);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    // Asks Qt for repaints as the mouse enters and leaves, alongside the explicit m_hovered flag
    // that paintEvent reads.
    setAttribute(Qt::WA_Hover);
}

void CGlassButton::SetFaceColor(QColor color) {
    ORVANTA_ASSERT_UI_THREAD();
    m_face = color;
    update();
}

QSize CGlassButton::sizeHint() const {
    const QSize picture = m_image.isEmpty() ? QSize() : widgets::ProgramImageSize(m_image);
    const QFontMetrics metrics(font());
    const int textWidth = metrics.horizontalAdvance(text());
    // Example: padding 6, a 16 × 16 picture, gap 6 and text 40 wide give 6 * 2 + 16 + 6 + 40 = 74.
    // A missing image has size 0 × 0, which counts as empty, so no gap is added.
    const int width = kPadding * 2 + picture.width() + (picture.isEmpty() ? 0 : kGap) + textWidth;
    const int height = std::max(picture.height(), metrics.height()) + kPadding * 2;
    return {width, height};
}

void CGlassButton::enterEvent(QEnterEvent* event) {
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void CGlassButton::leaveEvent(QEvent* event) {
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void CGlassButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Shrinking by one pixel keeps the one-pixel stroke inside the widget; the half-pixel shift at
    // the top left puts the antialiased outline on pixel centres.
    const QRect frame = rect().adjusted(0, 0, -1, -1);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(frame).adjusted(0.5, 0.5, 0, 0), kRadius, kRadius);
    painter.fillPath(shape, m_face);
    // The sheen appears only on an enabled button, and pressed takes precedence over hovered.
    if (isEnabled() && (isDown() || m_hovered)) {
        imaging::FillGlassGradient(painter, QColor::fromRgba(isDown() ? kPressedBase : kHoverBase),
                                   &shape, frame);
    }
    painter.setPen(QColor::fromRgba(hasFocus() ? kFocusFrame : kFrame));
    painter.drawPath(shape);

    QRect content = rect().adjusted(kPadding, kPadding, -kPadding, -kPadding);
    const QPixmap picture =
        m_image.isEmpty() ? QPixmap() : widgets::ProgramImage(m_image, devicePixelRatioF());
    int textLeft = content.left();
    if (!picture.isNull()) {
        QSize size = widgets::ProgramImageSize(m_image);
        // Shrinks the picture to fit the content while keeping its aspect ratio, and never
        // enlarges it. Example: 32 × 32 in content 60 × 20 is bounded to 32 × 20, then scaled to
        // 20 × 20.
        size.scale(size.boundedTo(content.size()), Qt::KeepAspectRatio);
        const QRect target(content.left(), content.center().y() - size.height() / 2 + 1,
                           size.width(), size.height());
        // A disabled picture is drawn at 40% opacity; opacity is reset so the text is not dimmed
        // as well.
        painter.setOpacity(isEnabled() ? 1.0 : 0.4);
        painter.drawPixmap(target, picture);
        painter.setOpacity(1.0);
        textLeft = target.right() + 1 + kGap;
    }
    content.setLeft(textLeft);
    painter.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    // With no picture the text is centred; with a picture it starts right after the picture and
    // the gap. TextShowMnemonic underlines the '&' letter.
    const Qt::Alignment horizontal = picture.isNull() ? Qt::AlignHCenter : Qt::AlignLeft;
    painter.drawText(content, horizontal | Qt::AlignVCenter | Qt::TextShowMnemonic, text());
}
