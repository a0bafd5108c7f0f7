// The print ordering wizard's behaviour without its window: the pages and
// their buttons, the calls of a company's pages (and when they count), the
// browser's loading, and an order sent to the reference service's sample
// print company, cancelled in the middle, or refused.

#include "online/PrintOrderWizard.h"

#include "PrintShopSupport.h"
#include "TestEnv.h"
#include "online/Strings.h"

#include <gtest/gtest.h>

using namespace testsupport;
using online::CPrintOrderWizard;
using online::ScriptValue;
using online::WizardButtons;

namespace {

// Records each call the wizard makes on its host instead of showing pages, so tests can compare
// the loaded addresses, the page script calls, the clear count and the close codes.
class FakeHost : public online::PrintOrderHost {
public:
    void LoadPage(const std::string& address) override { loaded.push_back(address); }
    void ClearPage() override { ++cleared; }
    void CallPageScript(const std::string& function) override { scripts.push_back(function); }
    void CloseWizard(int code) override { closed.push_back(code); }

    std::vector<std::string> loaded;
    std::vector<std::string> scripts;
    std::vector<int> closed;
    int cleared = 0;
};

// Each test gets a temporary home, a running photo service in it, three files on disk and a wizard
// already opened on the providers page.
class PrintOrderWizardTest : public testing::Test {
protected:
    void SetUp() override {
        // When the service did not start, its log is printed so the cause shows.
        ASSERT_TRUE(m_service.Started()) << m_service.Log();
        // The middle entry's false flag keeps the clip out of the manifest, as the first test
        // expects.
        m_photos = {{WritePhotoFile(m_home.Root(), "a.jpg", 5000, 1), true, 4000, 3000},
                    {WritePhotoFile(m_home.Root(), "clip.mov", 50, 2), false},
                    {WritePhotoFile(m_home.Root(), "b.jpg", 700, 3), true, 640, 480}};
        MakeWizard();
    }

    // A new wizard, with a window and a host of its own, on page 0.
    void MakeWizard() {
        // The old wizard is destroyed before the host and the window it was given are replaced.
        m_wizard.reset();
        m_host = FakeHost();
        m_window = std::make_unique<UploadWindow>();
        // Messages posted to the window are handed to the wizard through Forward.
        m_window->forward = [this](const platform::Message& m) { Forward(m); };
        // The shop points at the service's sample print company, and the second provider is the
        // local test page.
        online::PrintProvider shop{"Sample Photo Lab", m_service.BaseUrl() + "/prints/", false};
        online::PrintProvider test{"Test page", m_testPage, true};
        online::PrintOrderOptions options;
        options.testPagePath = m_testPage;
        m_wizard = std::make_unique<CPrintOrderWizard>(
            m_photos, std::vector<online::PrintProvider>{shop, test}, m_host, m_window->Handle(),
            options);
        m_wizard->Open();
    }

    void Forward(const platform::Message& m) {
        switch (m.id) {
        case online::kMsgPrintUploadFile:
            // The string payload travels with the message, and wParam and lParam are passed as the
            // two int arguments.
            m_wizard->OnUploadFile(static_cast<int>(m.wParam), static_cast<int>(m.lParam),
                                   *static_cast<std::string*>(m.payload.get()));
            break;
        case online::kMsgPrintUploadProgress:
            m_wizard->OnUploadProgress(m.wParam, static_cast<std::uint64_t>(m.lParam));
            break;
        case online::kMsgPrintUploadDone:
            m_wizard->OnUploadDone(static_cast<int>(m.wParam));
            break;
        default:
            break;
        }
    }

    // Next on page 0, then the start page loads.
    void ToCompanyPage() {
        // Next opens the company page, and the simulated download begin and complete leave it
        // loaded, so the page's calls take effect.
        m_wizard->Next();
        ASSERT_EQ(m_wizard->View().page, online::kPageCompany);
        m_wizard->DownloadBegin();
        m_wizard->DownloadComplete(true);
    }

