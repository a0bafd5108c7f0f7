/*
 * Builds bars that lie over a toolbar. Each bar is a child of the toolbar, stays hidden until
 * ShowOverToolBar, and is stretched to the toolbar's rect, following its resizes through an event
 * filter. Button clicks go to the public std::function members, and each is checked for emptiness
 * before it is called. CCropDlg adds its preset combo and Flip before the shared Cancel and Apply.
 */
#include "viewer/EditBars.h"

#include "imaging/draw/ImageDraw.h"
#include "platform/ThreadChecks.h"
#include "viewer/Tracker.h"
#include "widgets/ControlIds.h"
#include "widgets/ThemeColorsQt.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>

namespace viewer {

CEditBar::CEditBar(const char* name, QWidget* toolBar) : QWidget(toolBar) {
    ORVANTA_ASSERT_UI_THREAD();
    setObjectName(QString::fromUtf8(name));
    setAccessibleName(QString::fromUtf8(name));
    // Off because paintEvent draws the background itself.
    setAutoFillBackground(false);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 2, 8, 3);
    row->setSpacing(6);
    if (toolBar != nullptr) {
        // The bar watches its parent toolbar so it can follow that toolbar's resizes; without a
        // toolbar it keeps whatever size it is given.
        toolBar->installEventFilter(this);
    }
    hide();
}

void CEditBar::AddApplyCancel() {
    auto* row = static_cast<QHBoxLayout*>(layout());
    const auto add = [&](const char* text, int id) {
        auto* button = new QPushButton(QString::fromUtf8(text), this);
        button->setObjectName(QStringLiteral("button%1").arg(id));
        button->setMinimumWidth(70);
        row->addWidget(button);
        return button;
    };
    QPushButton* cancel = add("Cancel", ctl::kCancel);
    QPushButton* apply = add("Apply", ctl::kOk);
    connect(cancel, &QPushButton::clicked, this, [this] {
        if (onCancel) {
            onCancel();
        }
    });
    connect(apply, &QPushButton::clicked, this, [this] {
        if (onApply) {
            onApply();
        }
    });
    // The stretch after the buttons keeps the row's widgets packed to the left.
    row->addStretch(1);
}

void CEditBar::ShowOverToolBar(bool show) {
    if (!show) {
        hide();
        return;
    }
    if (parentWidget() != nullptr) {
        setGeometry(parentWidget()->rect());
    }
    // raise puts the bar above the toolbar's other children, so it covers their buttons.
    raise();
    // The call is qualified because the bool parameter `show` hides the member function of that
    // name.
    QWidget::show();
}

bool CEditBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
    }
    // The base returns false, so the resize still reaches the toolbar.
    return QWidget::eventFilter(watched, event);
}

void CEditBar::paintEvent(QPaintEvent*) {
    // The toolbar's own background: the band from 25 pixels above, 55
    // high, and a line in BORDER along the bottom.
    QPainter painter(this);
    imaging::FillGlassGradient(painter, ThemeQColor(BASE), nullptr, QRect(0, -25, width(), 55));
    painter.fillRect(QRect(0, height() - 1, width(), 1), ThemeQColor(BORDER));
}

CCropDlg::CCropDlg(QWidget* toolBar) : CEditBar("CropBar", toolBar) {
    auto* row = static_cast<QHBoxLayout*>(layout());
    m_presets = new QComboBox(this);
    m_presets->setObjectName(QStringLiteral("combo%1").arg(kIdcPresets));
    m_presets->setAccessibleName(QStringLiteral("Crop proportions"));
    // The items follow kCropPresets in order, so a combo index is a preset index.
    for (const CropPreset& preset : kCropPresets) {
        m_presets->addItem(QString::fromUtf8(preset.text));
    }
    m_presets->setCurrentIndex(kPresetOriginal);
    m_presets->setMinimumWidth(110);
    row->addWidget(m_presets);
    auto* flip = new QPushButton(QStringLiteral("Flip"), this);
    flip->setObjectName(QStringLiteral("button%1").arg(kIdcFlip));
    flip->setMinimumWidth(70);
    row->addWidget(flip);
    AddApplyCancel();
    // activated fires only on the user's choice, not on setCurrentIndex, so the default set above
    // reports nothing.
    connect(m_presets, &QComboBox::activated, this, [this](int index) {
        if (onPreset) {
            onPreset(index);
        }
    });
    connect(flip, &QPushButton::clicked, this, [this] {
        if (onFlip) {
            onFlip();
        }
    });
}

int CCropDlg::Preset() const {
    return m_presets->currentIndex();
}

void CCropDlg::SetPreset(int index) {
    m_presets->setCurrentIndex(index);
    // Because setCurrentIndex does not emit activated, the callback is called here, so a preset
    // set from code is reported like one the user chose.
    if (onPreset) {
        onPreset(index);
    }
}

CRedEyeDlg::CRedEyeDlg(QWidget* toolBar) : CEditBar("RedEyeBar", toolBar) {
    AddApplyCancel();
}

} // namespace viewer
