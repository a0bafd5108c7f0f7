/*
 * Builds the three wizard pages the program draws itself: the list of printing companies, the
 * download page with its bar, and the upload page with the current photo, counter, file name and
 * bar. Each Show takes the model's PrintOrderView and only copies its values into widgets. The
 * provider list reports the user's picks back through its onSelect and onActivate callbacks.
 * Helpers in the anonymous namespace share colours and fonts, set the controlId property the
 * wizard searches for, and scale 64-bit counts into the int range a QProgressBar accepts.
 */
#include "online/ui/OnlinePrintPages.h"

#include "files/draw/ThumbnailManager.h"
#include "online/PrintOrderWizard.h"
#include "online/Strings.h"
#include "online/ui/PrintWizardIds.h"
#include "platform/Paths.h"

#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QProgressBar>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {

// Every provider row has this fixed pixel height, whatever its text, because the delegate's
// sizeHint returns it.
constexpr int kRowHeight = 52;
// Side of the square photo area. A photo read from its file is scaled to fit 12 pixels less, which
// leaves a 6-pixel border on each side.
constexpr int kThumbnailSize = 168;
const QColor kInk(0x2B, 0x2F, 0x36);
const QColor kMuted(0x6B, 0x72, 0x80);
const QColor kRule(0xE3, 0xE6, 0xEA);
const QColor kSelected(0xE8, 0xEF, 0xF8);
const QColor kAccent(0x3B, 0x6E, 0xA8);

// Control(id) in the wizard looks this property up among its child widgets.
void SetId(QWidget* widget, int id) {
    widget->setProperty("controlId", id);
}

// Starts from the widget's own font, so the font family follows the widget; only the size and
// weight change.
QFont Font(const QWidget* widget, double points, bool bold) {
    QFont font = widget->font();
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

// A company's badge colour, the same for the same name.
QColor BadgeColor(const QString& name) {
    static const QColor colors[] = {{0x3B, 0x6E, 0xA8}, {0xC2, 0x41, 0x0C}, {0x15, 0x80, 0x3D},
                                    {0x7C, 0x3A, 0xED}, {0xB4, 0x53, 0x09}, {0x0E, 0x74, 0x90},
                                    {0xBE, 0x18, 0x5D}, {0x4D, 0x7C, 0x0F}};
    // The remainder of the name's qHash, taken over the eight entries, picks the colour. Equal
    // names therefore always match, while different names may share a colour.
    return colors[qHash(name) % (sizeof colors / sizeof colors[0])];
}

// Draws a company as a badge with its initial, its name, and where its
// pages come from.
class ProviderDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The width follows the view and the height is fixed. The list's setUniformItemSizes relies on
    // every row having the same height.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
        return QSize(option.rect.width(), kRowHeight);
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const QRect r = option.rect;
        const bool selected = option.state & QStyle::State_Selected;
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->fillRect(r, selected ? kSelected : QColor(Qt::white));
        if (selected) {
            // A 3-pixel accent strip on the left edge marks the selected row.
            painter->fillRect(QRect(r.left(), r.top(), 3, r.height()), kAccent);
        }
        painter->setPen(kRule);
        // A separator line inset 16 pixels at both ends runs along the row's bottom edge.
        painter->drawLine(r.left() + 16, r.bottom(), r.right() - 16, r.bottom());

        const QString name = index.data(Qt::DisplayRole).toString();
        // With a 52-pixel row, the 30-pixel badge sits (52 - 30) / 2 = 11 pixels below the top and
        // 18 pixels from the left.
        const QRect badge(r.left() + 18, r.top() + (r.height() - 30) / 2, 30, 30);
        painter->setPen(Qt::NoPen);
        painter->setBrush(BadgeColor(name));
        painter->drawEllipse(badge);
        painter->setPen(Qt::white);
        painter->setFont(Font(option.widget, 11, true));
        // The first character of the name, in upper case, goes on the badge; an empty name leaves
        // the badge blank.
        painter->drawText(badge, Qt::AlignCenter, name.left(1).toUpper());

        // The text box starts 14 pixels right of the badge and keeps 7 pixels above and below.
        // With r.left() = 0, badge.right() is 47, so the text starts at x 61 with width r.width()
        // - 77.
        const QRect text(badge.right() + 14, r.top() + 7, r.width() - badge.right() - 30,
                         r.height() - 14);
        painter->setPen(kInk);
        painter->setFont(Font(option.widget, 10, true));
        const QFontMetrics nameMetrics(painter->font());
        // The name sits at the top and is cut at the right with an ellipsis when it does not fit.
        painter->drawText(text, Qt::AlignLeft | Qt::AlignTop,
                          nameMetrics.elidedText(name, Qt::ElideRight, text.width()));
        painter->setPen(kMuted);
        painter->setFont(Font(option.widget, 8.5, false));
        const QFontMetrics addressMetrics(painter->font());
        // UserRole holds either the provider's start page or a fixed text for the test page;
        // COPWProviderList sets it when it fills the list.
        const QString where = index.data(Qt::UserRole).toString();
        // The address is cut in the middle, so both the start and the end of a long address stay
        // visible.
        painter->drawText(text, Qt::AlignLeft | Qt::AlignBottom,
                          addressMetrics.elidedText(where, Qt::ElideMiddle, text.width()));
        // Restoring the painter's saved state leaves it unchanged for the next item.
        painter->restore();
    }
};

