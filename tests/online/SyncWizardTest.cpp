// The sync wizard's behaviour without its window, against the reference
// service: automatic login, the checks before a login, what Close
// remembers, the progress texts and how a run's end is shown.

#include "SyncTestSupport.h"

#include "online/ServerRequest.h"
#include "online/Strings.h"
#include "online/SyncStates.h"
#include "online/SyncWizard.h"
#include "platform/Messages.h"

#include <gtest/gtest.h>

using namespace testsupport;
using online::CSyncWizard;

namespace {

// The wizard with a window handle whose messages go to it, as the dialog's do.
class SyncWizardTest : public testing::Test {
protected:
    // Scripted message boxes are installed first so no real dialog waits for input. The catalogue
    // gets one published album holding two photos. The callback forwards state and done messages
    // to the wizard as the dialog would, records the wizard's message after each state change and
    // sets m_done. m_wizard is dereferenced only when the loop is drained, after it has been
    // created.
    void SetUp() override {
        platform::SetMessageBoxPresenter(m_boxes);
        ASSERT_TRUE(m_service.Started()) << m_service.Log();
        ASSERT_TRUE(m_service.AddAccount());
        const std::int32_t album = m_catalog.AddAlbum("Trips", true);
        m_catalog.AddToAlbum(album, m_catalog.AddPhoto("one.jpg"));
        m_catalog.AddToAlbum(album, m_catalog.AddPhoto("two.jpg"));
        m_window = platform::MessageLoop::Instance().Register([this](const platform::Message& m) {
            if (m.id == platform::kMsgSyncState) {
                m_wizard->OnSyncState(static_cast<int>(m.wParam));
                m_messages.push_back(m_wizard->View().message);
            } else if (m.id == platform::kMsgRequestDone) {
                m_wizard->OnRequestDone(static_cast<int>(m.wParam), static_cast<int>(m.lParam));
                m_done = true;
            }
            return std::intptr_t{0};
        });
        online::SyncWizardOptions options;
        options.openWebPage = [this](const std::string& url) { m_opened.push_back(url); };
        options.signupUrl = "https://example.org/signup";
        options.settings = &m_settings;
        m_wizard = std::make_unique<CSyncWizard>(m_protocol, m_window, options);
    }
    // Unregistering stops the callback, which captures this, from being called after the test.
    void TearDown() override {
        platform::MessageLoop::Instance().Unregister(m_window);
        platform::SetMessageBoxPresenter(nullptr);
    }

    // Clears m_done, then uses a throwaway RecordingWindow only for its PumpUntil loop. Returns
    // true once the fixture's callback has seen a done message.
    bool PumpUntilDone() {
        m_done = false;
        RecordingWindow pump;
        return pump.PumpUntil([this] { return m_done; });
    }

    // Writes the three settings that the tests below expect Open to read for automatic login.
    void Remember(int autoLogin, const std::string& email, const std::string& password) {
        m_settings.WriteInt("", "AUTOLOGIN", autoLogin);
        m_settings.WriteString("", "ACCOUNT_EMAIL", email);
        m_settings.WriteString("", "ACCOUNT_PASSWORD", password);
    }

