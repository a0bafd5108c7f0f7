/*
 * Builds the print dialog's widgets and handles its opening and closing. The constructor registers
 * a message-loop handle whose OnMessage receives the preview cache's ready posts and the print
 * thread's done message; the destructor unregisters it only after stopping the cache and joining
 * the print thread. DoModal runs Open, which needs SetFiles to have given the model photos and
 * needs at least one printer, then spins its own event loop until the dialog finishes. Cancel,
 * Escape and closing the window all store the placement, stop the cache and raise the cancel flag.
 * While a job runs, they only ask the job to stop and leave closing to OnJobDone.
 */
#include "print/ui/PrintDlg.h"

#include "print/PrintSettings.h"
#include "print/Strings.h"
#include "print/ui/LayoutList.h"
#include "print/ui/PrintControlIds.h"
#include "print/ui/PrintPreviewWnd.h"
#include "print/ui/PrintProgressDlg.h"

#include "platform/MessageBox.h"
#include "platform/Settings.h"
#include "platform/ThreadChecks.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QEventLoop>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace print {

namespace {

// The options frame keeps this width through setFixedWidth, so when the dialog is resized only the
// preview frame grows, because it was added with stretch 1.
constexpr int kOptionsWidth = 330;
// Space between rows, shared by the outer layout and by both frames.
constexpr int kSpacing = 8;

// Makes one of the four page-step buttons. Its objectName, for example "button1004" for "|<",
// follows the ControlName scheme, and the 34-pixel minimum keeps the short arrow texts from
// shrinking the button.
QToolButton* PageButton(const char* text, int id, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setText(QString::fromUtf8(text));
    button->setObjectName(ControlName("button", id));
    button->setAutoRaise(false);
    button->setMinimumWidth(34);
    return button;
}

// The value side of the status, paper and orientation rows. It can be selected with the mouse, and
// it wraps so long driver text stays inside the fixed-width frame.
QLabel* ValueLabel(int id, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(ControlName("static", id));
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setWordWrap(true);
    return label;
}

} // namespace

// The cache's callback reads m_handle when it runs, not when it is built, so it posts to the
// handle registered below rather than to the initial 0.
CPrintDlg::CPrintDlg(QWidget* parent)
    : CThemeDlg(kIddPrint, parent), m_settings(platform::AppSettings()),
      m_cache([this] { platform::PostMessage(m_handle, kMsgPreviewReady); }) {
    setObjectName(QStringLiteral("PrintDlg"));
    SetTitle(QString::fromUtf8(kPrintDlgTitle));
    setSizeGripEnabled(true);
    // From here on, every message sent or posted to m_handle, from any thread, reaches OnMessage.
    m_handle = platform::MessageLoop::Instance().Register(
        [this](const platform::Message& message) { return OnMessage(message); });
    // The timer is single-shot and start() restarts a running timer, so a burst of changes (for
    // example a drag-resize firing many resizeEvents) ends in one LayoutPreview, 500 ms after the
    // last change.
    m_previewTimer.setSingleShot(true);
    m_previewTimer.setInterval(kPreviewDelayMs);
    connect(&m_previewTimer, &QTimer::timeout, this, [this] { LayoutPreview(); });
    BuildControls();
}

// Order matters. The cancel flag is raised first so the running job can stop. Then the progress
// window goes and the thread is joined. The cache and the handle are released last, so nothing is
// left to post to them.
CPrintDlg::~CPrintDlg() {
    m_cancel = true;
    // The print thread may be waiting on the progress dialog; once that is
    // gone its messages return at once.
    delete m_progress;
    m_progress = nullptr;
    if (m_printThread.joinable()) {
        m_printThread.join();
    }
    m_cache.Stop();
    platform::MessageLoop::Instance().Unregister(m_handle);
}

// The model is given the paths first, because the cache call moves them away. The cache also
// receives the model's current copy count.
void CPrintDlg::SetFiles(std::vector<std::string> paths) {
    ORVANTA_ASSERT_UI_THREAD();
    m_model.SetFiles(paths);
    m_cache.SetFiles(std::move(paths), m_model.Copies());
}

