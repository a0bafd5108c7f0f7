/*
 * Implements a colour box that paints the current colour inside a combo-box frame and opens a
 * ColorPopup above or below itself on a click, Space, F4 or Alt+Down. The popup lays out three
 * 8-column swatch grids: 56 generated named colours, 16 colours from the application palette and
 * 16 custom slots shared by every picker. It also has a button to the standard colour dialog. A
 * chosen colour goes through Pick, which updates the box and calls the change callback, and then
 * the popup closes and deletes itself. SetColor alone changes the box without calling the
 * callback.
 */
#include "widgets/ColorPicker.h"

#include "platform/ThreadChecks.h"

#include <QApplication>
#include <QColorDialog>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <string>

namespace {

constexpr int kSwatch = 16;

// Seven shades of eight hues, darkest first, each named after its place.
std::vector<CXColorPickerXP::NamedColor> MakeNamedColors() {
    static const char* const kShadeNames[7] = {"Darkest ", "Darker ",  "Dark ",    "",
                                               "Light ",   "Lighter ", "Lightest "};
    static const char* const kHues[8] = {"Red",  "Orange", "Yellow", "Green",
                                         "Teal", "Blue",   "Violet", "Grey"};
    // Seven angles serve the seven hue columns; the eighth column is greys and needs no angle.
    static const int kHueAngles[7] = {0, 30, 55, 120, 180, 220, 275};
    static const char* const kGreys[7] = {"Black",  "Charcoal",   "Dark Grey", "Grey",
                                          "Silver", "Light Grey", "White"};
    // Static so the name pointers in the returned entries stay valid after return. A second call
    // would clear the strings an earlier result points to, and NamedColors calls this only once.
    static std::vector<std::string> names; // keeps the composed names alive
    names.clear();
    names.reserve(56);
    std::vector<CXColorPickerXP::NamedColor> colors;
    // Shade is the outer loop, so entry i has shade i / 8 and hue i % 8, matching the popup's row
    // and column.
    for (int shade = 0; shade < 7; ++shade) {
        for (int hue = 0; hue < 8; ++hue) {
            QColor color;
            if (hue == 7) {
                names.emplace_back(kGreys[shade]);
                // Greys run from 0 at shade 0 through 127 at shade 3 to 255 at shade 6.
                const int level = shade * 255 / 6;
                color = QColor(level, level, level);
            } else {
                names.emplace_back(std::string(kShadeNames[shade]) + kHues[hue]);
                // Darker shades lose value, lighter ones saturation.
                const int value = shade <= 3 ? 90 + shade * 55 : 255;
                const int saturation = shade <= 3 ? 255 : 255 - (shade - 3) * 70;
                color = QColor::fromHsv(kHueAngles[hue], saturation, value);
            }
            colors.push_back({nullptr, color.rgb()});
        }
    }
    // Pointers are taken only after every name is in place, since growing the vector could move
    // the strings and invalidate earlier c_str results.
    for (std::size_t i = 0; i < colors.size(); ++i) {
        colors[i].name = names[i].c_str();
    }
    return colors;
}

QToolButton* SwatchButton(const QColor& color, const QString& tip, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setFixedSize(kSwatch + 6, kSwatch + 6);
    button->setToolTip(tip);
    button->setAccessibleName(tip);
    QPixmap swatch(kSwatch, kSwatch);
    // An invalid colour, such as an empty custom slot, draws as white with a grey outline.
    swatch.fill(color.isValid() ? color : QColor(Qt::white));
    if (!color.isValid()) {
        QPainter p(&swatch);
        p.setPen(QColor(180, 180, 180));
        p.drawRect(0, 0, kSwatch - 1, kSwatch - 1);
    }
    button->setIcon(QIcon(swatch));
    button->setIconSize(QSize(kSwatch, kSwatch));
    button->setAutoRaise(true);
    return button;
}

} // namespace

