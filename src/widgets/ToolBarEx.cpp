/*
 * Paints a horizontal bar of picture buttons, optionally with text and drop-down arrows, and turns
 * mouse, keyboard and tool-tip input into callbacks. SetButtons and Relayout build m_rects, one
 * rect per entry of m_buttons at the same index: id 0 marks a separator, and hidden entries get a
 * null rect. Every hit test and repaint goes through that index pairing, so any change to the
 * buttons, their hidden state, the size or the font must be followed by Relayout. m_hot, m_pressed
 * and m_focus hold button indexes, with -1 for none. m_onCommand receives a clicked button's id,
 * and m_onDropDown receives a drop-down's id with its global rect.
 */
#include "widgets/ToolBarEx.h"

#include "platform/ThreadChecks.h"
#include "widgets/CommandTexts.h"
#include "widgets/ProgramImages.h"
#include "widgets/ThemeColorsQt.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

namespace {

constexpr int kTextOffset = 26; // from the picture's left
constexpr int kTextTop = 10;

} // namespace

CToolBarEx::CToolBarEx(const QString& strip, QWidget* parent) : QWidget(parent), m_strip(strip) {
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::TabFocus);
}

QFont CToolBarEx::BarFont() const {
    QFont font = this->font();
    font.setPixelSize(10); // the message font, 10 units high
    return font;
}

void CToolBarEx::SetButtons(std::vector<Button> buttons) {
    ORVANTA_ASSERT_UI_THREAD();
    m_buttons = std::move(buttons);
    Relayout();
}

void CToolBarEx::Relayout() {
    const QFontMetrics metrics(BarFont());
    const int arrow = widgets::ProgramImageSize(QStringLiteral("dropdown.png")).width();
    m_rects.assign(m_buttons.size(), QRect());
    int x = 0;
    for (std::size_t i = 0; i < m_buttons.size(); ++i) {
        const Button& b = m_buttons[i];
        if (b.hidden) {
            continue;
        }
        // A text button's width is kImageOffset + 26 + the text's advance + 4, and drop-down
        // buttons add the arrow's width + 6. Hidden entries are skipped, so they take no space and
        // later buttons close up.
        int width = b.id == 0 ? kSeparatorWidth : kButtonWidth;
        if (b.id != 0 && !b.text.isEmpty()) {
            width = kImageOffset + kTextOffset + metrics.horizontalAdvance(b.text) + 4;
        }
        if (b.id != 0 && (b.dropDown || b.wholeDropDown)) {
            width += arrow + 6;
        }
        m_rects[i] = QRect(x, 0, width, height());
        x += width;
    }
    update();
}

int CToolBarEx::ContentWidth() const {
    int right = 0;
    for (const QRect& rect : m_rects) {
        // Hidden entries hold a null QRect, so they count as 0 and never widen the bar.
        right = qMax(right, rect.isNull() ? 0 : rect.right() + 1);
    }
    return right;
}

QSize CToolBarEx::sizeHint() const {
    return QSize(ContentWidth(), 29);
}

void CToolBarEx::SetHidden(int id, bool hidden) {
    for (Button& b : m_buttons) {
        // Every entry with this id is changed, and the layout is rebuilt for each one that
        // changes, since widths shift.
        if (b.id == id && b.hidden != hidden) {
            b.hidden = hidden;
            Relayout();
        }
    }
}

void CToolBarEx::SetEnabled(int id, bool enabled) {
    for (std::size_t i = 0; i < m_buttons.size(); ++i) {
        if (m_buttons[i].id == id && m_buttons[i].enabled != enabled) {
            m_buttons[i].enabled = enabled;
            // Enabling or checking does not change widths, so only the button's own rect is
            // repainted.
            update(m_rects[i]);
        }
    }
}

void CToolBarEx::SetChecked(int id, bool checked) {
    for (std::size_t i = 0; i < m_buttons.size(); ++i) {
        if (m_buttons[i].id == id && m_buttons[i].checked != checked) {
            m_buttons[i].checked = checked;
            update(m_rects[i]);
        }
    }
}

bool CToolBarEx::IsVisibleButton(int id) const {
    return !ButtonRect(id).isNull();
}

