/*
 * Implements the inline value editor. Open sets the limit, text, place and selection, shows the
 * editor, takes the focus and grabs the mouse; the key, mouse and focus handlers turn Enter,
 * Escape, a click outside or a loss of focus into the commit or cancel callbacks. m_captured pairs
 * every grabMouse with one releaseMouse, so closing, hiding and losing the focus may each release
 * the grab without harm.
 */
#include "ui/InfoEdit.h"

#include "platform/ThreadChecks.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

namespace ui {

CInfoEdit::CInfoEdit(QWidget* parent) : QLineEdit(parent) {
    ORVANTA_ASSERT_UI_THREAD();
    setObjectName(QStringLiteral("InfoEdit"));
    setFont(QApplication::font()); // the message font
    setFrame(false);
    setTextMargins(2, 0, 2, 0);
    hide();
}

void CInfoEdit::Open(const QRect& rect, const QString& text, int limit, bool selectStem) {
    ORVANTA_ASSERT_UI_THREAD();
    // 32767 is QLineEdit's own default maximum, so a limit of 0 leaves the length as the widget
    // allows.
    setMaxLength(limit > 0 ? limit : 32767);
    setText(text);
    setModified(false);
    setGeometry(rect);
    show();
    raise();
    setFocus(Qt::MouseFocusReason);
    const int dot = text.lastIndexOf(QLatin1Char('.'));
    // dot > 0 keeps a name that starts with its only dot, such as ".profile", from selecting an
    // empty stem: it selects everything; "a.jpg" selects "a".
    if (selectStem && dot > 0) {
        setSelection(0, dot);
    } else if (selectStem) {
        selectAll();
    } else {
        deselect();
        end(false);
    }
    // focusInEvent may already have grabbed the mouse; the m_captured guard makes this second call
    // a no-op.
    Capture(true);
}

void CInfoEdit::Close() {
    Capture(false);
    hide();
}

void CInfoEdit::Capture(bool on) {
    if (on == m_captured) {
        return;
    }
    m_captured = on;
    if (on) {
        grabMouse();
    } else {
        releaseMouse();
    }
}

void CInfoEdit::keyPressEvent(QKeyEvent* event) {
    // Enter and Escape never reach QLineEdit, so they insert nothing and trigger none of its own
    // handling.
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (m_onCommit) {
            m_onCommit();
        }
        return;
    case Qt::Key_Escape:
        if (m_onCancel) {
            m_onCancel();
        }
        return;
    default:
        QLineEdit::keyPressEvent(event);
    }
}

void CInfoEdit::mousePressEvent(QMouseEvent* event) {
    // With the mouse held, a press anywhere reaches the editor first.
    if (!rect().contains(event->position().toPoint())) {
        if (m_onCommit) {
            m_onCommit();
        }
        return;
    }
    QLineEdit::mousePressEvent(event);
}

void CInfoEdit::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    if (isVisible()) {
        Capture(true);
    }
}

void CInfoEdit::focusOutEvent(QFocusEvent* event) {
    // The grab is released before the commit runs, so a callback that closes or hides the editor
    // finds no grab held.
    Capture(false);
    QLineEdit::focusOutEvent(event);
    // A popup of the editor itself (its context menu) is no loss of focus.
    if (event->reason() != Qt::PopupFocusReason && isVisible() && m_onCommit) {
        m_onCommit();
    }
}

void CInfoEdit::hideEvent(QHideEvent* event) {
    Capture(false);
    QLineEdit::hideEvent(event);
}

} // namespace ui
