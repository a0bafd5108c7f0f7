/*
 * Paints the info bar from a lazily built layout and turns mouse input into hover marks, ratings
 * and in-place edits. Relayout only marks the layout stale. EnsureLayout, called from painting,
 * hovering and the test accessors, rebuilds the shown texts, the rating and the field places from
 * CInfoBarModel. A click on an editable field opens a CInfoEdit over its value. CommitEdit or
 * CancelEdit closes it, and EndEdit then applies any selection that arrived in the meantime.
 */
#include "ui/InfoBar.h"

#include "files/draw/ThumbnailManager.h"
#include "imaging/draw/ImageDraw.h"
#include "platform/ThreadChecks.h"
#include "ui/InfoEdit.h"
#include "ui/Strings.h"
#include "widgets/ControlIds.h"
#include "widgets/ProgramImages.h"
#include "widgets/ThemeColorsQt.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace ui {
namespace {

constexpr double kPointSize = 8.0;
constexpr double kDimStarOpacity = 0.3;
constexpr int kLabelGap = 4; // free pixels after a label and a value
const QColor kHoverOutline(124, 200, 255, 125);
const QColor kFrame(95, 95, 95);
const QColor kSheen(255, 255, 255, 0x4B);

QRect ToQRect(const LayoutRect& r) {
    return QRect(r.x, r.y, r.width, r.height);
}

QString FromUtf8(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// A label in the message font at 8 points. The longest labels ("Equipment
// Maker:") are wider than their 100 pixels in many desktop fonts: they are
// set narrower (the font's condensed face, or a horizontal stretch) rather
// than cut, and only what still does not fit is trimmed.
void DrawLabel(QPainter& painter, const QString& text, const QRect& rect) {
    QFont font = QGuiApplication::font();
    const int dpi = painter.device()->logicalDpiY();
    // Converts the point size to pixels at the device's logical DPI, at least one pixel: 8 points
    // at 96 DPI is 10.67, so 11 pixels.
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(kPointSize * dpi / 72.0))));
    font.setHintingPreference(QFont::PreferFullHinting);
    // Hinted advances do not shrink in proportion, so narrower steps are
    // tried; a few pixels stay free before the value.
    const int room = rect.width() - kLabelGap;
    // Stretches 100, 96, ... 76 are tried in turn, and the first that fits stays set. When none
    // fits, the font is left at 76 and the elision below trims the rest.
    for (int stretch = 100; stretch > 75; stretch -= 4) {
        font.setStretch(stretch);
        if (QFontMetricsF(font, painter.device()).horizontalAdvance(text) <= room) {
            break;
        }
    }
    const QFontMetricsF metrics(font, painter.device());
    painter.setFont(font);
    painter.setPen(ThemeQColor(INFOLABELTEXT));
    painter.drawText(rect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     metrics.elidedText(text, Qt::ElideRight, room));
}

} // namespace

CInfoBar::CInfoBar(CFileObjectRegistry& registry, const CThumbnailManager* thumbnails,
                   QWidget* parent)
    : QWidget(parent), m_model(registry), m_thumbnails(thumbnails),
      m_star(widgets::ProgramImage(QStringLiteral("images/rating.png"))) {
    ORVANTA_ASSERT_UI_THREAD();
    setObjectName(QString::fromUtf8(ctl::kInfoBarName));
    setAccessibleName(QString::fromUtf8(ctl::kInfoBarName));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
}

CInfoBar::~CInfoBar() = default;

void CInfoBar::SetSelection(const CFileObjectTable& selection) {
    ORVANTA_ASSERT_UI_THREAD();
    // The new table is copied and kept here; EndEdit applies it once the editor closes.
    if (m_editedField >= 0) {
        m_pendingSelection = std::make_unique<CFileObjectTable>(selection);
        return;
    }
    m_model.SetSelection(selection);
    m_hoveredField = -1;
    m_hoveredStar = 0;
    Relayout();
}

void CInfoBar::Refresh() {
    ORVANTA_ASSERT_UI_THREAD();
    // The images an edit under way goes to stay as they were when it began.
    if (m_editedField < 0) {
        m_model.Reselect();
    }
    Relayout();
}

void CInfoBar::Relayout() {
    m_layoutNeeded = true;
    update();
}

const InfoLayout& CInfoBar::FieldLayout() {
    EnsureLayout();
    return m_layout;
}

const QString& CInfoBar::ShownValue(int field) {
    EnsureLayout();
    return m_values[field];
}

