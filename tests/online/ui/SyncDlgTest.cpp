// The sync wizard's window over the reference service: what each state
// shows, the clicks and keys that move it, the progress texts, the complete
// state's drawing at two pixel ratios, and closing in the middle of a run.

#include "online/ui/SyncDlg.h"

#include "SyncTestSupport.h"
#include "WidgetTestSupport.h"
#include "online/ServerRequest.h"
#include "online/Strings.h"
#include "online/SyncWizard.h"
#include "platform/Messages.h"
#include "widgets/ControlIds.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QTest>
#include <gtest/gtest.h>

using namespace testsupport;

namespace {

// Drives the sync dialog through its login, logged-in, syncing and complete states against a
// locally started reference photo service, with a catalog holding one album of two photos. SetUp
// builds a fresh protocol and dialog for each test; the dialog writes to a settings store under
// the test home and records requested web pages in a list instead of opening them. Tests move the
// dialog with clicks and keys, then pump events until the wizard's view reaches a given state. A
// "hold" fault parks the service on a request so a test can watch or interrupt the syncing state,
// and Release lets it go on.
class SyncDlgTest : public testing::Test {
protected:
    // Order matters here: the service must be running and have its account before OptionsFor
    // builds the protocol's options from it.
    void SetUp() override {
        TestApplication();
        platform::SetMessageBoxPresenter(m_boxes);
        ASSERT_TRUE(m_service.Started()) << m_service.Log();
        ASSERT_TRUE(m_service.AddAccount());
        // Both photos go into the one album, so a run has two assets to send; the closing test
        // counts these two as still modified.
        const std::int32_t album = m_catalog.AddAlbum("Trips", true);
        m_catalog.AddToAlbum(album, m_catalog.AddPhoto("one.jpg"));
        m_catalog.AddToAlbum(album, m_catalog.AddPhoto("two.jpg"));
        m_protocol =
            std::make_unique<online::CProtocol_v1>(OptionsFor(m_service, m_catalog, m_home));
        online::SyncWizardOptions options;
        // Pages the wizard asks to open are collected in m_opened rather than shown.
        options.openWebPage = [this](const std::string& url) { m_opened.push_back(url); };
        options.settings = &m_settings;
        m_dialog = std::make_unique<CSyncDlg>(nullptr, *m_protocol, options);
    }
    void TearDown() override {
        // The dialog is destroyed while the scripted message boxes are still installed.
        m_dialog.reset();
        platform::SetMessageBoxPresenter(nullptr);
    }

    // Yields null when the control is missing or is not a T, because of the dynamic_cast.
    template <class T> T* Control(int id) const { return dynamic_cast<T*>(m_dialog->Control(id)); }
    bool Visible(int id) const { return m_dialog->Control(id)->isVisible(); }
    void Click(int id) { QTest::mouseClick(m_dialog->Control(id), Qt::LeftButton); }
    // Processes Qt events on each pump until the wizard's view state equals the wanted one, and
    // returns whatever PumpUntil returns.
    bool PumpUntilState(int state) {
        RecordingWindow pump;
        return pump.PumpUntil([&] {
            QCoreApplication::processEvents();
            return m_dialog->Wizard().View().state == state;
        });
    }