// Enter on a row is the same as a double click.
class ProviderListWidget : public QListWidget {
public:
    using QListWidget::QListWidget;
    // COPWProviderList sets this; while it is empty, Enter gets the base list's usual handling.
    std::function<void()> onEnter;

protected:
    void keyPressEvent(QKeyEvent* event) override {
        // Both the main Return key and the keypad Enter count. The event is consumed here, so the
        // base list does not act on it as well.
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && onEnter) {
            onEnter();
            return;
        }
        QListWidget::keyPressEvent(event);
    }
};

QProgressBar* MakeBar(QWidget* parent, int id) {
    auto* bar = new QProgressBar(parent);
    bar->setTextVisible(false);
    bar->setFixedHeight(14);
    SetId(bar, id);
    return bar;
}

// The bar takes at most int ranges: large files go in kilobytes.
void SetBar(QProgressBar* bar, std::uint64_t maximum, std::uint64_t position) {
    // Shifts right by 10 bits at a time until the maximum fits in a signed int, scaling both
    // values by the same power of 1024. For example, 5,000,000,000 is too large once, so the shift
    // becomes 10 and the range becomes 0 to 4,882,812.
    int shift = 0;
    while ((maximum >> shift) > 0x7FFFFFFF) {
        shift += 10;
    }
    bar->setRange(0, static_cast<int>(maximum >> shift));
    // The position is clamped to the maximum before scaling, so the value never exceeds the range.
    // A zero maximum gives a 0-to-0 range, which QProgressBar shows as busy.
    bar->setValue(static_cast<int>(std::min(position, maximum) >> shift));
}

} // namespace

// ---- Page 0 ----

COPWProviderList::COPWProviderList(const std::vector<online::PrintProvider>& providers,
                                   QWidget* parent)
    : QWidget(parent) {
    SetId(this, online::ui::kIddProviderList);
    // This pointer keeps the derived type so that onEnter can be set below; m_list holds the same
    // object as a plain QListWidget.
    auto* list = new ProviderListWidget(this);
    m_list = list;
    SetId(m_list, online::ui::kProviderListView);
    m_list->setAccessibleName(QStringLiteral("Printing companies"));
    m_list->setItemDelegate(new ProviderDelegate(m_list));
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setUniformItemSizes(true);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Rows are added in vector order, so a row number is the provider's index. onSelect reports
    // that index and ShowSelection expects it.
    for (const online::PrintProvider& provider : providers) {
        auto* item = new QListWidgetItem(QString::fromStdString(provider.name), m_list);
        item->setData(Qt::UserRole, provider.isTestPage
                                        ? QStringLiteral("A page on this computer")
                                        : QString::fromStdString(provider.startPage));
    }
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_list);
    // currentRowChanged passes -1 when the list has no current row.
    connect(m_list, &QListWidget::currentRowChanged, this, [this](int row) {
        if (onSelect) {
            onSelect(row);
        }
    });
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this] {
        if (onActivate) {
            onActivate();
        }
    });
    list->onEnter = [this] {
        // Enter with no current row does nothing, which matches a double click, since that always
        // needs an item.
        if (onActivate && m_list->currentRow() >= 0) {
            onActivate();
        }
    };
}

