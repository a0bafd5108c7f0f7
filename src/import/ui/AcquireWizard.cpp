/*
 * Builds the acquire wizard: a bold heading, a stack with the three pages, and Back, Next, Finish
 * and Cancel buttons whose enabled and default states come from the AcquireFlow. GoNext and GoBack
 * move the flow; ShowPage then switches the stack and the title and refreshes the buttons.
 * Entering a page calls its Activate, and the select page is activated on first show. Cancel and
 * closing the window both go through reject, which on the import page first stops the copy and
 * closes only on a second request or after the import ends.
 */
#include "import/ui/AcquireWizard.h"

#include "files/browse/BrowseManager.h"
#include "import/Strings.h"
#include "import/ui/AcquirePages.h"
#include "platform/ThreadChecks.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace importing {
namespace {

// Indexed by the AcquirePage value, as the stack is, so these titles and the addWidget calls below
// must follow the enum's order.
const char* const kPageTitles[] = {kSelectPhotosTitle, kChooseDestinationTitle, kImportingTitle};

QPushButton* MakeButton(const char* text, const char* name, QWidget* parent) {
    auto* button = new QPushButton(QString::fromUtf8(text), parent);
    button->setObjectName(QString::fromUtf8(name));
    // Not auto-default, so Enter goes only to the button UpdateButtons marks as default (Next or
    // Finish), not to whichever button has focus.
    button->setAutoDefault(false);
    return button;
}

} // namespace

CAcquireWizard::CAcquireWizard(const AcquireContext& context, const std::string& devicePath,
                               QWidget* parent)
    : QDialog(parent), m_context(context), m_devicePath(devicePath) {
    ORVANTA_ASSERT_UI_THREAD();
    setObjectName(QStringLiteral("AcquireWizard"));
    setWindowTitle(QString::fromUtf8(kAcquireWizardTitle));
    setModal(true);
    resize(760, 600);

    m_heading = new QLabel(this);
    m_heading->setObjectName(QStringLiteral("PageTitle"));
    QFont bold = m_heading->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.2);
    m_heading->setFont(bold);

    m_pages = new QStackedWidget(this);
    m_select = new CAcqWizSelectFile(*this);
    m_choose = new CAcqWizChooseDest(*this);
    m_progress = new CAcqWizProgress(*this);
    m_pages->addWidget(m_select);
    m_pages->addWidget(m_choose);
    m_pages->addWidget(m_progress);

    m_back = MakeButton(kBackText, "Back", this);
    m_next = MakeButton(kNextText, "Next", this);
    m_finish = MakeButton(kFinishText, "Finish", this);
    m_cancel = MakeButton(kCancelText, "Cancel", this);
    connect(m_back, &QPushButton::clicked, this, [this] { GoBack(); });
    connect(m_next, &QPushButton::clicked, this, [this] { GoNext(); });
    connect(m_finish, &QPushButton::clicked, this, [this] { accept(); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { reject(); });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton* button : {m_back, m_next, m_finish, m_cancel}) {
        buttons->addWidget(button);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_heading);
    layout->addWidget(m_pages, 1);
    layout->addLayout(buttons);
    ShowPage(AcquirePage::SelectPhotos);
}

CAcquireWizard::~CAcquireWizard() {
    // A copy still running stops after its file; its messages find no window.
    if (m_flow.Page() == AcquirePage::Importing && !m_progress->IsFinished()) {
        m_context.browse.StopCopying();
    }
}

void CAcquireWizard::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Only the first show activates the select page; showing the wizard again after a hide does
    // nothing here.
    if (!m_started) {
        m_started = true;
        m_select->Activate();
    }
}

void CAcquireWizard::ShowPage(AcquirePage page) {
    m_pages->setCurrentIndex(static_cast<int>(page));
    m_heading->setText(QString::fromUtf8(kPageTitles[static_cast<int>(page)]));
    UpdateButtons();
}

void CAcquireWizard::UpdateButtons() {
    ORVANTA_ASSERT_UI_THREAD();
    // A call made before the select page and the Next button exist, such as one during
    // construction, leaves the buttons alone.
    if (m_select == nullptr || m_next == nullptr) {
        return; // still being built
    }
    m_flow.SetCheckedCount(static_cast<int>(m_select->Checked().size()));
    const WizardButtons state = m_flow.Buttons();
    m_back->setEnabled(state.back);
    m_next->setEnabled(state.next);
    m_finish->setEnabled(state.finish);
    m_cancel->setEnabled(state.cancel);
    m_finish->setDefault(state.finish);
    m_next->setDefault(state.next);
}

void CAcquireWizard::GoNext() {
    ORVANTA_ASSERT_UI_THREAD();
    // Refreshed before Next so that the flow judges the photos checked now, not those checked at
    // the last button update.
    m_flow.SetCheckedCount(static_cast<int>(m_select->Checked().size()));
    if (!m_flow.Next()) {
        return;
    }
    ShowPage(m_flow.Page());
    // Each page is activated after it is shown; GoBack shows a page without activating it again.
    if (m_flow.Page() == AcquirePage::ChooseDestination) {
        m_choose->Activate();
    } else if (m_flow.Page() == AcquirePage::Importing) {
        m_progress->Activate();
    }
    // ShowPage updated the buttons before Activate ran; this update reflects anything Activate
    // changed.
    UpdateButtons();
}

void CAcquireWizard::GoBack() {
    ORVANTA_ASSERT_UI_THREAD();
    if (m_flow.Back()) {
        ShowPage(m_flow.Page());
    }
}

void CAcquireWizard::reject() {
    ORVANTA_ASSERT_UI_THREAD();
    // Escape and the window's close button also end up here. Before the import, Cancel closes the
    // dialog at once.
    if (m_flow.Page() != AcquirePage::Importing) {
        m_flow.Cancel();
        QDialog::reject();
        return;
    }
    if (m_progress->IsFinished()) {
        accept(); // closing the window after the import is Finish
        return;
    }
    // A second Cancel, after the copy was told to stop but before it reported its end, closes the
    // dialog.
    if (m_flow.WasCancelled()) {
        QDialog::reject();
        return;
    }
    // The first Cancel during the copy marks the flow cancelled and asks the copy to stop. The
    // dialog stays open until the copy finishes or Cancel comes again.
    m_flow.Cancel();
    m_progress->Cancel();
    UpdateButtons();
}

} // namespace importing