void CInfoBar::EnsureLayout() {
    if (!m_layoutNeeded) {
        return;
    }
    m_layoutNeeded = false;
    const InfoValues values = m_model.ShownValues();
    for (int field = 0; field < kInfoFieldCount; ++field) {
        // The painted texts are flattened to one line, while LayoutInfoFields gets the values
        // exactly as the model gave them.
        m_values[field] = FromUtf8(OneLine(values[field]));
    }
    m_rating = m_model.ShownRating();
    const QSize star = widgets::ProgramImageSize(QStringLiteral("images/rating.png"));
    m_layout = LayoutInfoFields(values, height(), star.width(), star.height());
}

// ---- painting ----

void CInfoBar::paintEvent(QPaintEvent*) {
    EnsureLayout();
    QPainter painter(this);
    PaintBackground(painter);
    if (m_thumbnails != nullptr && m_model.Count() > 0) {
        const int h = height();
        m_thumbnails->DrawStack(m_model.Shown(), painter, CellRect{5, 8, h - 5, h - 5});
    }
    if (m_model.Count() == 0) {
        imaging::DrawText(ThemeQColor(INFOTEXT), 0, painter,
                          QString::fromUtf8(kNoImageSelectedText), kPointSize, Qt::AlignHCenter,
                          Qt::AlignVCenter, rect());
    } else {
        for (int field = 0; field < kInfoFieldCount; ++field) {
            PaintField(painter, field);
        }
    }
    // The frame is drawn last so nothing covers it. Shrinking the rectangle by one pixel keeps a
    // one-pixel pen's right and bottom edges inside the widget.
    painter.setPen(kFrame);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void CInfoBar::PaintBackground(QPainter& painter) {
    painter.fillRect(rect(), ThemeQColor(BASE));
    const int w = width();
    const int h = height();
    QLinearGradient top(0, 0, 0, 10);
    top.setColorAt(0, kSheen);
    top.setColorAt(1, Qt::transparent);
    painter.fillRect(QRect(0, 0, w, 10), top);
    QLinearGradient bottom(0, h - 10, 0, h);
    bottom.setColorAt(0, Qt::transparent);
    bottom.setColorAt(1, kSheen);
    painter.fillRect(QRect(0, h - 10, w, 10), bottom);
}

void CInfoBar::PaintField(QPainter& painter, int field) {
    const InfoFieldPlace& place = m_layout.fields[field];
    if (!place.visible) {
        return;
    }
    DrawLabel(painter, QString::fromUtf8(FieldSpec(field).label), ToQRect(place.label));
    if (field == kFieldRating) {
        PaintStars(painter);
    } else if (field != m_editedField) {
        // Trimmed a few pixels early, so a long value never runs into the
        // next column's label.
        imaging::DrawText(ThemeQColor(INFOTEXT), 0, painter, m_values[field], kPointSize,
                          Qt::AlignLeft, Qt::AlignVCenter,
                          ToQRect(place.value).adjusted(0, 0, -kLabelGap, 0));
    }
    if (field == m_hoveredField && field != m_editedField) {
        painter.setPen(kHoverOutline);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(ToQRect(place.value).adjusted(0, 0, -1, -1));
    }
}

void CInfoBar::PaintStars(QPainter& painter) {
    if (m_star.isNull()) {
        return;
    }
    // A hovered star previews that many lit stars; otherwise the stored rating is shown, and a
    // negative rating lights none. A rating of 2 lights the first two stars and dims the rest.
    const int lit = m_hoveredStar > 0 ? m_hoveredStar : std::max(m_rating, 0);
    for (int i = 0; i < kStarCount; ++i) {
        painter.setOpacity(i < lit ? 1.0 : kDimStarOpacity);
        painter.drawPixmap(ToQRect(m_layout.stars[i]), m_star);
    }
    // Opacity is put back so the frame that paintEvent draws afterwards is not dimmed.
    painter.setOpacity(1.0);
}

void CInfoBar::resizeEvent(QResizeEvent*) {
    // Only marked here: the field places depend on the height, and the repaint that follows a
    // resize rebuilds them.
    m_layoutNeeded = true;
}

// ---- mouse ----

void CInfoBar::mouseMoveEvent(QMouseEvent* event) {
    UpdateHover(event->position().toPoint());
}

void CInfoBar::leaveEvent(QEvent*) {
    // Reports a point outside the widget, so the hover state and cursor are recomputed when the
    // mouse leaves.
    UpdateHover(QPoint(-1, -1));
}

void CInfoBar::UpdateHover(const QPoint& point) {
    int field = -1;
    int star = 0;
    if (m_model.Count() > 0) {
        EnsureLayout();
        field = FieldAt(m_layout, point.x(), point.y(), m_model.Count());
        star = field == kFieldRating ? StarAt(m_layout, point.x(), point.y()) : 0;
    }
    setCursor(field >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
    // The cursor is set on every move, but a repaint is requested only when the hovered field or
    // star changes.
    if (field == m_hoveredField && star == m_hoveredStar) {
        return;
    }
    m_hoveredField = field;
    m_hoveredStar = star;
    update();
}

void CInfoBar::mousePressEvent(QMouseEvent* event) {
    // Any button ends an open edit, and the click does nothing else, not even on another field.
    if (m_editedField >= 0) {
        CommitEdit(); // a click outside the editor ends the edit
        return;
    }
    if (event->button() != Qt::LeftButton || m_model.Count() == 0) {
        return;
    }
    // Hover is recomputed at the press point, so a click counts even when no move event came
    // before it.
    UpdateHover(event->position().toPoint());
    if (m_hoveredField >= 0) {
        OnFieldClicked(m_hoveredField, event->position().toPoint());
    }
}

void CInfoBar::OnFieldClicked(int field, const QPoint& point) {
    if (field == kFieldRating) {
        m_model.SetRating(StarAt(m_layout, point.x(), point.y()));
        m_hoveredStar = 0; // the new rating shows at once
        AfterChange();
        return;
    }
    if (m_model.CanEdit(field)) {
        BeginEdit(field, FromUtf8(m_model.EditText(field)));
    }
}

// ---- editing ----

void CInfoBar::BeginEdit(int field, const QString& text) {
    // The editor is created once and reused; its commit and cancel callbacks lead back into this
    // class.
    if (m_edit == nullptr) {
        m_edit = new CInfoEdit(this);
        m_edit->SetOnCommit([this] { CommitEdit(); });
        m_edit->SetOnCancel([this] { CancelEdit(); });
    }
    m_editedField = field;
    const QRect value = ToQRect(m_layout.fields[field].value);
    // A little taller than the row, so that the message font fits.
    const int extra = std::max(0, m_edit->sizeHint().height() - value.height()) / 2;
    m_edit->Open(value.adjusted(-2, -extra, 2, extra), text,
                 static_cast<int>(FieldSpec(field).limit), field == kFieldFileName);
    update();
}

void CInfoBar::CommitEdit() {
    // Ignored while another commit or cancel is running, and when no editor was ever made.
    if (m_finishing || m_edit == nullptr) {
        return;
    }
    m_finishing = true;
    const int field = m_editedField;
    const QString text = m_edit->text();
    // An editor the user never typed into changes nothing: a click into a
    // field that shows "Multiple Values" and away again keeps every value.
    const bool typed = m_edit->isModified();
    m_edit->Close();
    m_editedField = -1;
    CInfoBarModel::Outcome outcome = CInfoBarModel::Outcome::Unchanged;
    if (field >= 0 && typed && m_model.Count() > 0) {
        outcome = m_model.CommitText(field, text.toStdString());
    }
    // Runs even when nothing was saved, so the bar always relayouts and the edited callback always
    // fires after a commit.
    AfterChange();
    m_finishing = false;
    // Only Failed reopens the editor. Declined (the extension question answered No) and Unchanged
    // end the edit.
    if (outcome == CInfoBarModel::Outcome::Failed && m_model.CanEdit(field)) {
        // What the user typed stays in front of them: Enter tries again,
        // Escape gives up.
        BeginEdit(field, text);
        // Marked as modified so that Enter writes the text again even though nothing new was
        // typed.
        m_edit->setModified(true);
        return;
    }
    EndEdit();
}

void CInfoBar::CancelEdit() {
    if (m_finishing || m_edit == nullptr) {
        return;
    }
    m_finishing = true;
    // Cancel writes nothing and does not call the edited callback; it only repaints so the value
    // shows again.
    m_edit->Close();
    m_editedField = -1;
    m_finishing = false;
    update();
    EndEdit();
}

void CInfoBar::EndEdit() {
    if (m_pendingSelection) {
        // Moved out first, so m_pendingSelection is empty before SetSelection runs. With
        // m_editedField already -1, SetSelection applies the table instead of storing it again.
        const std::unique_ptr<CFileObjectTable> selection = std::move(m_pendingSelection);
        SetSelection(*selection);
    }
}

void CInfoBar::AfterChange() {
    Relayout();
    if (m_onEdited) {
        m_onEdited();
    }
}

} // namespace ui