// An equal row returns early. Otherwise the blocker stops currentRowChanged, so the model's own
// choice is not reported back through onSelect, which would call the model and Refresh again.
void COPWProviderList::ShowSelection(int provider) {
    if (m_list->currentRow() == provider) {
        return;
    }
    const QSignalBlocker block(m_list);
    m_list->setCurrentRow(provider);
}

// ---- Page 2 ----

COPWDownloadProgress::COPWDownloadProgress(QWidget* parent) : QWidget(parent) {
    SetId(this, online::ui::kIddDownloadProgress);
    auto* wait = new QLabel(QString::fromUtf8(online::kDownloadWaitText), this);
    wait->setWordWrap(true);
    m_bar = MakeBar(this, online::ui::kDownloadBar);
    auto* speed = new QLabel(QString::fromUtf8(online::kDownloadSpeedText), this);
    speed->setWordWrap(true);
    QPalette muted = speed->palette();
    muted.setColor(QPalette::WindowText, kMuted);
    speed->setPalette(muted);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(60, 0, 60, 0);
    layout->setSpacing(12);
    // Stretch factors of 2 above and 3 below place the texts a little above the middle.
    layout->addStretch(2);
    layout->addWidget(wait);
    layout->addWidget(m_bar);
    layout->addWidget(speed);
    layout->addStretch(3);
}

void COPWDownloadProgress::Show(const online::PrintOrderView& view) {
    // Uses the same scaling into int range as the upload bar.
    SetBar(m_bar, static_cast<std::uint64_t>(view.downloadMaximum),
           static_cast<std::uint64_t>(view.downloadPosition));
}

// ---- Page 3 ----

// Area 1078: the photo being sent, from the thumbnail the program keeps
// for it, or read small from the file when there is none.
class COPWUploadProgress::PhotoArea : public QWidget {
public:
    // Only references to the file table and the thumbnail manager are kept, so both must outlive
    // this widget.
    PhotoArea(const CFileObjectRefTable& files, const CThumbnailManager* thumbnails,
              QWidget* parent)
        : QWidget(parent), m_files(files), m_thumbnails(thumbnails) {
        SetId(this, online::ui::kUploadThumbnail);
        setFixedSize(kThumbnailSize, kThumbnailSize);
    }

    void ShowPhoto(int index, const std::string& path) {
        // The same index and path as last time reload nothing. This matters because Show runs on
        // every refresh of the wizard.
        if (index == m_index && path == m_path) {
            return;
        }
        m_index = index;
        m_path = path;
        // The old fallback image is dropped first, so a new photo never shows the previous file's
        // picture.
        m_fallback = QImage();
        const CFileObject* object = Object();
        // When the catalogue has a thumbnail for the file, paintEvent draws it through the manager
        // and the file is not read.
        if (object != nullptr && object->isimage && m_thumbnails != nullptr &&
            object->GetThumbnail() != nullptr) {
            update();
            return;
        }
        if (object != nullptr && object->isimage) {
            // Otherwise the file is decoded here, following its orientation tag and scaled to fit
            // 156 by 156 while keeping its aspect. A 4000 by 3000 photo, for example, becomes 156
            // by 117.
            QImageReader reader(QString::fromStdString(path));
            reader.setAutoTransform(true);
            const QSize size = reader.size();
            // When the size cannot be read, the image is read at full size. When reading fails,
            // m_fallback stays null and paintEvent hands drawing to the thumbnail manager, if
            // there is one.
            if (size.isValid()) {
                reader.setScaledSize(size.scaled(QSize(kThumbnailSize - 12, kThumbnailSize - 12),
                                                 Qt::KeepAspectRatio));
            }
            m_fallback = reader.read();
        }
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(0xF1, 0xF3, 0xF5));
        painter.setPen(kRule);
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
        // The file is looked up again on every paint, so a file that has been removed or replaced
        // at that index leaves just the empty frame.
        const CFileObject* object = Object();
        if (object == nullptr || !object->isimage) {
            return;
        }
        if (m_fallback.isNull() && m_thumbnails != nullptr) {
            m_thumbnails->Draw(*object, painter, Qt::white, {6, 6, width() - 6, height() - 6}, 3);
            return;
        }
        if (!m_fallback.isNull()) {
            // The fallback image is centred at its scaled size, inside a 3-pixel white mat.
            QRect at(QPoint(), m_fallback.size());
            at.moveCenter(rect().center());
            painter.fillRect(at.adjusted(-3, -3, 3, 3), Qt::white);
            painter.drawImage(at, m_fallback);
        }
    }

