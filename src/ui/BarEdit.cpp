/*
 * Implements the two edits of the title band. CBarEdit paints the background, keeps the text
 * margins in step with the subclass's TextRect, sets the cursor by position, and calls the submit
 * callback with the text on Enter or a left release over GoRect. Each subclass supplies the two
 * rectangles and its pictures. The address bar also keeps the exact bytes of the location it was
 * given, so LocationToBrowse can hand them back while the text is unedited. The search box
 * repaints on each text change so its picture follows the text.
 */
#include "ui/BarEdit.h"

#include "platform/ThreadChecks.h"
#include "widgets/ControlIds.h"
#include "widgets/ProgramImages.h"
#include "widgets/ThemeColorsQt.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QFileSystemModel>
#include <QKeyEvent>
#include <QPainter>

namespace ui {

CBarEdit::CBarEdit(QWidget* parent) : QLineEdit(parent) {
    setFrame(false);
    // Without mouse tracking, mouseMoveEvent would fire only while a button is held, and the
    // cursor would not change on hover.
    setMouseTracking(true);
    setAttribute(Qt::WA_MacShowFocusRect, false);
    ApplyThemeColors();
}

void CBarEdit::ApplyThemeColors() {
    if (completer() != nullptr) {
        completer()->popup()->setStyleSheet(PopupStyleSheet());
    }
    QPalette palette = this->palette();
    // A transparent Base lets QLineEdit's own painting leave the background drawn in paintEvent
    // visible.
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Text, ThemeQColor(MAINTEXT));
    palette.setColor(QPalette::PlaceholderText, ThemeQColor(DISABLEDTEXT));
    setPalette(palette);
    update();
}

void CBarEdit::ApplyTextRect() {
    const QRect text = TextRect();
    // QRect's right() is left + width - 1, hence the -1. For example, the address bar 300 wide and
    // 22 high has a text rectangle from (20,3) to (269,18), so the margins are 20, 3, 30 and 3.
    // qMax keeps a margin from going negative on a control too small for its rectangle.
    setTextMargins(text.left(), text.top(), qMax(0, width() - 1 - text.right()),
                   qMax(0, height() - 1 - text.bottom()));
}

void CBarEdit::paintEvent(QPaintEvent* event) {
    {
        QPainter painter(this);
        painter.fillRect(rect(), ThemeQColor(BASE));
        // A white of alpha 0x32 over the upper half only.
        painter.fillRect(QRect(0, 0, width(), height() / 2), QColor(255, 255, 255, 0x32));
        DrawPictures(painter);
    }
    QLineEdit::paintEvent(event);
}

void CBarEdit::resizeEvent(QResizeEvent* event) {
    QLineEdit::resizeEvent(event);
    ApplyTextRect();
}

void CBarEdit::changeEvent(QEvent* event) {
    QLineEdit::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        ApplyTextRect();
    }
}

void CBarEdit::Submit() {
    // Empty text is never submitted, and nothing happens while no callback is set.
    if (!text().isEmpty() && m_onSubmit) {
        m_onSubmit(text());
    }
}

void CBarEdit::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Enter with text is consumed, auto-repeats included, so the base class never sees it. Enter
    // on an empty box goes on to QLineEdit as usual.
    if (enter && !text().isEmpty()) {
        // Once per key press, not per repeat.
        if (!event->isAutoRepeat()) {
            Submit();
        }
        return;
    }
    QLineEdit::keyPressEvent(event);
    // The pictures follow the box's state.
    update();
}

void CBarEdit::mouseMoveEvent(QMouseEvent* event) {
    setCursor(TextRect().contains(event->position().toPoint()) ? Qt::IBeamCursor : Qt::ArrowCursor);
    QLineEdit::mouseMoveEvent(event);
}

void CBarEdit::mouseReleaseEvent(QMouseEvent* event) {
    const bool go = event->button() == Qt::LeftButton &&
                    GoRect().contains(event->position().toPoint()) && !text().isEmpty();
    QLineEdit::mouseReleaseEvent(event);
    if (go) {
        Submit();
    }
}

// ---- the address bar ----

CNavBarCtrl::CNavBarCtrl(QWidget* parent) : CBarEdit(parent) {
    setObjectName(QString::fromUtf8(ctl::kAddressBarName));
    setAccessibleName(QStringLiteral("Address"));
    // Suggestions of folders only; the typed text is never completed in place.
    auto* completer = new QCompleter(this);
    auto* folders = new QFileSystemModel(completer);
    // Directories only, without the "." and ".." entries.
    folders->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    // An empty root path lets the model cover the whole file system.
    folders->setRootPath(QString());
    completer->setModel(folders);
    completer->setCompletionMode(QCompleter::PopupCompletion);
    completer->setCaseSensitivity(Qt::CaseSensitive);
    completer->popup()->setStyleSheet(PopupStyleSheet());
    setCompleter(completer);
}

void CNavBarCtrl::SetLocationText(const std::string& text) {
    ORVANTA_ASSERT_UI_THREAD();
    // A suggestion list still open belongs to the text being replaced.
    if (completer() != nullptr) {
        completer()->popup()->hide();
    }
    m_bytes = text;
    // m_shown is the decoded text as displayed. It may differ from the bytes when they are not
    // valid UTF-8, which is why the raw bytes are kept separately.
    m_shown = QString::fromStdString(text);
    setText(m_shown);
    // Cursor at 0 shows the start of a path longer than the box.
    setCursorPosition(0);
}

std::string CNavBarCtrl::LocationToBrowse() const {
    // Any edit makes text() differ from m_shown, and the typed text is then taken as UTF-8.
    return text() == m_shown ? m_bytes : text().toStdString();
}

void CNavBarCtrl::DrawPictures(QPainter& painter) {
    const qreal ratio = painter.device()->devicePixelRatioF();
    const QPixmap left = widgets::ProgramImage(QStringLiteral("NavBarLeft.png"), ratio);
    const QPixmap right = widgets::ProgramImage(QStringLiteral("NavBarRight.png"), ratio);
    const QPixmap stretch = widgets::ProgramImage(QStringLiteral("NavBarStretch.png"), ratio);
    // The widths are in device-independent pixels, the widget's own units, whatever the screen's
    // pixel ratio.
    const int leftWidth = qRound(left.deviceIndependentSize().width());
    const int rightWidth = qRound(right.deviceIndependentSize().width());
    // The stretch part fills the room between the two end pieces (zero wide if they do not fit),
    // and the end pieces are drawn over it.
    painter.drawPixmap(QRect(leftWidth, 0, qMax(0, width() - leftWidth - rightWidth), height()),
                       stretch);
    painter.drawPixmap(QPoint(0, 0), left);
    painter.drawPixmap(QPoint(width() - rightWidth, 0), right);
}

// ---- the search box ----

CQuickSearchCtrl::CQuickSearchCtrl(QWidget* parent) : CBarEdit(parent) {
    setObjectName(QString::fromUtf8(ctl::kSearchBoxName));
    setAccessibleName(QStringLiteral("Quick Search"));
    // The picture depends on whether text is present, so it is repainted on every change,
    // including a text set from code.
    connect(this, &QLineEdit::textChanged, this, [this] { update(); });
}

void CQuickSearchCtrl::DrawPictures(QPainter& painter) {
    const QString name =
        text().isEmpty() ? QStringLiteral("search_empty.png") : QStringLiteral("search_full.png");
    painter.drawPixmap(QPoint(0, 0),
                       widgets::ProgramImage(name, painter.device()->devicePixelRatioF()));
}

} // namespace ui