class ColorPopup : public QWidget {
public:
    explicit ColorPopup(CXColorPickerXP* picker) : QWidget(picker, Qt::Popup), m_picker(picker) {
        // The popup is deleted when closed, so each opening builds a fresh one that reflects the
        // current custom slots.
        setAttribute(Qt::WA_DeleteOnClose);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(4, 4, 4, 4);
        layout->setSpacing(4);
        layout->addLayout(Grid(CXColorPickerXP::NamedColors()));
        layout->addLayout(Grid(CXColorPickerXP::SystemColors()));
        auto* customs = new QGridLayout;
        customs->setSpacing(0);
        const std::vector<QColor>& customSlots = CXColorPickerXP::CustomColors();
        // A slot with no colour yet stays disabled.
        for (int i = 0; i < static_cast<int>(customSlots.size()); ++i) {
            const QString tip = QStringLiteral("Custom color %1").arg(i + 1);
            QToolButton* button = SwatchButton(customSlots[static_cast<std::size_t>(i)], tip, this);
            const QColor color = customSlots[static_cast<std::size_t>(i)];
            button->setEnabled(color.isValid());
            // The colour is captured by value, so the button keeps it even if the slot changes
            // later.
            connect(button, &QToolButton::clicked, this, [this, color] { Choose(color); });
            customs->addWidget(button, i / 8, i % 8);
        }
        layout->addLayout(customs);
        auto* more = new QPushButton(QStringLiteral("Custom..."), this);
        more->setToolTip(QStringLiteral("Selects a custom color"));
        connect(more, &QPushButton::clicked, this, [this] { ChooseOther(); });
        layout->addWidget(more);
    }

private:
    QGridLayout* Grid(const std::vector<CXColorPickerXP::NamedColor>& colors) {
        auto* grid = new QGridLayout;
        grid->setSpacing(0);
        for (int i = 0; i < static_cast<int>(colors.size()); ++i) {
            const CXColorPickerXP::NamedColor& entry = colors[static_cast<std::size_t>(i)];
            const QColor color = QColor::fromRgb(entry.rgb);
            QToolButton* button = SwatchButton(color, QString::fromUtf8(entry.name), this);
            connect(button, &QToolButton::clicked, this, [this, color] { Choose(color); });
            grid->addWidget(button, i / 8, i % 8);
        }
        return grid;
    }

    void Choose(const QColor& color) {
        m_picker->Pick(color);
        close();
    }

    void ChooseOther() {
        CXColorPickerXP* picker = m_picker;
        // Hidden before the modal colour dialog and closed afterwards, whether or not a colour was
        // chosen.
        hide();
        const QColor color = QColorDialog::getColor(picker->GetColor(), picker->window());
        // A cancelled dialog gives an invalid colour, which leaves the slots and the picker
        // unchanged.
        if (color.isValid()) {
            // The chosen colour takes the first free custom slot, or the oldest.
            std::vector<QColor>& customSlots = CXColorPickerXP::CustomColors();
            auto free = std::find_if(customSlots.begin(), customSlots.end(),
                                     [](const QColor& c) { return !c.isValid(); });
            if (free == customSlots.end()) {
                // With all 16 slots full, the rotation drops slot 0, shifts the rest down one and
                // frees the last slot for the new colour.
                std::rotate(customSlots.begin(), customSlots.begin() + 1, customSlots.end());
                free = customSlots.end() - 1;
            }
            *free = color;
            picker->Pick(color);
        }
        close();
    }

    CXColorPickerXP* m_picker;
};

