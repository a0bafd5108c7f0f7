/*
 * Builds the two modal adjust dialogs on a shared base that lays out captioned sliders with value
 * labels and a Reset, Cancel and Apply row. Each slider move refreshes the labels and restarts a
 * single-shot timer whose timeout calls the subclass's Render. CAdjustBlur renders effects into
 * its own preview copy and paints it beside the sliders; CAdjustTintDlg hands its values to the
 * caller's callback. Slider groups must come from Group, and the dialog needs a box layout before
 * AddButtons, because both are reached through static casts.
 */
#include "viewer/AdjustDlgs.h"

#include "imaging/draw/ImageDraw.h"
#include "platform/ThreadChecks.h"
#include "viewer/Strings.h"
#include "widgets/ControlIds.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

namespace viewer {
namespace {

constexpr int kLeftColumn = 236; // the sliders' column; the preview starts at 250
constexpr int kPreviewLeft = 250;
constexpr int kPreviewTop = 20;
constexpr int kPreviewRightMargin = 10;
constexpr int kPreviewBottomMargin = 40;

// The group owns its grid layout; AddSlider relies on finding a QGridLayout here.
QGroupBox* Group(const char* title, QWidget* parent) {
    auto* group = new QGroupBox(QString::fromUtf8(title), parent);
    new QGridLayout(group);
    return group;
}

} // namespace

// ---- the shared part ----

CAdjustDlgBase::CAdjustDlgBase(int templateId, const QString& title, QWidget* parent)
    : CThemeDlg(templateId, parent) {
    ORVANTA_ASSERT_UI_THREAD();
    SetTitle(title);
    setModal(true);
    m_timer.setSingleShot(true);
    m_timer.setInterval(kAdjustRenderDelayMs);
    // The timer reaches the virtual Render only after construction has finished, so the subclass
    // override is the one that runs.
    connect(&m_timer, &QTimer::timeout, this, [this] { Render(); });
}

QSlider* CAdjustDlgBase::AddSlider(QWidget* group, const char* text, int id, int valueId,
                                   const SliderRange& range) {
    auto* grid = static_cast<QGridLayout*>(group->layout());
    // Each call appends one row: the caption in column 0, the slider in column 1 and the value
    // label in column 2.
    const int row = grid->rowCount();
    auto* caption = new QLabel(QString::fromUtf8(text), group);
    auto* slider = new QSlider(Qt::Horizontal, group);
    slider->setObjectName(QStringLiteral("slider%1").arg(id));
    slider->setAccessibleName(QString::fromUtf8(text));
    slider->setRange(range.minimum, range.maximum);
    slider->setTickInterval(range.tick);
    slider->setTickPosition(QSlider::TicksBelow);
    slider->setPageStep(range.tick);
    // This is set before the valueChanged connection below, so the starting value does not start
    // the timer.
    slider->setValue(0);
    auto* label = new QLabel(QStringLiteral("0"), group);
    label->setObjectName(QStringLiteral("label%1").arg(valueId));
    label->setMinimumWidth(28);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(caption, row, 0);
    grid->addWidget(slider, row, 1);
    grid->addWidget(label, row, 2);
    connect(slider, &QSlider::valueChanged, this, [this] { SliderMoved(); });
    m_sliders.push_back({slider, label});
    return slider;
}

void CAdjustDlgBase::AddButtons(QWidget* where) {
    auto* row = new QHBoxLayout;
    const auto add = [&](const char* text, int id) {
        auto* button = new QPushButton(QString::fromUtf8(text), where);
        button->setObjectName(QStringLiteral("button%1").arg(id));
        button->setMinimumWidth(76);
        row->addWidget(button);
        return button;
    };
    QPushButton* reset = add("Reset", kIdcReset);
    row->addStretch(1);
    QPushButton* cancel = add("Cancel", ctl::kCancel);
    QPushButton* apply = add("Apply", ctl::kOk);
    apply->setDefault(true);
    connect(reset, &QPushButton::clicked, this, [this] {
        // Stopping the timer first drops any render still waiting, since Reset renders at once.
        // The labels are refreshed by hand because Reset moves the sliders with their signals
        // blocked.
        m_timer.stop();
        Reset();
        UpdateLabels();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(apply, &QPushButton::clicked, this, [this] {
        // The pending render is dropped rather than run. Values() reads the sliders directly, so
        // the caller still gets their latest positions.
        m_timer.stop();
        accept();
    });
    // Assumes `where` already has a box layout; the button row goes below everything added before
    // it.
    static_cast<QBoxLayout*>(where->layout())->addLayout(row);
}

void CAdjustDlgBase::SetQuietly(QSlider* slider, int value) {
    // The blocker holds back valueChanged until it goes out of scope, so SliderMoved does not run.
    const QSignalBlocker quiet(slider);
    slider->setValue(value);
}

void CAdjustDlgBase::UpdateLabels() {
    for (const Slider& s : m_sliders) {
        s.label->setText(QString::number(s.slider->value()));
    }
}

void CAdjustDlgBase::SliderMoved() {
    UpdateLabels();
    // Moves made 100 ms apart keep pushing the timeout back, so a render comes only
    // kAdjustRenderDelayMs after the last move.
    m_timer.start(); // (re)started: drags render only after a pause
}

void CAdjustDlgBase::FlushPendingRender() {
    if (!m_timer.isActive()) {
        return;
    }
    m_timer.stop();
    Render();
}

void CAdjustDlgBase::PlaceAt(QWidget* anchor) {
    if (anchor != nullptr) {
        // A null anchor leaves the dialog where it is.
        move(anchor->mapToGlobal(QPoint(0, 100)));
    }
}

// ---- Adjust Image ----

CAdjustBlur::CAdjustBlur(const CxImage& picture, QWidget* placeIn, QWidget* parent)
    : CAdjustDlgBase(kIddAdjustBlur, QString::fromUtf8(kAdjustImageTitle), parent) {
    setObjectName(QStringLiteral("AdjustImage"));
    // m_source is filled once here. Every Render starts again from it, so effects never stack.
    MakeAdjustPreview(picture, m_source);
    m_working = m_source;
    m_shown = imaging::ToQImage(m_working);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(10, 8, 10, 8);
    auto* columns = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    QGroupBox* blur = Group("Blur", this);
    m_blur = AddSlider(blur, "Amount", kIdcBlur, kIdcBlurValue, kBlurRange);
    QGroupBox* sharpen = Group("Sharpen", this);
    m_sharpen = AddSlider(sharpen, "Amount", kIdcSharpen, kIdcSharpenValue, kSharpenRange);
    QGroupBox* light = Group("Brightness and Contrast", this);
    m_brightness =
        AddSlider(light, "Brightness", kIdcBrightness, kIdcBrightnessValue, kBrightnessRange);
    m_contrast = AddSlider(light, "Contrast", kIdcContrast, kIdcContrastValue, kContrastRange);
    for (QGroupBox* group : {blur, sharpen, light}) {
        // The 226-pixel column keeps the sliders left of kPreviewLeft. The stretch after it leaves
        // the right side empty for OnDraw to paint the preview.
        group->setFixedWidth(kLeftColumn - 10);
        left->addWidget(group);
    }
    left->addStretch(1);
    columns->addLayout(left);
    columns->addStretch(1);
    outer->addLayout(columns, 1);
    AddButtons(this);
    // Makes room for the preview square plus its margins. With a preview side of 300, the width is
    // 250 + 300 + 10 + 10 = 570.
    setFixedSize(kPreviewLeft + static_cast<int>(kAdjustPreviewSide) + kPreviewRightMargin + 10,
                 kPreviewTop + static_cast<int>(kAdjustPreviewSide) + kPreviewBottomMargin +
                     kBandHeight + kBottomHeight);
    PlaceAt(placeIn);
}

AdjustValues CAdjustBlur::Values() const {
    // The brace order must match the member order of AdjustValues.
    return {m_blur->value(), m_sharpen->value(), m_brightness->value(), m_contrast->value()};
}

void CAdjustBlur::Render() {
    m_working = m_source;
    ApplyAdjust(m_working, Values());
    m_shown = imaging::ToQImage(m_working);
    // update() only schedules the repaint; OnDraw then paints m_shown.
    ++m_renders;
    update();
}

void CAdjustBlur::Reset() {
    SetQuietly(m_blur, 0);
    SetQuietly(m_sharpen, 1);
    Render();
}

QRect CAdjustBlur::PreviewArea() const {
    // The point form of QRect includes both corners, hence the -1: a 570-wide dialog gives a right
    // edge of 559.
    return QRect(QPoint(kPreviewLeft, kPreviewTop),
                 QPoint(width() - kPreviewRightMargin - 1, height() - kPreviewBottomMargin - 1));
}

void CAdjustBlur::OnDraw(QPainter& painter) {
    if (m_shown.isNull()) {
        return;
    }
    QRect at(QPoint(0, 0), m_shown.size());
    // The image is centred on the preview area, whatever its size; nothing is drawn while the
    // converted image is null.
    at.moveCenter(PreviewArea().center());
    painter.drawImage(at.topLeft(), m_shown);
}

// ---- Adjust Tint and Color ----

CAdjustTintDlg::CAdjustTintDlg(std::function<void(const TintValues&)> preview, QWidget* placeIn,
                               QWidget* parent)
    : CAdjustDlgBase(kIddAdjustTint, QString::fromUtf8(kAdjustTintTitle), parent),
      m_preview(std::move(preview)) {
    setObjectName(QStringLiteral("AdjustTint"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(10, 8, 10, 8);
    QGroupBox* colour = Group("Color", this);
    m_red = AddSlider(colour, "Red", kIdcRed, kIdcRedValue, kTintRange);
    m_green = AddSlider(colour, "Green", kIdcGreen, kIdcGreenValue, kTintRange);
    m_blue = AddSlider(colour, "Blue", kIdcBlue, kIdcBlueValue, kTintRange);
    outer->addWidget(colour, 1);
    AddButtons(this);
    setFixedSize(320, 190);
    PlaceAt(placeIn);
}

TintValues CAdjustTintDlg::Values() const {
    return {m_red->value(), m_green->value(), m_blue->value()};
}

void CAdjustTintDlg::Render() {
    // With an empty callback, Render does nothing, but the sliders and their labels still move.
    if (m_preview) {
        m_preview(Values());
    }
}

void CAdjustTintDlg::Reset() {
    for (QSlider* slider : {m_red, m_green, m_blue}) {
        SetQuietly(slider, 0);
    }
    Render();
}

} // namespace viewer