    ScopedTestHome m_home;
    ScopedNoSessionBus m_noBus{m_home.Root()};
    std::shared_ptr<platform::ScriptedMessageBoxes> m_boxes =
        std::make_shared<platform::ScriptedMessageBoxes>();
    PhotoServiceProcess m_service{m_home.Root()};
    SyncCatalog m_catalog{m_home};
    // The config file lives under the test home, so the AUTOLOGIN and account keys checked below
    // come only from these runs.
    platform::SettingsStore m_settings{m_home.ConfigHome() + "/Orvanta/Orvanta.conf"};
    std::unique_ptr<online::CProtocol_v1> m_protocol;
    std::unique_ptr<CSyncDlg> m_dialog;
    std::vector<std::string> m_opened;
};

TEST_F(SyncDlgTest, LoginThenSyncWalksThroughTheStatesAndTheirControls) {
    m_dialog->show();
    EXPECT_EQ(m_dialog->Title(), QStringLiteral("Orvanta - Sync Wizard"));
    // shown is indexed by the state value itself, so the wizard state constants must run from 0 to
    // 3.
    struct Row {
        int id;
        bool shown[4]; // in states 0, 1, 2, 3
    } rows[] = {
        {ctl::kSyncEmail, {true, false, false, false}},
        {ctl::kSyncPassword, {true, false, false, false}},
        {ctl::kSyncLogin, {true, false, false, false}},
        {ctl::kSyncCreateAccount, {true, false, false, false}},
        {ctl::kSyncToServer, {false, true, false, false}},
        {ctl::kSyncProgress, {false, false, true, false}},
        {ctl::kSyncCancel, {false, false, true, false}},
        {ctl::kSyncMessage, {false, false, true, false}},
        {ctl::kSyncAccountLink, {false, false, false, true}},
        {ctl::kSyncRemember, {true, true, true, true}},
        {ctl::kCancel, {true, true, true, true}},
    };
    // Compares the state label with WizardStateText and each row's visibility for that state;
    // SCOPED_TRACE tags any failure with the state number.
    const auto expectState = [&](int state) {
        SCOPED_TRACE(state);
        EXPECT_EQ(Control<QLabel>(ctl::kSyncStateText)->text().toStdString(),
                  online::WizardStateText(state));
        for (const Row& row : rows) {
            EXPECT_EQ(Visible(row.id), row.shown[state]) << row.id;
        }
    };
    expectState(online::kWizardLogin);

    QTest::keyClicks(Control<QLineEdit>(ctl::kSyncEmail), kAccountEmail);
    QTest::keyClicks(Control<QLineEdit>(ctl::kSyncPassword), kAccountPassword);
    // Remember checked is why closing later stores AUTOLOGIN as 1 along with the email.
    Control<QCheckBox>(ctl::kSyncRemember)->setChecked(true);
    Click(ctl::kSyncLogin);
    ASSERT_TRUE(PumpUntilState(online::kWizardLoggedIn));
    expectState(online::kWizardLoggedIn);

    // Held on its first upload, the run shows the syncing state.
    ASSERT_TRUE(m_service.AddFault("syncphotos", "hold"));
    Click(ctl::kSyncToServer);
    // Checked right after the click, without pumping: the switch to syncing happens on the click,
    // while the service still holds the first upload.
    expectState(online::kWizardSyncing);
    ASSERT_TRUE(m_service.WaitUntilHeld());
    ASSERT_TRUE(m_service.Release());
    ASSERT_TRUE(PumpUntilState(online::kWizardComplete));
    expectState(online::kWizardComplete);
    EXPECT_TRUE(m_dialog->Wizard().View().synchronized);
    EXPECT_EQ(m_dialog->Wizard().View().completeText, online::kSynchronizedText);

    // After a complete run, Cancel closes the dialog at once.
    Click(ctl::kCancel);
    EXPECT_FALSE(m_dialog->isVisible());
    EXPECT_EQ(m_settings.GetInt("", "AUTOLOGIN", 0), 1);
    EXPECT_EQ(m_settings.GetString("", "ACCOUNT_EMAIL"), kAccountEmail);
}

TEST_F(SyncDlgTest, EnterLogsInAndTheProgressShowsFilesAndBytes) {
    m_dialog->show();
    QTest::keyClicks(Control<QLineEdit>(ctl::kSyncEmail), kAccountEmail);
    QTest::keyClicks(Control<QLineEdit>(ctl::kSyncPassword), kAccountPassword);
    QTest::keyClick(Control<QLineEdit>(ctl::kSyncPassword), Qt::Key_Return);
    ASSERT_TRUE(PumpUntilState(online::kWizardLoggedIn));

    ASSERT_TRUE(m_service.AddFault("syncphotos", "hold"));
    QTest::keyClick(m_dialog.get(), Qt::Key_Return); // Sync to server
    ASSERT_TRUE(m_service.WaitUntilHeld());
    auto info = std::make_shared<online::FileTransferInfo>();
    // 150 of 600 bytes gives the bar 150 / 600 = 25 percent, and the third and fourth values make
    // "3 of 10 files".
    info->values = {150, 600, 3, 10, 100, "/photos/three.jpg"};
    platform::PostMessage(m_dialog->Handle(), platform::kMsgTransferProgress, 0, 0, info);
    // Draining delivers the posted progress message to the dialog before its labels are read.
    platform::MessageLoop::Instance().DrainPending();
    EXPECT_EQ(Control<QLabel>(ctl::kSyncMessage)->text(), QStringLiteral("3 of 10 files"));
    EXPECT_EQ(Control<QLabel>(ctl::kSyncFileName)->text(), QStringLiteral("/photos/three.jpg"));
    EXPECT_EQ(Control<QProgressBar>(ctl::kSyncProgress)->value(), 25);
    ASSERT_TRUE(m_service.Release());
    ASSERT_TRUE(PumpUntilState(online::kWizardComplete));
}

TEST_F(SyncDlgTest, TheCompleteStateDrawsTheMarkAndSaysHowTheRunEnded) {
    // A 500 status on the meta request ends the run in error, so the complete state says not
    // synchronized.
    ASSERT_TRUE(m_service.AddFault("syncmeta", "status500"));
    m_dialog->show();
    QTest::keyClicks(Control<QLineEdit>(ctl::kSyncEmail), kAccountEmail);
    QTest::keyClicks(Control<QLineEdit>(ctl::kSyncPassword), kAccountPassword);
    Click(ctl::kSyncLogin);
    ASSERT_TRUE(PumpUntilState(online::kWizardLoggedIn));
    Click(ctl::kSyncToServer);
    ASSERT_TRUE(PumpUntilState(online::kWizardComplete));
    EXPECT_FALSE(m_dialog->Wizard().View().synchronized);
    EXPECT_EQ(m_dialog->Wizard().View().completeText, "Error occurred.");
    // The same logical rows, skipping the top 100 and the bottom 70, are scanned at both ratios:
    // saturated pixels on the left count as the mark, dark ones on the right as text.
    for (qreal ratio : {1.0, 2.0}) {
        SCOPED_TRACE(ratio);
        const QImage image = Render(*m_dialog, ratio);
        int coloured = 0;
        int dark = 0;
        for (int y = 100; y < CSyncDlg::kHeight - 70; ++y) {
            for (int x = 0; x < CSyncDlg::kWidth; ++x) {
                const QColor c = QColor::fromRgb(At(image, x, y));
                if (x < CSyncDlg::kWidth / 2) {
                    coloured += c.saturation() > 100;
                } else {
                    dark += c.lightness() < 100;
                }
            }
        }
        EXPECT_GT(coloured, 2000) << "the mark in the left half";
        EXPECT_GT(dark, 30) << "the text in the right half";
    }
}

TEST_F(SyncDlgTest, ClosingDuringARunCancelsItAndForgetsTheLogin) {
    m_dialog->show();
    QTest::keyClicks(Control<QLineEdit>(ctl::kSyncEmail), kAccountEmail);
    QTest::keyClicks(Control<QLineEdit>(ctl::kSyncPassword), kAccountPassword);
    Click(ctl::kSyncLogin);
    ASSERT_TRUE(PumpUntilState(online::kWizardLoggedIn));
    ASSERT_TRUE(m_service.AddFault("syncphotos", "hold"));
    Click(ctl::kSyncToServer);
    ASSERT_TRUE(m_service.WaitUntilHeld());
    Click(ctl::kCancel); // Close, the box unchecked
    m_dialog.reset();    // its messages now go nowhere
    ASSERT_TRUE(m_service.Release());
    RecordingWindow pump;
    // The protocol outlives the dialog, so the released run finishes on it; the pump waits until
    // it is idle.
    ASSERT_TRUE(pump.PumpUntil([&] { return !m_protocol->IsBusy(); }));
    // Closing with Remember unchecked stores AUTOLOGIN 0 and an empty password and clears the auth
    // code; the defaults -1 and "x" tell a missing key from a stored value.
    EXPECT_EQ(m_settings.GetInt("", "AUTOLOGIN", -1), 0);
    EXPECT_EQ(m_settings.GetString("", "ACCOUNT_PASSWORD", "x"), "");
    EXPECT_TRUE(m_protocol->Account().authcode.empty());
    // Both photos are still marked modified after the cancelled run.
    EXPECT_EQ(m_catalog.Value("SELECT COUNT(*) FROM assets WHERE isfilemodified=1"), "2");
}

} // namespace