// Builds the preview frame (stretch 1) and the options frame (stretch 0) side by side, with a
// right-aligned row for Print and Cancel underneath.
void CPrintDlg::BuildControls() {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(10, 10, 10, 8);
    outer->setSpacing(kSpacing);
    auto* frames = new QHBoxLayout;
    frames->setSpacing(10);
    frames->addWidget(BuildPreviewFrame(), 1);
    frames->addWidget(BuildOptionsFrame(), 0);
    outer->addLayout(frames, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_print = new QPushButton(QString::fromUtf8(kPrintButton), this);
    m_print->setObjectName(ControlName("button", kIdcPrint));
    // As the default button, Print is pressed by Enter anywhere in the dialog.
    m_print->setDefault(true);
    m_print->setMinimumWidth(96);
    m_cancelButton = new QPushButton(QString::fromUtf8(kCancelButton), this);
    m_cancelButton->setObjectName(ControlName("button", kIdcCancel));
    m_cancelButton->setMinimumWidth(96);
    buttons->addWidget(m_print);
    buttons->addWidget(m_cancelButton);
    outer->addLayout(buttons);
    connect(m_print, &QPushButton::clicked, this, [this] { OnPrint(); });
    connect(m_cancelButton, &QPushButton::clicked, this, [this] { OnCancel(); });
    // This minimum also serves as the floor for the size restored from settings.
    setMinimumSize(760, 560);
}

QGroupBox* CPrintDlg::BuildPreviewFrame() {
    auto* frame = new QGroupBox(QString::fromUtf8(kPreviewFrame), this);
    frame->setObjectName(ControlName("group", kIdcPreviewFrame));
    auto* layout = new QVBoxLayout(frame);
    layout->setSpacing(kSpacing);
    // The preview window draws the pictures the cache renders, so it keeps a reference to the
    // dialog's cache.
    m_preview = new CPrintPreviewWnd(m_cache, frame);
    m_preview->setObjectName(QStringLiteral("PrintPreview"));
    layout->addWidget(m_preview, 1);

    auto* pages = new QHBoxLayout;
    pages->addStretch(1);
    m_first = PageButton("|<", kIdcFirst, frame);
    m_previous = PageButton("<", kIdcPrevious, frame);
    m_pageLabel = new QLabel(frame);
    m_pageLabel->setObjectName(ControlName("static", kIdcPageLabel));
    m_pageLabel->setAlignment(Qt::AlignCenter);
    m_pageLabel->setMinimumWidth(90);
    m_next = PageButton(">", kIdcNext, frame);
    m_last = PageButton(">|", kIdcLast, frame);
    // The controls are added left to right, between two stretches that keep the group centred
    // under the preview.
    for (QWidget* w : {static_cast<QWidget*>(m_first), static_cast<QWidget*>(m_previous),
                       static_cast<QWidget*>(m_pageLabel), static_cast<QWidget*>(m_next),
                       static_cast<QWidget*>(m_last)}) {
        pages->addWidget(w);
    }
    pages->addStretch(1);
    layout->addLayout(pages);
    // Each page button passes the matching PrintDialogModel step to OnPage as a member pointer.
    connect(m_first, &QToolButton::clicked, this, [this] { OnPage(&PrintDialogModel::FirstPage); });
    connect(m_previous, &QToolButton::clicked, this,
            [this] { OnPage(&PrintDialogModel::PreviousPage); });
    connect(m_next, &QToolButton::clicked, this, [this] { OnPage(&PrintDialogModel::NextPage); });
    connect(m_last, &QToolButton::clicked, this, [this] { OnPage(&PrintDialogModel::LastPage); });
    return frame;
}

QGroupBox* CPrintDlg::BuildOptionsFrame() {
    auto* frame = new QGroupBox(QString::fromUtf8(kOptionsFrame), this);
    frame->setObjectName(ControlName("group", kIdcOptionsFrame));
    frame->setFixedWidth(kOptionsWidth);
    auto* layout = new QVBoxLayout(frame);
    layout->setSpacing(kSpacing);

    auto* printerRow = new QHBoxLayout;
    printerRow->addWidget(new QLabel(QString::fromUtf8(kPrinterLabel), frame));
    m_printerCombo = new QComboBox(frame);
    m_printerCombo->setObjectName(ControlName("combo", kIdcPrinter));
    // This policy sizes the combo box by a minimum content length instead of the longest printer
    // name, so long names do not push against the fixed frame width.
    m_printerCombo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    printerRow->addWidget(m_printerCombo, 1);
    layout->addLayout(printerRow);
    m_changeSettings = new QPushButton(QString::fromUtf8(kChangeSettings), frame);
    m_changeSettings->setObjectName(ControlName("button", kIdcChangeSettings));
    auto* settingsRow = new QHBoxLayout;
    settingsRow->addStretch(1);
    settingsRow->addWidget(m_changeSettings);
    layout->addLayout(settingsRow);

    auto* facts = new QGridLayout;
    facts->setHorizontalSpacing(10);
    facts->setVerticalSpacing(3);
    m_status = ValueLabel(kIdcStatus, frame);
    m_paperSize = ValueLabel(kIdcPaperSize, frame);
    m_orientation = ValueLabel(kIdcOrientation, frame);
    // Each row pairs a caption with its value label. Captions go in grid column 0 and values in
    // column 1, and only column 1 stretches.
    const std::pair<const char*, QLabel*> rows[] = {
        {kPrinterStatus, m_status}, {kPaperSize, m_paperSize}, {kOrientation, m_orientation}};
    int row = 0;
    for (const auto& [text, value] : rows) {
        auto* label = new QLabel(QString::fromUtf8(text), frame);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        facts->addWidget(label, row, 0);
        facts->addWidget(value, row, 1);
        ++row;
    }
    facts->setColumnStretch(1, 1);
    layout->addLayout(facts);

    // With stretch 1, the layout list takes whatever height the other option rows leave.
    m_layoutList = new CLayoutListCtrl(frame);
    m_layoutList->setObjectName(ControlName("list", kIdcLayoutList));
    layout->addWidget(m_layoutList, 1);

    auto* copiesRow = new QHBoxLayout;
    copiesRow->addWidget(new QLabel(QString::fromUtf8(kCopiesLabel), frame));
    m_copies = new QSpinBox(frame);
    m_copies->setObjectName(ControlName("spin", kIdcCopiesSpin));
    // The box only shows the count; the spin buttons change it.
    if (auto* edit = m_copies->findChild<QLineEdit*>()) {
        edit->setObjectName(ControlName("edit", kIdcCopies));
        edit->setReadOnly(true);
    }
    m_copies->setRange(1, kMaxCopies);
    // The value is set before valueChanged is connected below, so starting at 1 never reaches
    // OnCopies.
    m_copies->setValue(1);
    m_copies->setAlignment(Qt::AlignRight);
    copiesRow->addWidget(m_copies);
    copiesRow->addStretch(1);
    layout->addLayout(copiesRow);

    m_showMargins = new QCheckBox(QString::fromUtf8(kShowMargins), frame);
    m_showMargins->setObjectName(ControlName("check", kIdcShowMargins));
    m_cropToFit = new QCheckBox(QString::fromUtf8(kCropToFit), frame);
    m_cropToFit->setObjectName(ControlName("check", kIdcCropToFit));
    m_rotateToFit = new QCheckBox(QString::fromUtf8(kRotateToFit), frame);
    m_rotateToFit->setObjectName(ControlName("check", kIdcRotateToFit));
    for (QCheckBox* box : {m_showMargins, m_cropToFit, m_rotateToFit}) {
        layout->addWidget(box);
    }

    // All signals are connected only after every control has its initial state, so building the
    // dialog runs no handlers.
    connect(m_printerCombo, &QComboBox::currentIndexChanged, this,
            [this](int index) { OnPrinterChanged(index); });
    connect(m_changeSettings, &QPushButton::clicked, this, [this] { OnChangeSettings(); });
    connect(m_layoutList, &QListWidget::currentRowChanged, this,
            [this](int row) { OnLayoutSelected(row); });
    connect(m_copies, &QSpinBox::valueChanged, this, [this](int value) { OnCopies(value); });
    connect(m_showMargins, &QCheckBox::toggled, this, [this](bool on) { OnShowMargins(on); });
    connect(m_cropToFit, &QCheckBox::toggled, this, [this](bool on) { OnCropToFit(on); });
    connect(m_rotateToFit, &QCheckBox::toggled, this, [this](bool on) { OnRotateToFit(on); });
    return frame;
}

// A false return leaves m_opened false, so a dialog that never opened writes no placement or
// format back to the settings.
bool CPrintDlg::Open() {
    ORVANTA_ASSERT_UI_THREAD();
    if (!m_model.HasFiles()) {
        platform::ShowMessageBox(kNotInitialized);
        return false;
    }
    if (!FillPrinters()) {
        platform::ShowMessageBox(kNoPrinter, platform::MessageBoxButtons::Ok,
                                 platform::MessageBoxIcon::Warning, kPrintDlgTitle);
        return false;
    }
    // The saved layout choice goes into the model before a printer is selected and applied.
    m_model.SetLastSelectedFormat(LoadLastSelectedFormat(m_settings));
    SelectInitialPrinter();
    ApplyPrinter();
    RestorePlacementAndOptions();
    m_opened = true;
    return true;
}

int CPrintDlg::DoModal() {
    ORVANTA_ASSERT_UI_THREAD();
    if (!Open()) {
        return QDialog::Rejected;
    }
    // Our own modal loop: the dialog hides itself while the progress dialog
    // shows, which would end QDialog::exec().
    setWindowModality(Qt::ApplicationModal);
    show();
    QEventLoop loop;
    // done(), called from OnCancel or OnJobDone, emits finished, which ends this loop; result()
    // then returns the code passed to done().
    connect(this, &QDialog::finished, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::DialogExec);
    return result();
}

// When the dialog has no screen, a 1280×800 area is used. The stored size is raised to the minimum
// size; for example, a stored 600×400 opens at 760×560.
void CPrintDlg::RestorePlacementAndOptions() {
    const QRect screen =
        this->screen() ? this->screen()->availableGeometry() : QRect(0, 0, 1280, 800);
    const PrintPlacement p = LoadPlacement(m_settings, screen.width(), screen.height());
    const QSize size = QSize(p.width, p.height).expandedTo(minimumSize());
    setGeometry(QRect(QPoint(p.left, p.top), size));
    if (p.maximized) {
        setWindowState(windowState() | Qt::WindowMaximized);
    }
    const PrintOptions o = LoadOptions(m_settings);
    // The blockers stop the check boxes from calling their handlers, which would write the same
    // options back and restart the preview timer. The margin state is therefore passed to the
    // preview directly.
    const QSignalBlocker a(m_showMargins);
    const QSignalBlocker b(m_cropToFit);
    const QSignalBlocker c(m_rotateToFit);
    m_showMargins->setChecked(o.showPrinterMargin);
    m_cropToFit->setChecked(o.croppedToFit);
    m_rotateToFit->setChecked(o.rotateToFit);
    m_preview->SetShowMargins(o.showPrinterMargin);
}

// Does nothing unless Open succeeded.
void CPrintDlg::StorePlacement() {
    if (!m_opened) {
        return;
    }
    const bool maximized = isMaximized();
    // When maximized, the normal geometry is saved instead, so the next opening both maximizes and
    // keeps a restore size.
    const QRect r = maximized ? normalGeometry() : geometry();
    SavePlacement(m_settings, {maximized, r.left(), r.top(), r.width(), r.height()});
    SaveLastSelectedFormat(m_settings, m_model.LastSelectedFormat());
}

// Stopping the cache and raising the flag come before the printing check, so both apply whether or
// not a job is running.
void CPrintDlg::OnCancel() {
    ORVANTA_ASSERT_UI_THREAD();
    StorePlacement();
    m_cache.Stop();
    m_cancel = true;
    if (IsPrinting()) {
        // The job stops after its current picture; the dialog closes when
        // the print thread has ended (OnJobDone).
        m_closeAfterJob = true;
        // Both buttons stay disabled until the dialog closes, so neither a second Print nor a
        // second Cancel can start while the job winds down.
        m_print->setEnabled(false);
        m_cancelButton->setEnabled(false);
        return;
    }
    // done() emits finished, which ends the loop in DoModal.
    done(QDialog::Rejected);
}

// QDialog calls reject for Escape, so Escape takes the same path as the Cancel button.
void CPrintDlg::reject() {
    OnCancel();
}

// Ignoring the event keeps the window open; OnCancel then leaves closing to OnJobDone.
void CPrintDlg::closeEvent(QCloseEvent* event) {
    if (IsPrinting()) {
        // Closed while printing: ask the job to stop and close once it has.
        event->ignore();
        OnCancel();
        return;
    }
    StorePlacement();
    m_cache.Stop();
    m_cancel = true;
    CThemeDlg::closeEvent(event);
}

// Each resize step restarts the timer, so the cells are recomputed for the final size only.
void CPrintDlg::resizeEvent(QResizeEvent* event) {
    CThemeDlg::resizeEvent(event);
    RestartPreviewTimer();
}

// The done payload is read as a PrintJobResult; a done message with no payload is dropped. Every
// case returns 0.
std::intptr_t CPrintDlg::OnMessage(const platform::Message& message) {
    switch (message.id) {
    case kMsgPreviewReady:
        m_preview->update();
        return 0;
    case kMsgPrintDone:
        if (message.payload) {
            OnJobDone(*static_cast<const PrintJobResult*>(message.payload.get()));
        }
        return 0;
    default:
        return 0;
    }
}

} // namespace print