CXColorPickerXP::CXColorPickerXP(QWidget* parent) : QWidget(parent) {
    ORVANTA_ASSERT_UI_THREAD();
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

const std::vector<CXColorPickerXP::NamedColor>& CXColorPickerXP::NamedColors() {
    // Built once on first use and kept for the rest of the run.
    static const std::vector<NamedColor> colors = MakeNamedColors();
    return colors;
}

std::vector<CXColorPickerXP::NamedColor> CXColorPickerXP::SystemColors() {
    // Read afresh on every call, from the Active group, so palette changes show at the next
    // opening.
    const QPalette palette = QApplication::palette();
    const std::pair<const char*, QPalette::ColorRole> roles[16] = {
        {"Window", QPalette::Window},
        {"Window Text", QPalette::WindowText},
        {"Base", QPalette::Base},
        {"Alternate Base", QPalette::AlternateBase},
        {"Text", QPalette::Text},
        {"Button", QPalette::Button},
        {"Button Text", QPalette::ButtonText},
        {"Bright Text", QPalette::BrightText},
        {"Light", QPalette::Light},
        {"Midlight", QPalette::Midlight},
        {"Mid", QPalette::Mid},
        {"Dark", QPalette::Dark},
        {"Shadow", QPalette::Shadow},
        {"Highlight", QPalette::Highlight},
        {"Highlighted Text", QPalette::HighlightedText},
        {"Link", QPalette::Link},
    };
    std::vector<NamedColor> colors;
    for (const auto& [name, role] : roles) {
        colors.push_back({name, palette.color(QPalette::Active, role).rgb()});
    }
    return colors;
}

std::vector<QColor>& CXColorPickerXP::CustomColors() {
    // Sixteen default QColors, all invalid, stand for empty slots until the colour dialog fills
    // them.
    static std::vector<QColor> customSlots(16);
    return customSlots;
}

// Does not call the change callback; Pick adds that for user choices.
void CXColorPickerXP::SetColor(const QColor& color) {
    ORVANTA_ASSERT_UI_THREAD();
    m_color = color;
    update();
}

void CXColorPickerXP::Pick(const QColor& color) {
    SetColor(color);
    if (m_onChanged) {
        m_onChanged(color);
    }
}

QSize CXColorPickerXP::sizeHint() const {
    // At least 22 pixels high, or the font height plus 8 when that is more.
    return QSize(120, qMax(22, fontMetrics().height() + 8));
}

void CXColorPickerXP::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    option.initFrom(this);
    option.editable = false;
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    const QRect field =
        style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    // The swatch is the combo's edit field inset by 2 pixels at the sides and 3 at the top and
    // bottom.
    const QRect swatch = field.adjusted(2, 3, -2, -3);
    painter.fillRect(swatch, m_color);
    if (!isEnabled()) {
        // A locked picker still shows its colour, veiled a little.
        painter.fillRect(swatch, QColor(255, 255, 255, 80));
    }
    painter.setPen(isEnabled() ? QColor(90, 90, 90) : QColor(170, 170, 170));
    painter.drawRect(swatch.adjusted(0, 0, -1, -1));
}

void CXColorPickerXP::mousePressEvent(QMouseEvent* event) {
    // Only a left click on an enabled box opens the popup; other presses go to the base class.
    if (event->button() == Qt::LeftButton && isEnabled()) {
        ShowPopup();
        return;
    }
    QWidget::mousePressEvent(event);
}

void CXColorPickerXP::keyPressEvent(QKeyEvent* event) {
    const bool opens = event->key() == Qt::Key_Space || event->key() == Qt::Key_F4 ||
                       (event->key() == Qt::Key_Down && (event->modifiers() & Qt::AltModifier));
    if (opens && isEnabled()) {
        ShowPopup();
        return;
    }
    QWidget::keyPressEvent(event);
}

void CXColorPickerXP::ShowPopup() {
    ORVANTA_ASSERT_UI_THREAD();
    auto* popup = new ColorPopup(this);
    // Sized before placement so its width and height are known for the screen checks.
    popup->adjustSize();
    QPoint at = mapToGlobal(QPoint(0, height()));
    if (const QScreen* screen = this->screen()) {
        const QRect area = screen->availableGeometry();
        // Keep it on the screen: above the box when there is no room below.
        if (at.y() + popup->height() > area.bottom()) {
            at.setY(mapToGlobal(QPoint(0, 0)).y() - popup->height());
        }
        // The clamp keeps the right edge on screen, and the inner qMax stops the left edge passing
        // the screen's left when the popup is wider than the screen. With a right edge of 1919 and
        // width 300, x 1800 becomes 1619.
        at.setX(qBound(area.left(), at.x(), qMax(area.left(), area.right() - popup->width())));
    }
    popup->move(at);
    popup->show();
}
