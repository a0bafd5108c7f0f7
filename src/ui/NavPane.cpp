/*
 * CNavPane fills itself with one CNavSplitter, which owns the three section widgets and paints a
 * 20-pixel header bar above each. Every placement, paint and hit test asks NavSections::Layout for
 * the current height, so the shares inside m_sections are the only stored layout state. A left
 * press on a header button goes to the registered callback. A press on the Folders or Mini-Basket
 * bar starts a drag: the tracker bar follows the mouse within ClampHeader's limits, and the
 * release commits the position with MoveHeader and re-places the sections. The pane restores and
 * saves those shares through the settings group "Layout".
 */
#include "ui/NavPane.h"

#include "imaging/draw/ImageDraw.h"
#include "platform/Settings.h"
#include "platform/ThreadChecks.h"
#include "ui/SimpleSplitter.h"
#include "ui/Strings.h"
#include "widgets/ControlIds.h"
#include "widgets/ProgramImages.h"
#include "widgets/ThemeColorsQt.h"

#include <QMouseEvent>
#include <QPainter>

#include <climits>

namespace ui {
namespace {

constexpr char kLayout[] = "Layout";
// PaintBars draws the grip only when the splitter is strictly wider than this.
constexpr int kGripShownAbove = 170; // pane width

// Indexed by NavSections::Index, so the order must stay Albums, Folders, Mini-Basket.
const char* const kTitles[NavSections::kCount] = {kAlbumsSectionTitle, kFoldersSectionTitle,
                                                  kBasketSectionTitle};

// HeaderButtonRect, ButtonAt and PaintBars all go through this test, so the drawn buttons and the
// clickable ones always agree; Folders has neither.
bool HasButton(int index) {
    return index == NavSections::kAlbums || index == NavSections::kBasket;
}

} // namespace

// Mouse tracking lets mouseMoveEvent run with no button held, so the cursor can change over
// draggable bars. The opaque-paint flag matches PaintBars, which fills the whole rectangle first.
CNavSplitter::CNavSplitter(QWidget* parent) : QWidget(parent) {
    setObjectName(QString::fromUtf8(ctl::kNavSplitterName));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    m_tracker = NewTrackingBar(this);
}

// Raising the tracker after each new child keeps it above every section widget when it shows
// during a drag.
void CNavSplitter::SetSection(int index, QWidget* section) {
    ORVANTA_ASSERT_INDEX(index, NavSections::kCount);
    m_widgets[static_cast<std::size_t>(index)] = section;
    section->setParent(this);
    section->show();
    m_tracker->raise();
    PlaceSections();
}

// Both an out-of-range index and an index that was never set give nullptr, because m_widgets
// starts value-initialised.
QWidget* CNavSplitter::Section(int index) const {
    if (index < 0 || index >= NavSections::kCount) {
        return nullptr;
    }
    return m_widgets[static_cast<std::size_t>(index)];
}

// Only the section widgets are moved; the header bars are painted rather than placed, hence the
// update. Unset slots are skipped.
void CNavSplitter::PlaceSections() {
    const std::vector<NavSections::Section> sections = Layout();
    for (int i = 0; i < NavSections::kCount; ++i) {
        QWidget* widget = m_widgets[static_cast<std::size_t>(i)];
        const NavSections::Section& s = sections[static_cast<std::size_t>(i)];
        // One pixel in from either side: the pane's border lines run there.
        if (widget != nullptr) {
            widget->setGeometry(1, s.top, std::max(0, width() - 2), s.height);
        }
    }
    update();
}

// A header bar spans the full width and is kHeader rows tall from its headerTop. An invalid index
// gives an empty rectangle.
QRect CNavSplitter::HeaderRect(int index) {
    const std::vector<NavSections::Section> sections = Layout();
    if (index < 0 || index >= NavSections::kCount) {
        return {};
    }
    return QRect(0, sections[static_cast<std::size_t>(index)].headerTop, width(),
                 NavSections::kHeader);
}

// The button exists only on the Albums and Mini-Basket bars. For a 300-pixel-wide splitter it
// covers x 271 to 294 and the bar's rows 1 to 19.
QRect CNavSplitter::HeaderButtonRect(int index) {
    if (!HasButton(index)) {
        return {};
    }
    const QRect bar = HeaderRect(index);
    // x strictly between width - 30 and width - 5, y 1..19 of the bar.
    return QRect(width() - 29, bar.top() + 1, 24, NavSections::kHeader - 1);
}

// Returns kAlbums, kBasket or -1. Folders is not tried because it has no button.
int CNavSplitter::ButtonAt(const QPoint& point) {
    for (int index : {NavSections::kAlbums, NavSections::kBasket}) {
        if (HeaderButtonRect(index).contains(point)) {
            return index;
        }
    }
    return -1;
}

void CNavSplitter::resizeEvent(QResizeEvent*) {
    PlaceSections();
}

void CNavSplitter::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    PaintBars(painter);
}