QRect CToolBarEx::ButtonRect(int id) const {
    for (std::size_t i = 0; i < m_buttons.size(); ++i) {
        // id 0 is never matched, so separators report no rect, and a hidden button gives the null
        // rect that IsVisibleButton tests for.
        if (m_buttons[i].id == id && id != 0 && !m_buttons[i].hidden) {
            return m_rects[i];
        }
    }
    return {};
}

int CToolBarEx::IndexAt(const QPoint& point) const {
    for (std::size_t i = 0; i < m_buttons.size(); ++i) {
        // Only visible, non-separator entries are hit, and -1 means no button.
        if (m_buttons[i].id != 0 && !m_buttons[i].hidden && m_rects[i].contains(point)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

bool CToolBarEx::OnArrow(int index, const QPoint& point) const {
    const Button& b = m_buttons[static_cast<std::size_t>(index)];
    if (b.wholeDropDown) {
        return true;
    }
    if (!b.dropDown) {
        return false;
    }
    const int arrow = widgets::ProgramImageSize(QStringLiteral("dropdown.png")).width();
    // A split button's arrow zone is its last arrow + 6 pixels: for a rect whose right() is 99 and
    // an arrow 8 wide, presses from x = 86 on open the menu.
    return point.x() >= m_rects[static_cast<std::size_t>(index)].right() + 1 - arrow - 6;
}

void CToolBarEx::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    PaintBar(painter);
}

void CToolBarEx::PaintBar(QPainter& painter) {
    // The theme base colour goes under DrawBackground, then each visible entry is drawn in order.
    painter.fillRect(rect(), ThemeQColor(BASE));
    DrawBackground(painter);
    for (std::size_t i = 0; i < m_buttons.size(); ++i) {
        if (m_buttons[i].hidden) {
            continue;
        }
        if (m_buttons[i].id == 0) {
            DrawSeparator(painter, m_rects[i]);
            continue;
        }
        DrawButton(painter, static_cast<int>(i));
    }
}

void CToolBarEx::DrawSeparator(QPainter& painter, const QRect& rect) {
    // Only separator-width rects get the etched line.
    if (rect.width() > kSeparatorWidth) {
        return;
    }
    // A two-pixel etched line: light on the left, dark on the right.
    const int centre = rect.left() + rect.width() / 2;
    const QRect line(centre - 1, rect.top() + 5, 1, 20);
    painter.fillRect(line, ThemeQColor(DISABLEDTEXT));
    painter.fillRect(line.translated(1, 0), QColor(0x4B, 0x4B, 0x4B));
}

void CToolBarEx::DrawButton(QPainter& painter, int index) {
    const Button& b = m_buttons[static_cast<std::size_t>(index)];
    QRect rect = m_rects[static_cast<std::size_t>(index)];
    // A checked or pressed button is drawn one pixel down and right, so it looks sunk.
    const bool pressed = b.checked || m_pressed == index;
    if (pressed) {
        rect.translate(1, 1);
    }
    const bool keyboard = m_focus == index && hasFocus();
    // Disabled wins over every other state; hover, press and the keyboard focus all use the "hot"
    // pictures, and otherwise the plain pictures are used.
    const QString variant = !b.enabled ? QStringLiteral("disabled")
                            : (m_hot == index || m_pressed == index || keyboard)
                                ? QStringLiteral("hot")
                                : QString();
    // The device pixel ratio goes to the image lookup so pictures stay sharp on high-density
    // screens.
    const qreal ratio = painter.device()->devicePixelRatioF();
    const QPixmap picture = widgets::StripImage(m_strip, variant, b.image, kImageEdge, ratio);
    const QPoint at = rect.topLeft() + QPoint(kImageOffset, kImageOffset);
    if (!picture.isNull()) {
        painter.drawPixmap(at, picture);
    }
    if (!b.text.isEmpty()) {
        painter.setFont(BarFont());
        painter.setPen(ThemeQColor(b.enabled ? MAINTEXT : DISABLEDTEXT));
        const QFontMetrics metrics(painter.font());
        // The baseline sits kTextTop plus the ascent below the top, so the text's top edge is 10
        // pixels down.
        painter.drawText(QPoint(at.x() + kTextOffset, rect.top() + kTextTop + metrics.ascent()),
                         b.text);
    }
    if (keyboard) {
        // Where the keyboard is: a dotted outline inside the button.
        painter.setPen(QPen(ThemeQColor(MAINTEXT), 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(rect.adjusted(1, 1, -2, -2));
    }
    if (b.dropDown || b.wholeDropDown) {
        const QPixmap arrow = widgets::ProgramImage(QStringLiteral("dropdown.png"), ratio);
        // The width is taken in device-independent pixels, so the arrow sits 3 logical pixels from
        // the right edge at any pixel ratio.
        const int arrowWidth = qRound(arrow.deviceIndependentSize().width());
        painter.drawPixmap(QPoint(rect.right() + 1 - 3 - arrowWidth, rect.top() + 2), arrow);
    }
}

void CToolBarEx::mouseMoveEvent(QMouseEvent* event) {
    const int hot = IndexAt(event->position().toPoint());
    if (hot == m_hot) {
        return;
    }
    const int old = m_hot;
    m_hot = hot;
    // Both the button losing the hover and the one gaining it are repainted; each rect grows by
    // one pixel because a pressed button is drawn shifted by one.
    for (int i : {old, hot}) {
        if (i >= 0) {
            update(m_rects[static_cast<std::size_t>(i)].adjusted(0, 0, 1, 1));
        }
    }
}

void CToolBarEx::leaveEvent(QEvent*) {
    if (m_hot >= 0) {
        update(m_rects[static_cast<std::size_t>(m_hot)].adjusted(0, 0, 1, 1));
    }
    m_hot = -1;
}

void CToolBarEx::mousePressEvent(QMouseEvent* event) {
    const int index = IndexAt(event->position().toPoint());
    // Disabled buttons, separators and other mouse buttons do nothing on a press.
    if (event->button() != Qt::LeftButton || index < 0 ||
        !m_buttons[static_cast<std::size_t>(index)].enabled) {
        return;
    }
    if (OnArrow(index, event->position().toPoint())) {
        // Menus open on the press, under the button.
        OpenMenu(index);
        return;
    }
    // The command runs only on release, and only if the mouse is still over this button, so
    // dragging off cancels it.
    m_pressed = index;
    update(m_rects[static_cast<std::size_t>(index)].adjusted(0, 0, 1, 1));
}

void CToolBarEx::mouseReleaseEvent(QMouseEvent* event) {
    const int pressed = m_pressed;
    // The press is cleared before any check, so every release ends it, even over another button.
    m_pressed = -1;
    if (pressed < 0) {
        return;
    }
    update(m_rects[static_cast<std::size_t>(pressed)].adjusted(0, 0, 1, 1));
    if (event->button() == Qt::LeftButton && IndexAt(event->position().toPoint()) == pressed &&
        m_onCommand) {
        m_onCommand(m_buttons[static_cast<std::size_t>(pressed)].id);
    }
}

void CToolBarEx::OpenMenu(int index) {
    const Button& b = m_buttons[static_cast<std::size_t>(index)];
    if (m_onDropDown && b.enabled && (b.dropDown || b.wholeDropDown)) {
        const QRect rect = m_rects[static_cast<std::size_t>(index)];
        // The rect is mapped to global coordinates so the callback can place a menu under the
        // button.
        m_onDropDown(b.id, QRect(mapToGlobal(rect.topLeft()), rect.size()));
    }
}

int CToolBarEx::NextFocusable(int from, int step) const {
    const int count = static_cast<int>(m_buttons.size());
    // The search starts one step past `from`, so from = -1 with step 1 finds the first button and
    // from = size with step -1 finds the last; separators and hidden entries are skipped, and -1
    // means none.
    for (int i = from + step; i >= 0 && i < count; i += step) {
        const Button& b = m_buttons[static_cast<std::size_t>(i)];
        if (b.id != 0 && !b.hidden) {
            return i;
        }
    }
    return -1;
}

void CToolBarEx::SetFocusIndex(int index) {
    if (index == m_focus) {
        return;
    }
    for (int i : {m_focus, index}) {
        // -1 has no rect, so only real indexes are repainted.
        if (i >= 0 && i < static_cast<int>(m_rects.size())) {
            update(m_rects[static_cast<std::size_t>(i)].adjusted(0, 0, 1, 1));
        }
    }
    m_focus = index;
}

void CToolBarEx::focusInEvent(QFocusEvent* event) {
    // Back to the button the keyboard was on, else the first (the last when
    // coming backwards); a bar whose buttons are all hidden passes on.
    const bool valid = m_focus >= 0 && m_focus < static_cast<int>(m_buttons.size()) &&
                       !m_buttons[static_cast<std::size_t>(m_focus)].hidden;
    if (!valid || event->reason() == Qt::TabFocusReason ||
        event->reason() == Qt::BacktabFocusReason) {
        const bool back = event->reason() == Qt::BacktabFocusReason;
        SetFocusIndex(back ? NextFocusable(static_cast<int>(m_buttons.size()), -1)
                           : NextFocusable(-1, 1));
    }
    if (m_focus < 0) {
        focusNextPrevChild(event->reason() != Qt::BacktabFocusReason);
        return;
    }
    update();
}

void CToolBarEx::focusOutEvent(QFocusEvent*) {
    update();
}

void CToolBarEx::keyPressEvent(QKeyEvent* event) {
    // The keypad flag is dropped, so keypad arrows and Enter act like the main keys.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    const bool valid = m_focus >= 0 && m_focus < static_cast<int>(m_buttons.size());
    const int key = event->key();
    if (mods == Qt::NoModifier && (key == Qt::Key_Left || key == Qt::Key_Right)) {
        const int next = NextFocusable(m_focus, key == Qt::Key_Left ? -1 : 1);
        // At either end the focus stays where it is, and the key is still consumed.
        if (next >= 0) {
            SetFocusIndex(next);
        }
        return;
    }
    if (mods == Qt::NoModifier && (key == Qt::Key_Home || key == Qt::Key_End)) {
        SetFocusIndex(key == Qt::Key_Home ? NextFocusable(-1, 1)
                                          : NextFocusable(static_cast<int>(m_buttons.size()), -1));
        return;
    }
    if (mods == Qt::NoModifier && key == Qt::Key_Escape) {
        // The window puts the focus where it belongs (the file list, the viewer).
        if (window() != nullptr) {
            window()->setFocus(Qt::OtherFocusReason);
        }
        return;
    }
    if (!valid) {
        QWidget::keyPressEvent(event);
        return;
    }
    const Button& b = m_buttons[static_cast<std::size_t>(m_focus)];
    // Down, Alt+Down and F4 ask for the menu. OpenMenu does nothing for a button without an arrow,
    // but the key is still consumed.
    const bool menuKey =
        (key == Qt::Key_Down && (mods == Qt::NoModifier || mods == Qt::AltModifier)) ||
        (key == Qt::Key_F4 && mods == Qt::NoModifier);
    const bool runKey = mods == Qt::NoModifier &&
                        (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space);
    // A button that is all drop-down opens its menu on Enter or Space as well.
    if (menuKey || (runKey && b.wholeDropDown)) {
        OpenMenu(m_focus);
        return;
    }
    if (runKey) {
        if (b.enabled && m_onCommand) {
            m_onCommand(b.id);
        }
        return;
    }
    QWidget::keyPressEvent(event);
}

bool CToolBarEx::event(QEvent* event) {
    // Outside any button the tip is hidden and the event is marked ignored. Over a button, the tip
    // shows that button's command text and is tied to its rect, so it goes when the mouse leaves
    // that button.
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const int index = IndexAt(help->pos());
        if (index < 0) {
            QToolTip::hideText();
            event->ignore();
            return true;
        }
        const widgets::CommandText& text =
            widgets::CommandTextFor(m_buttons[static_cast<std::size_t>(index)].id);
        QToolTip::showText(help->globalPos(), QString::fromUtf8(text.tip), this,
                           m_rects[static_cast<std::size_t>(index)]);
        return true;
    }
    // The rects take their height from the widget and their widths from the font, so both events
    // rebuild them, after QWidget has applied the change.
    if (event->type() == QEvent::Resize || event->type() == QEvent::FontChange) {
        const bool handled = QWidget::event(event);
        Relayout();
        return handled;
    }
    return QWidget::event(event);
}