    const online::PrintOrderView& View() const { return m_wizard->View(); }
    bool PutShopManifest(const std::string& order = "9") {
        // Puts a manifest rewritten for the sample shop with the given order number, as a page
        // would through the external property.
        return m_wizard->PutProperty("transfermanifest",
                                     ManifestForShop(m_wizard->Manifest(), m_service, order));
    }

    ScopedTestHome m_home;
    // Declared after m_home, so the service runs inside the temporary home and stops before that
    // home goes.
    PhotoServiceProcess m_service{m_home.Root()};
    std::string m_testPage = SourceDir() + "/resources/printorder/testpage.html";
    std::vector<online::ManifestPhoto> m_photos;
    FakeHost m_host;
    std::unique_ptr<UploadWindow> m_window;
    // Declared last, so it is destroyed first, before the host and the window it uses.
    std::unique_ptr<CPrintOrderWizard> m_wizard;
};

TEST_F(PrintOrderWizardTest, TheCompaniesPageOffersNextForTheChosenCompany) {
    EXPECT_EQ(View().page, online::kPageProviders);
    EXPECT_EQ(View().caption, "Orvanta Photo Manager - Order Prints");
    EXPECT_EQ(View().headerTitle, "Select a printing company");
    EXPECT_EQ(View().headerSubtitle,
              "Choose a service provider and then click the \"Next\" button");
    EXPECT_EQ(View().provider, 0); // the first entry is chosen at once
    EXPECT_EQ(View().buttons, (WizardButtons{false, true, false}));
    // -1 means no selection: it disables Next, and Next then stays on the page.
    m_wizard->SelectProvider(-1);
    EXPECT_EQ(View().buttons, (WizardButtons{false, false, false}));
    m_wizard->Next();
    EXPECT_EQ(View().page, online::kPageProviders);
    m_wizard->SelectProvider(1);
    EXPECT_EQ(View().buttons, (WizardButtons{false, true, false}));
    m_wizard->Next();
    EXPECT_EQ(View().page, online::kPageCompany);
    // Choosing the test page loads its file URL as the first company page.
    EXPECT_EQ(m_host.loaded, (std::vector<std::string>{online::FileUrl(m_testPage)}));
    EXPECT_EQ(View().headerTitle, "Test page");
    // Nothing is sent yet: an upload is pending and the result stays not sent.
    EXPECT_TRUE(m_wizard->UploadPending());
    EXPECT_FALSE(m_wizard->NavigatePending());
    EXPECT_EQ(m_wizard->Result(), online::kPrintNotSent);
    // The video is not in the manifest: one photo less, ids without a gap.
    EXPECT_EQ(m_wizard->Manifest().Photos(),
              (std::vector<std::string>{m_photos[0].path, m_photos[2].path}));
}

TEST_F(PrintOrderWizardTest, LoadingShowsTheWaitingPageAndBringsThePageBack) {
    m_wizard->Next();
    m_wizard->SetHeaderText("Choose", "Sizes and copies");
    m_wizard->DownloadBegin();
    // While a page loads, the waiting page replaces the company page, with an empty header and all
    // buttons off.
    EXPECT_EQ(View().page, online::kPageDownload);
    EXPECT_EQ(View().headerTitle, "Downloading information from the Internet");
    EXPECT_EQ(View().headerSubtitle, "");
    EXPECT_EQ(View().buttons, (WizardButtons{}));
    // The first argument acts as the maximum: a position of -1 is expected to fill the bar to 200.
    m_wizard->DownloadProgress(200, 50);
    EXPECT_EQ(View().downloadPosition, 50);
    m_wizard->DownloadProgress(200, -1);
    EXPECT_EQ(View().downloadPosition, 200);
    // A page calls while it loads: its buttons wait for page 1.
    EXPECT_TRUE(m_wizard->SetWizardButtons(ScriptValue::Boolean(false), ScriptValue::Boolean(true),
                                           ScriptValue::Boolean(false)));
    EXPECT_EQ(View().buttons, (WizardButtons{}));
    // Completion restores the header set during the load and applies the buttons the page asked
    // for in the meantime.
    m_wizard->DownloadComplete(true);
    EXPECT_EQ(View().page, online::kPageCompany);
    EXPECT_EQ(View().headerTitle, "Choose");
    EXPECT_EQ(View().headerSubtitle, "Sizes and copies");
    EXPECT_EQ(View().buttons, (WizardButtons{false, true, false}));
    // A page that failed to load still lets the user go back.
    m_wizard->DownloadBegin();
    m_wizard->DownloadComplete(false);
    // After a failed load Back is turned on as well as the buttons already set.
    EXPECT_EQ(View().buttons, (WizardButtons{true, true, false}));
}

TEST_F(PrintOrderWizardTest, SetWizardButtonsTakesBooleansOrSmallWholeNumbers) {
    struct Case {
        const char* name;
        ScriptValue back, next, finish;
        bool taken;
        WizardButtons shown;
    };
    const auto B = ScriptValue::Boolean;
    const auto N = ScriptValue::Number;
    // The cases expect booleans and the whole numbers 0 or 1 to be taken. A sum outside 0 to 3, a
    // fraction or a non-number is expected to be refused and leave the buttons off.
    const Case cases[] = {
        {"booleans", B(true), B(false), B(false), true, {true, false, false}},
        {"numbers", N(1), N(0), N(0), true, {true, false, false}},
        {"all on", N(1), N(1), N(1), true, {true, true, true}},
        {"mixed", B(true), N(0), N(1), true, {true, false, true}},
        {"sum past three", N(2), N(2), N(0), false, {}},
        {"negative sum", N(-1), N(0), N(0), false, {}},
        {"fraction", N(0.5), N(0), N(0), false, {}},
        {"not a number", ScriptValue::Other(), N(1), N(0), false, {}},
    };
    ToCompanyPage();
    for (const Case& c : cases) {
        // Resetting to all off first means a refused call shows all off instead of the previous
        // case's buttons.
        m_wizard->SetWizardButtons(B(false), B(false), B(false));
        EXPECT_EQ(m_wizard->SetWizardButtons(c.back, c.next, c.finish), c.taken) << c.name;
        EXPECT_EQ(View().buttons, c.shown) << c.name;
    }
}

TEST_F(PrintOrderWizardTest, BackAndNextAskThePage) {
    ToCompanyPage();
    // On a company page, Back and Next call the page's OnBack and OnNext scripts instead of
    // moving.
    m_wizard->Back();
    m_wizard->Next(); // Next is off until the page turns it on
    m_wizard->SetWizardButtons(ScriptValue::Boolean(true), ScriptValue::Boolean(true),
                               ScriptValue::Boolean(false));
    m_wizard->Next();
    // There are only two calls because the first Next was ignored while the page had Next off.
    EXPECT_EQ(m_host.scripts, (std::vector<std::string>{"OnBack", "OnNext"}));
    EXPECT_EQ(View().page, online::kPageCompany);
    // A page without OnNext keeps the wizard where it is.
    m_wizard->ScriptMissing("OnNext");
    EXPECT_EQ(View().page, online::kPageCompany);
    m_wizard->ScriptMissing("OnBack"); // a page without OnBack: back to the companies
    EXPECT_EQ(View().page, online::kPageProviders);
    // Going back to the providers clears the browser page once.
    EXPECT_EQ(m_host.cleared, 1);
}

TEST_F(PrintOrderWizardTest, PagesActOnlyWhileTheyAreTheWizardsPage) {
    // Before any company page, and after FinalBack, the calls change nothing.
    const auto T = ScriptValue::Boolean(true);
    // Each call a page can make that would change the view or move on.
    auto callEverything = [&] {
        m_wizard->Caption("Hijacked");
        m_wizard->SetHeaderText("Hijacked", "");
        m_wizard->SetWizardButtons(T, T, T);
        m_wizard->FinalNext();
    };
    callEverything();
    EXPECT_EQ(View().page, online::kPageProviders);
    EXPECT_EQ(View().caption, "Orvanta Photo Manager - Order Prints");
    EXPECT_EQ(View().headerTitle, "Select a printing company");
    EXPECT_EQ(View().buttons, (WizardButtons{false, true, false}));

    ToCompanyPage();
    // The control character is expected to be dropped from the caption.
    m_wizard->Caption("Sample\x01 Photo Lab");
    EXPECT_EQ(View().caption, "Orvanta Photo Manager - Sample Photo Lab");
    ASSERT_TRUE(PutShopManifest());
    // FinalBack returns to the providers and clears the page, and afterwards the page's calls and
    // manifest writes are refused.
    m_wizard->FinalBack();
    EXPECT_EQ(View().page, online::kPageProviders);
    EXPECT_EQ(m_host.cleared, 1);
    callEverything();
    EXPECT_FALSE(PutShopManifest());
    EXPECT_EQ(View().page, online::kPageProviders);
    EXPECT_TRUE(m_host.closed.empty());

    // Next again: a fresh manifest (the page's changes are gone) and the
    // start page again.
    m_wizard->Next();
    // The rebuilt manifest holds none of the shop's posts, and the same start page loads again.
    EXPECT_EQ(m_wizard->Manifest().Text().find("<post"), std::string::npos);
    EXPECT_EQ(m_host.loaded.size(), 2u);
    EXPECT_EQ(m_host.loaded[0], m_host.loaded[1]);
}

TEST_F(PrintOrderWizardTest, TheExternalPropertyIsTheManifest) {
    // Before a company page there is no manifest to read.
    EXPECT_EQ(m_wizard->Property("transfermanifest"), std::nullopt); // not built yet
    ToCompanyPage();
    // Property names match without regard to case.
    EXPECT_EQ(m_wizard->Property("TransferManifest"), m_wizard->Manifest().Text());
    EXPECT_EQ(m_wizard->Property("source"), std::nullopt);
    // Only the manifest property is exposed; other names are neither read nor written.
    EXPECT_FALSE(m_wizard->PutProperty("source", m_wizard->Manifest().Text()));
    EXPECT_TRUE(m_wizard->PassportAuthenticate());
}

TEST_F(PrintOrderWizardTest, AnOrderGoesToTheCompanyAndItsResultPageShows) {
    ToCompanyPage();
    ASSERT_TRUE(PutShopManifest("9"));
    // With the manifest in place, FinalNext starts the upload and turns all buttons off.
    m_wizard->FinalNext();
    EXPECT_EQ(View().page, online::kPageUpload);
    EXPECT_EQ(View().buttons, (WizardButtons{}));
    EXPECT_TRUE(m_wizard->UploadRunning());
    m_wizard->FinalNext(); // a page calling again while the photos go out
    // FinalBack is also ignored while the photos are being sent.
    m_wizard->FinalBack();
    EXPECT_EQ(View().page, online::kPageUpload);
    // Waits until the window reports that the upload is done.
    ASSERT_TRUE(m_window->WaitForDone());

    EXPECT_FALSE(m_wizard->UploadRunning());
    EXPECT_EQ(m_wizard->Result(), online::kPrintSent);
    EXPECT_EQ(View().page, online::kPageCompany);
    // The counters show the second and last photo sent.
    EXPECT_EQ(View().counterText, "Sending file 2 of 2");
    EXPECT_EQ(View().sendingPhoto, 2);
    EXPECT_EQ(View().barPosition, 700u);
    // On success the manifest's result page for order 9 loads.
    EXPECT_EQ(m_host.loaded.back(), m_service.BaseUrl() + "/prints/done?order=9");
    const std::vector<ShopUpload> uploads = ShopUploads(m_service, "9");
    ASSERT_EQ(uploads.size(), 2u);
    // The shop received both photo files byte for byte, in manifest order.
    EXPECT_EQ(uploads[0].bytes, ReadFile(m_photos[0].path));
    EXPECT_EQ(uploads[1].bytes, ReadFile(m_photos[2].path));

    // The result page ends the wizard.
    EXPECT_EQ(View().buttons, (WizardButtons{false, false, true}));
    // FinalNext on the result page closes the wizard with the sent code.
    m_wizard->FinalNext();
    EXPECT_EQ(m_host.closed, (std::vector<int>{online::kWizardClosedSent}));
}

TEST_F(PrintOrderWizardTest, CancelWhileSendingClosesOnceTheThreadEnded) {
    ToCompanyPage();
    ASSERT_TRUE(PutShopManifest("10"));
    // The service holds the upload request, so Cancel arrives while the upload thread is running.
    ASSERT_TRUE(m_service.AddFault("printupload", "hold"));
    m_wizard->FinalNext();
    ASSERT_TRUE(m_service.WaitUntilHeld());
    m_wizard->Cancel();
    EXPECT_TRUE(m_host.closed.empty()); // not under the running thread
    // Cancel is disabled while the thread winds down.
    EXPECT_FALSE(View().cancelEnabled);
    ASSERT_TRUE(m_window->WaitForDone());
    EXPECT_FALSE(m_wizard->UploadRunning());
    EXPECT_EQ(m_wizard->Result(), online::kPrintCancelled);
    // The close comes only after the thread has ended, with the plain close code.
    EXPECT_EQ(m_host.closed, (std::vector<int>{online::kWizardClosed}));
    // Release lets the held request finish.
    EXPECT_TRUE(m_service.Release());
}

TEST_F(PrintOrderWizardTest, AFailedUploadShowsTheFailurePage) {
    ToCompanyPage();
    ASSERT_TRUE(PutShopManifest("11"));
    // A 500 answer to the upload makes the order fail and its failure page load.
    ASSERT_TRUE(m_service.AddFault("printupload", "status500"));
    m_wizard->FinalNext();
    ASSERT_TRUE(m_window->WaitForDone());
    EXPECT_EQ(m_wizard->Result(), online::kPrintFailed);
    EXPECT_EQ(m_host.loaded.back(), m_service.BaseUrl() + "/prints/failed?order=11");
    // Finish after a failure closes with the plain code, not the sent one.
    m_wizard->Finish();
    EXPECT_EQ(m_host.closed, (std::vector<int>{online::kWizardClosed}));
}

TEST_F(PrintOrderWizardTest, ResultPagesThatCannotBeShownAreNotLoaded) {
    struct Case {
        const char* name;
        std::string pages;
    };
    // Each manifest names a success page the wizard is expected not to load: more than one page, a
    // file URL, or a javascript URL.
    const Case cases[] = {
        {"two success pages", "<successpage href=\"http://127.0.0.1:1/a\"/>"
                              "<successpage href=\"http://127.0.0.1:1/b\"/>"},
        {"a local file", "<successpage href=\"file:///etc/passwd\"/>"},
        {"a script", "<successpage href=\"javascript:alert(1)\"/>"},
    };
    for (const Case& c : cases) {
        // A fresh wizard for each case keeps earlier manifests from carrying over.
        MakeWizard();
        ToCompanyPage();
        std::string text = m_wizard->Manifest().Text();
        // The pages are inserted just before the manifest's closing tag.
        text.insert(text.rfind("</transfermanifest>"), c.pages);
        ASSERT_TRUE(m_wizard->PutProperty("transfermanifest", text)) << c.name;
        m_wizard->FinalNext(); // nothing posted: it ends at once, successfully
        ASSERT_TRUE(m_window->WaitForDone()) << c.name;
        EXPECT_EQ(m_wizard->Result(), online::kPrintSent) << c.name;
        EXPECT_EQ(m_host.loaded.size(), 1u) << c.name; // the start page only
    }
}

TEST_F(PrintOrderWizardTest, CancelOutsideAnUploadClosesAtOnce) {
    // Outside an upload, Cancel closes at once.
    m_wizard->Cancel();
    EXPECT_EQ(m_host.closed, (std::vector<int>{online::kWizardClosed}));
    m_wizard->Cancel(); // once only
    EXPECT_EQ(m_host.closed.size(), 1u);
}

} // namespace
