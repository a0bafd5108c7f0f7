/*
 * Builds the shared two-page dialog and drives one BatchRun through it. The constructor registers
 * OnMessage with the message loop under a window handle that derived dialogs pass to their run, so
 * the worker's posted progress and end messages are handled here. StartRun switches to the
 * progress page and keeps the run until OnRunDone takes it, waits for it, shows the summary and
 * accepts. While m_run is set, Cancel, Esc and the close box only ask the run to stop.
 */
#include "batch/ui/BatchDlg.h"

#include "batch/Strings.h"
#include "platform/MessageBox.h"
#include "platform/ThreadChecks.h"
#include "widgets/ControlIds.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

constexpr int kMargin = 12;

} // namespace

CBatchDlg::CBatchDlg(int templateId, const QString& title, const QString& actionText,
                     QWidget* parent)
    : CThemeDlg(templateId, parent) {
    ORVANTA_ASSERT_UI_THREAD();
    SetTitle(title);
    // The callback captures this, so it stays registered for the dialog's whole life and the
    // destructor removes it first.
    m_window = platform::MessageLoop::Instance().Register(
        [this](const platform::Message& message) { return OnMessage(message); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(kMargin, kMargin - 2, kMargin, kMargin - 2);
    layout->setSpacing(10);
    // The options page is added first (index 0) and the progress page second (index 1). StartRun
    // switches by that index, so the order of adding matters.
    m_pages = new QStackedWidget(this);
    m_optionsPage = new QWidget(m_pages);
    m_pages->addWidget(m_optionsPage);

    auto* runPage = new QWidget(m_pages);
    auto* runLayout = new QVBoxLayout(runPage);
    runLayout->setContentsMargins(8, 0, 8, 0);
    runLayout->addStretch(1);
    m_pleaseWait = new QLabel(runPage);
    m_pleaseWait->setObjectName(QStringLiteral("PleaseWait"));
    m_pleaseWait->setAlignment(Qt::AlignCenter);
    runLayout->addWidget(m_pleaseWait);
    m_progress = new QProgressBar(runPage);
    m_progress->setObjectName(QStringLiteral("Progress"));
    m_progress->setTextVisible(false);
    m_progress->setFixedHeight(14);
    runLayout->addWidget(m_progress);
    m_count = new QLabel(runPage);
    m_count->setObjectName(QStringLiteral("Count"));
    m_count->setAlignment(Qt::AlignCenter);
    QPalette grey = m_count->palette();
    grey.setColor(QPalette::WindowText, QColor(0x5A, 0x5A, 0x5A));
    m_count->setPalette(grey);
    runLayout->addWidget(m_count);
    runLayout->addStretch(1);
    m_pages->addWidget(runPage);
    layout->addWidget(m_pages, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_action = new QPushButton(actionText, this);
    m_action->setObjectName(QStringLiteral("button%1").arg(ctl::kOk));
    m_action->setDefault(true);
    m_action->setMinimumWidth(84);
    connect(m_action, &QPushButton::clicked, this, [this] { OnAction(); });
    buttons->addWidget(m_action);
    m_cancel = new QPushButton(QString::fromUtf8(batch::kCancelButton), this);
    m_cancel->setObjectName(QStringLiteral("button%1").arg(ctl::kCancel));
    m_cancel->setMinimumWidth(84);
    // Goes through the overridden reject below rather than closing the dialog directly, so a press
    // during a run only cancels.
    connect(m_cancel, &QPushButton::clicked, this, &CBatchDlg::reject);
    buttons->addWidget(m_cancel);
    layout->addLayout(buttons);
}

CBatchDlg::~CBatchDlg() {
    // Unregistered before the run is destroyed, because the registered callback points at this
    // dialog.
    platform::MessageLoop::Instance().Unregister(m_window);
    m_run.reset(); // cancels and waits
}

void CBatchDlg::StartRun(std::unique_ptr<batch::BatchRun> run, int count,
                         const QString& pleaseWait) {
    ORVANTA_ASSERT_UI_THREAD();
    m_pleaseWait->setText(pleaseWait);
    // With a count of 0 the range is 0 to 0, which Qt draws as a busy bar rather than a fraction.
    m_progress->setRange(0, count);
    ShowProgress(0);
    m_pages->setCurrentIndex(1);
    m_action->hide();
    m_cancel->setDefault(true);
    m_cancel->setFocus();
    // Set before Start because OnMessage ignores both messages while m_run is empty.
    m_run = std::move(run);
    m_run->Start();
}

void CBatchDlg::reject() {
    ORVANTA_ASSERT_UI_THREAD();
    if (!m_run) {
        CThemeDlg::reject();
        return;
    }
    // The worker stops before its next item and then closes the dialog.
    m_run->Cancel();
    // Disabled so the user cannot press it again while the worker finishes its current item.
    m_cancel->setEnabled(false);
}

void CBatchDlg::closeEvent(QCloseEvent* event) {
    // While a run is live, the close is refused and treated as Cancel. The window goes away only
    // when the run's end message is handled.
    if (m_run) {
        event->ignore();
        reject();
        return;
    }
    CThemeDlg::closeEvent(event);
}

std::intptr_t CBatchDlg::OnMessage(const platform::Message& message) {
    // Both messages are ignored when no run is held, for example one handled after OnRunDone has
    // already taken the run.
    if (message.id == batch::kMsgItemDone && m_run) {
        // wParam is the number of items finished so far. It is cast to int to match the bar's
        // range, which StartRun set from an int count.
        ShowProgress(static_cast<int>(message.wParam));
    } else if (message.id == batch::kMsgRunDone && m_run) {
        OnRunDone();
    }
    return 0;
}

void CBatchDlg::ShowProgress(int done) {
    m_progress->setValue(done);
    m_count->setText(QStringLiteral("%1 of %2").arg(done).arg(m_progress->maximum()));
}

void CBatchDlg::OnRunDone() {
    // Waiting first makes the report complete before it is read. Moving the run out then empties
    // m_run, so later messages are ignored and reject behaves normally while the message box is
    // open.
    m_run->Wait();
    const std::unique_ptr<batch::BatchRun> run = std::move(m_run);
    const std::string summary = Summary(run->Report());
    if (!summary.empty()) {
        // Warning when something was not done, Information otherwise. For resize, the only other
        // non-empty text is the note that every picture already fits.
        const bool problem = !run->Report().failures.empty() || run->Report().diskFull ||
                             !run->Report().couldNotStart.empty();
        platform::ShowMessageBox(summary, platform::MessageBoxButtons::Ok,
                                 problem ? platform::MessageBoxIcon::Warning
                                         : platform::MessageBoxIcon::Information);
    }
    // The dialog closes as confirmed even after a cancel or a failure, because the summary has
    // already told the user what happened.
    accept();
}