// Images are fetched at the painter's device pixel ratio on every paint. Each bar gets a gradient,
// a border line on its top and bottom rows, and a title clipped 45 pixels short of the right edge
// to leave room for the button. The side edges come last, so they lie over the bars' ends.
void CNavSplitter::PaintBars(QPainter& painter) {
    const int w = width();
    const qreal ratio = painter.device()->devicePixelRatioF();
    painter.fillRect(rect(), ThemeQColor(BASE));
    const QPixmap grip = widgets::ProgramImage(QString::fromLatin1(ctl::kHeaderGripImage), ratio);
    const QPixmap button =
        widgets::ProgramImage(QString::fromLatin1(ctl::kHeaderButtonImage), ratio);
    const QPixmap arrow = widgets::ProgramImage(QStringLiteral("dropdown.png"), ratio);
    for (int i = 0; i < NavSections::kCount; ++i) {
        const QRect bar = HeaderRect(i);
        imaging::FillGlassGradient(painter, ThemeQColor(BASE), nullptr, bar);
        painter.fillRect(QRect(0, bar.top(), w, 1), ThemeQColor(BORDER));
        painter.fillRect(QRect(0, bar.bottom(), w, 1), ThemeQColor(BORDER));
        imaging::DrawText(ThemeQColor(MAINTEXT), 0, painter, QString::fromUtf8(kTitles[i]), 8,
                          Qt::AlignLeft, Qt::AlignTop,
                          QRect(5, bar.top() + 3, std::max(0, w - 45), NavSections::kHeader - 4));
        // The grip marks the draggable bars only. It is centred: on a 200-pixel pane a
        // 30-pixel-wide grip starts at x 85.
        if (i != NavSections::kAlbums && w > kGripShownAbove && !grip.isNull()) {
            const QSize size = grip.deviceIndependentSize().toSize();
            painter.drawPixmap(QPoint((w - size.width()) / 2,
                                      bar.top() + (NavSections::kHeader - size.height()) / 2),
                               grip);
        }
        if (HasButton(i)) {
            // The arrow is drawn over the button image, 15 pixels further right.
            painter.drawPixmap(QPoint(w - 32, bar.top() + 2), button);
            painter.drawPixmap(QPoint(w - 17, bar.top() + 2), arrow);
        }
    }
    painter.fillRect(QRect(0, 0, 1, height()), ThemeQColor(BORDER));
    painter.fillRect(QRect(w - 1, 0, 1, height()), ThemeQColor(BORDER));
}

// Button hits take precedence over dragging. HeaderAt gives -1 off the bars and 0 for the Albums
// bar, and neither starts a drag. The grab offset keeps the bar from jumping under the cursor: a
// press at y 105 on a bar whose top is 100 gives offset 5, so a move to y 150 asks for top 145.
// grabMouse keeps moves and the release coming even outside the widget.
void CNavSplitter::mousePressEvent(QMouseEvent* event) {
    const QPoint point = event->position().toPoint();
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    const int button = ButtonAt(point);
    if (button >= 0) {
        if (m_onButton) {
            m_onButton(button);
        }
        return;
    }
    const int header = m_sections.HeaderAt(point.y(), height());
    if (header < 1) {
        return; // the Albums bar stays where it is
    }
    const QRect bar = HeaderRect(header);
    m_dragHeader = header;
    m_grabOffset = point.y() - bar.top();
    m_tracker->setGeometry(bar);
    m_tracker->show();
    m_tracker->raise();
    grabMouse(Qt::SplitVCursor);
}

