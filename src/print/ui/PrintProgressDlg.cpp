/*
 * Builds a fixed-size, application-modal progress dialog showing the current file name, a bar, an
 * "n / total" counter and a Cancel button. The constructor registers a handler with the shared
 * message loop; progress messages that carry a PrintProgressInfo payload reach ShowProgress, and
 * the destructor removes the registration. Cancel goes through the overridden reject, which does
 * not call the base reject: it disables the button, hides the dialog and runs the callback given
 * at construction. The getters read the widgets back.
 */
#include "print/ui/PrintProgressDlg.h"

#include "print/Strings.h"
#include "print/ui/PrintControlIds.h"

#include "platform/Messages.h"
#include "platform/ThreadChecks.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace print {

namespace {

constexpr int kMargin = 14;

} // namespace

CPrintProgressDlg::CPrintProgressDlg(QWidget* parent, std::function<void()> onCancel)
    : CThemeDlg(kIddPrintProgress, parent), m_onCancel(std::move(onCancel)) {
    setObjectName(QStringLiteral("PrintProgressDlg"));
    SetTitle(QString::fromUtf8(kPrintProgressTitle));
    setWindowModality(Qt::ApplicationModal);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(kMargin, kMargin, kMargin, kMargin - 4);
    layout->setSpacing(10);
    layout->addWidget(new QLabel(QString::fromUtf8(kProgressIntro), this));

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    grid->addWidget(new QLabel(QString::fromUtf8(kProgressFileName), this), 0, 0);
    m_fileName = new QLabel(this);
    m_fileName->setObjectName(ControlName("static", kIdcProgressFileName));
    m_fileName->setMinimumWidth(260);
    grid->addWidget(m_fileName, 0, 1, 1, 2);
    grid->addWidget(new QLabel(QString::fromUtf8(kProgressLabel), this), 1, 0);
    m_bar = new QProgressBar(this);
    m_bar->setObjectName(ControlName("progress", kIdcProgressBar));
    m_bar->setTextVisible(false);
    // A 0..1 range with value 0 shows an empty bar before the first message arrives; a 0..0 range
    // would make QProgressBar show a busy indicator.
    m_bar->setRange(0, 1);
    m_bar->setValue(0);
    grid->addWidget(m_bar, 1, 1);
    m_counter = new QLabel(this);
    m_counter->setObjectName(ControlName("static", kIdcProgressCounter));
    m_counter->setMinimumWidth(60);
    m_counter->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(m_counter, 1, 2);
    grid->setColumnStretch(1, 1);
    layout->addLayout(grid);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_cancel = new QPushButton(QString::fromUtf8(kCancelButton), this);
    m_cancel->setObjectName(ControlName("button", kIdcProgressCancel));
    connect(m_cancel, &QPushButton::clicked, this, &CPrintProgressDlg::reject);
    buttons->addWidget(m_cancel);
    layout->addLayout(buttons);
    setFixedSize(440, 150);

    // Messages with another id or an empty payload are ignored. The handler always returns 0.
    m_handle = platform::MessageLoop::Instance().Register([this](const platform::Message& m) {
        if (m.id == kMsgPrintProgress && m.payload) {
            ShowProgress(*static_cast<const PrintProgressInfo*>(m.payload.get()));
        }
        return std::intptr_t{0};
    });
}

CPrintProgressDlg::~CPrintProgressDlg() {
    platform::MessageLoop::Instance().Unregister(m_handle);
}

void CPrintProgressDlg::ShowProgress(const PrintProgressInfo& info) {
    ORVANTA_ASSERT_UI_THREAD();
    m_fileName->setText(QFileInfo(QString::fromStdString(info.path)).fileName());
    m_counter->setText(QString::asprintf(kProgressCounterFormat, info.n, info.total));
    // The bar's range follows each message's total, so a total of 0 gives a 0..0 range, which
    // QProgressBar shows as busy.
    m_bar->setRange(0, info.total);
    m_bar->setValue(info.n);
}

QString CPrintProgressDlg::FileNameText() const {
    return m_fileName->text();
}

QString CPrintProgressDlg::CounterText() const {
    return m_counter->text();
}

int CPrintProgressDlg::BarValue() const {
    return m_bar->value();
}

int CPrintProgressDlg::BarMaximum() const {
    return m_bar->maximum();
}

// Disabling Cancel before hiding keeps a second click from running the callback again while the
// dialog is still on screen.
void CPrintProgressDlg::reject() {
    ORVANTA_ASSERT_UI_THREAD();
    m_cancel->setEnabled(false);
    hide();
    if (m_onCancel) {
        m_onCancel();
    }
}

} // namespace print