private:
    // Returns the file only when the index is in range and the file there still has the recorded
    // path; otherwise it returns null.
    const CFileObject* Object() const {
        if (m_index < 0 || m_index >= m_files.GetCount()) {
            return nullptr;
        }
        const CFileObjectPtr& object = m_files.begin()[m_index];
        return object && object->GetFullPath() == m_path ? object.get() : nullptr;
    }

    const CFileObjectRefTable& m_files;
    const CThumbnailManager* m_thumbnails;
    // -1 means no photo has been shown yet, so Object() returns null until the first ShowPhoto.
    int m_index = -1;
    std::string m_path;
    QImage m_fallback;
};

COPWUploadProgress::COPWUploadProgress(const CFileObjectRefTable& files,
                                       const CThumbnailManager* thumbnails, QWidget* parent)
    : QWidget(parent) {
    SetId(this, online::ui::kIddUploadProgress);
    m_thumbnail = new PhotoArea(files, thumbnails, this);
    m_counter = new QLabel(this);
    SetId(m_counter, online::ui::kUploadCounter);
    m_counter->setFont(Font(this, 11, true));
    m_fileName = new QLabel(this);
    SetId(m_fileName, online::ui::kUploadFileName);
    // A minimum width gives the elided name room, since Show elides to the label's width at the
    // moment it is called.
    m_fileName->setMinimumWidth(200);
    QPalette muted = m_fileName->palette();
    muted.setColor(QPalette::WindowText, kMuted);
    m_fileName->setPalette(muted);
    m_bar = MakeBar(this, online::ui::kUploadBar);

    auto* text = new QVBoxLayout;
    text->setSpacing(8);
    text->addStretch(1);
    text->addWidget(m_counter);
    text->addWidget(m_fileName);
    text->addSpacing(6);
    text->addWidget(m_bar);
    text->addStretch(1);
    auto* row = new QHBoxLayout;
    row->setSpacing(24);
    row->addWidget(m_thumbnail);
    row->addLayout(text, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(48, 0, 48, 0);
    layout->addStretch(2);
    layout->addLayout(row);
    layout->addStretch(3);
}

void COPWUploadProgress::Show(const online::PrintOrderView& view) {
    // The photo index refers to the wizard's m_files, the same table this page was built with.
    m_thumbnail->ShowPhoto(view.sendingPhoto, view.sendingPath);
    m_counter->setText(QString::fromStdString(view.counterText));
    m_fileName->setToolTip(QString::fromStdString(view.sendingPath));
    const QString name = QString::fromStdString(platform::LastPathComponent(view.sendingPath));
    // The elided text is fitted to the label's current width; the full path is in the tooltip. A
    // later resize is only taken into account at the next Show.
    m_fileName->setText(
        m_fileName->fontMetrics().elidedText(name, Qt::ElideMiddle, m_fileName->width()));
    SetBar(m_bar, view.barMaximum, view.barPosition);
}