// With no drag running, only the cursor changes, and buttons keep the arrow cursor. During a drag
// only the tracker moves; the sections stay put until the release.
void CNavSplitter::mouseMoveEvent(QMouseEvent* event) {
    const QPoint point = event->position().toPoint();
    if (m_dragHeader < 0) {
        const int header = m_sections.HeaderAt(point.y(), height());
        setCursor(header >= 1 && ButtonAt(point) < 0 ? Qt::SplitVCursor : Qt::ArrowCursor);
        return;
    }
    const int top = m_sections.ClampHeader(m_dragHeader, point.y() - m_grabOffset, height());
    m_tracker->move(0, top);
}

// Clearing m_dragHeader returns later moves to cursor-only handling. Re-placing applies the shares
// MoveHeader changed.
void CNavSplitter::mouseReleaseEvent(QMouseEvent* event) {
    if (m_dragHeader < 0) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    releaseMouse();
    m_tracker->hide();
    m_sections.MoveHeader(m_dragHeader, event->position().toPoint().y() - m_grabOffset, height());
    m_dragHeader = -1;
    PlaceSections();
}

// The splitter gets its size only in resizeEvent, where it is stretched over the whole pane.
CNavPane::CNavPane(QWidget* parent) : QWidget(parent) {
    setObjectName(QString::fromUtf8(ctl::kNavPaneName));
    setAccessibleName(QString::fromUtf8(ctl::kNavPaneName));
    m_splitter = new CNavSplitter(this);
}

// SetSection reparents each widget, so the splitter takes all three.
void CNavPane::SetSections(QWidget* albums, QWidget* folders, QWidget* basket) {
    m_splitter->SetSection(NavSections::kAlbums, albums);
    m_splitter->SetSection(NavSections::kFolders, folders);
    m_splitter->SetSection(NavSections::kBasket, basket);
}

void CNavPane::resizeEvent(QResizeEvent*) {
    m_splitter->setGeometry(rect());
}

// A missing value becomes a third of the splitter's height at the time of the call, so that height
// decides the restored sizes.
void CNavPane::RestoreSections(const platform::SettingsStore& settings) {
    ORVANTA_ASSERT_UI_THREAD();
    // INT_MIN is the default for an absent key, so a stored INT_MIN also counts as missing.
    const auto stored = [&settings](const char* name) -> std::optional<int> {
        const int value = settings.GetInt(kLayout, name, INT_MIN);
        return value == INT_MIN ? std::nullopt : std::optional<int>(value);
    };
    m_splitter->Sections().Restore(stored("TOPPANE"), stored("MIDDLEPANE"), stored("BOTTOMPANE"),
                                   m_splitter->height());
    m_splitter->PlaceSections();
}

// ToStore adds each section's offset before the values are written.
void CNavPane::SaveSections(platform::SettingsStore& settings) {
    ORVANTA_ASSERT_UI_THREAD();
    const NavSections::Stored stored = m_splitter->Sections().ToStore(m_splitter->height());
    settings.WriteInt(kLayout, "TOPPANE", stored.top);
    settings.WriteInt(kLayout, "MIDDLEPANE", stored.middle);
    settings.WriteInt(kLayout, "BOTTOMPANE", stored.bottom);
}

// This is a fixed square of the pane's right 20 columns and top 20 rows, not derived from
// HeaderRect.
QRect CNavPane::AddAlbumButtonRect() const {
    return QRect(width() - 20, 0, 20, NavSections::kHeader);
}

} // namespace ui