    // Declaration order matters here: the bus guard and service are built from the home root, and
    // the protocol from the service, catalogue and home. Members are destroyed in reverse order.
    ScopedTestHome m_home;
    ScopedNoSessionBus m_noBus{m_home.Root()};
    std::shared_ptr<platform::ScriptedMessageBoxes> m_boxes =
        std::make_shared<platform::ScriptedMessageBoxes>();
    PhotoServiceProcess m_service{m_home.Root()};
    SyncCatalog m_catalog{m_home};
    // Settings file under the test's config home, handed to the wizard through options.settings.
    platform::SettingsStore m_settings{m_home.ConfigHome() + "/Orvanta/Orvanta.conf"};
    online::CProtocol_v1 m_protocol{OptionsFor(m_service, m_catalog, m_home)};
    platform::WindowHandle m_window = 0;
    std::unique_ptr<CSyncWizard> m_wizard;
    std::vector<std::string> m_opened;
    std::vector<std::string> m_messages;
    bool m_done = false;
};

// With auto-login set and both fields present, Open returns what was remembered and starts the
// login itself. The rfind at position 0 checks that the view URL begins with the local service's
// address.
TEST_F(SyncWizardTest, ARememberedLoginLogsInWithoutAClick) {
    Remember(1, kAccountEmail, kAccountPassword);
    const online::RememberedLogin login = m_wizard->Open();
    EXPECT_TRUE(login.autoLogin);
    EXPECT_EQ(login.email, kAccountEmail);
    ASSERT_TRUE(PumpUntilDone());
    EXPECT_EQ(m_wizard->View().state, online::kWizardLoggedIn);
    EXPECT_EQ(m_wizard->View().viewUrl.rfind("http://127.0.0.1:", 0), 0u);
}

// Each case lacks one condition for auto-login: an empty email, an empty password, or auto-login
// turned off with both fields present. None may start a request, and no box may appear across all
// three Opens.
TEST_F(SyncWizardTest, WithoutEverythingRememberedItWaitsForTheUser) {
    for (const auto& [email, password] : {std::pair<std::string, std::string>{"", "pw"},
                                          std::pair<std::string, std::string>{kAccountEmail, ""}}) {
        Remember(1, email, password);
        m_wizard->Open();
        EXPECT_EQ(m_wizard->View().state, online::kWizardLogin);
        EXPECT_FALSE(m_protocol.IsBusy());
    }
    Remember(0, kAccountEmail, kAccountPassword);
    m_wizard->Open();
    EXPECT_FALSE(m_protocol.IsBusy());
    EXPECT_TRUE(m_boxes->Shown().empty());
}

// Three refusals show three boxes in order. Empty email and password report the password first; an
// empty email alone reports the email with a sample address appended; Enter with an empty password
// reports the password. A log without any API POST shows that nothing reached the service.
TEST_F(SyncWizardTest, EmptyFieldsAreRefusedBeforeAnythingIsSent) {
    m_wizard->Open();
    EXPECT_FALSE(m_wizard->Login("", ""));
    EXPECT_FALSE(m_wizard->Login("", kAccountPassword));
    m_wizard->Enter(kAccountEmail, ""); // Enter in the login state is Login
    ASSERT_EQ(m_boxes->Shown().size(), 3u);
    EXPECT_EQ(m_boxes->Shown()[0].text, online::kPasswordInvalidMessage);
    EXPECT_EQ(m_boxes->Shown()[1].text,
              std::string(online::kEmailInvalidMessage) + online::kSampleEmailAddress);
    EXPECT_EQ(m_boxes->Shown()[2].text, online::kPasswordInvalidMessage);
    EXPECT_FALSE(m_protocol.IsBusy());
    EXPECT_EQ(m_service.Log().find("POST /api/v2/"), std::string::npos);
}

// Close(false) writes 0 and stores empty strings instead of leaving the old values; the "x"
// defaults tell a stored empty value from a missing key.
TEST_F(SyncWizardTest, CloseRemembersOnlyWhenAsked) {
    m_wizard->Open();
    m_wizard->Close(true, kAccountEmail, kAccountPassword);
    EXPECT_EQ(m_settings.GetInt("", "AUTOLOGIN", -1), 1);
    EXPECT_EQ(m_settings.GetString("", "ACCOUNT_EMAIL"), kAccountEmail);
    EXPECT_EQ(m_settings.GetString("", "ACCOUNT_PASSWORD"), kAccountPassword);

    m_wizard->Close(false, kAccountEmail, kAccountPassword);
    EXPECT_EQ(m_settings.GetInt("", "AUTOLOGIN", -1), 0);
    EXPECT_EQ(m_settings.GetString("", "ACCOUNT_EMAIL", "x"), "");
    EXPECT_EQ(m_settings.GetString("", "ACCOUNT_PASSWORD", "x"), "");
}

// The percent comes from the first two values (50 of 200 = 25) and the counter text from the third
// and fourth. Entering the uploading state clears both texts.
TEST_F(SyncWizardTest, UploadProgressShowsTheFileCounterThePathAndThePercent) {
    online::FileTransferInfo info;
    EXPECT_FALSE(m_wizard->OnTransferProgress(info)); // nothing under way yet
    info.values = {50, 200, 3, 10, 100, "/photos/three.jpg"};
    ASSERT_TRUE(m_wizard->OnTransferProgress(info));
    EXPECT_EQ(m_wizard->View().message, "3 of 10 files");
    EXPECT_EQ(m_wizard->View().fileName, "/photos/three.jpg");
    EXPECT_EQ(m_wizard->View().percent, 25);
    m_wizard->OnSyncState(online::kSyncUploading);
    EXPECT_EQ(m_wizard->View().message, "");
    EXPECT_EQ(m_wizard->View().fileName, "");
}

// A fault on the syncmeta step makes the service answer 500, so the first run ends complete but
// not synchronized, with the error text also among the messages recorded on state changes. The
// second run uses explicit Login and StartSync and is expected to succeed.
TEST_F(SyncWizardTest, ARunEndsCompleteAndSaysHowItEnded) {
    ASSERT_TRUE(m_service.AddFault("syncmeta", "status500"));
    Remember(1, kAccountEmail, kAccountPassword);
    m_wizard->Open();
    ASSERT_TRUE(PumpUntilDone());
    m_wizard->Enter("", ""); // Enter when logged in is Sync to server
    EXPECT_EQ(m_wizard->View().state, online::kWizardSyncing);
    ASSERT_TRUE(PumpUntilDone());
    EXPECT_EQ(m_wizard->View().state, online::kWizardComplete);
    EXPECT_FALSE(m_wizard->View().synchronized);
    EXPECT_EQ(m_wizard->View().completeText, "Error occurred.");
    EXPECT_NE(std::find(m_messages.begin(), m_messages.end(), "Error occurred."), m_messages.end());
    m_wizard->Enter("", ""); // nothing in the complete state
    EXPECT_FALSE(m_protocol.IsBusy());

    m_wizard->Open();
    m_wizard->Login(kAccountEmail, kAccountPassword);
    ASSERT_TRUE(PumpUntilDone());
    ASSERT_TRUE(m_wizard->StartSync());
    ASSERT_TRUE(PumpUntilDone());
    EXPECT_TRUE(m_wizard->View().synchronized);
    EXPECT_EQ(m_wizard->View().completeText, online::kSynchronizedText);
    // OpenAccountPages goes through options.openWebPage, which records the URL in m_opened.
    m_wizard->OpenAccountPages();
    EXPECT_EQ(m_opened, std::vector<std::string>{m_wizard->View().viewUrl});
}

// The first box takes the queued Cancel, so no page opens. The second box has no queued answer,
// and the sign-up page is then expected to open.
TEST_F(SyncWizardTest, CreateAccountOffersTheSignUpPage) {
    m_boxes->QueueAnswer(platform::MessageBoxAnswer::Cancel);
    m_wizard->CreateAccount();
    EXPECT_TRUE(m_opened.empty());
    m_wizard->CreateAccount();
    EXPECT_EQ(m_opened, std::vector<std::string>{"https://example.org/signup"});
    ASSERT_EQ(m_boxes->Shown().size(), 2u);
    EXPECT_EQ(m_boxes->Shown()[0].text, online::kNoAccountCreationMessage);
    EXPECT_EQ(m_boxes->Shown()[0].buttons, platform::MessageBoxButtons::OkCancel);
}

// A table test of the pure state functions, needing no service: for each wizard state it checks
// which control groups ControlsOf shows and how WizardStateText begins, using an rfind at position
// 0 as a prefix check.
TEST(SyncWizardStates, EachStateShowsItsControlsAndText) {
    struct Row {
        int state;
        bool login, sync, progress, link;
        const char* textStart;
    } rows[] = {
        {online::kWizardLogin, true, false, false, false, "Welcome to the sync Wizard!\n"},
        {online::kWizardLoggedIn, false, true, false, false, "To begin the syncing process"},
        {online::kWizardSyncing, false, false, true, false, "Syncing images and albums"},
        {online::kWizardComplete, false, false, false, true, "Syncing is complete."},
    };
    for (const Row& row : rows) {
        const online::WizardControls controls = online::ControlsOf(row.state);
        EXPECT_EQ(controls.loginFields, row.login) << row.state;
        EXPECT_EQ(controls.syncButton, row.sync) << row.state;
        EXPECT_EQ(controls.progress, row.progress) << row.state;
        EXPECT_EQ(controls.accountLink, row.link) << row.state;
        EXPECT_EQ(std::string(online::WizardStateText(row.state)).rfind(row.textStart, 0), 0u);
    }
}

} // namespace
