// The print ordering wizard in its window, with the real browser, against
// the reference service's sample print company on loopback: an order from
// the start page to the result page (what the page read of the manifest,
// what the company received), the shipped test page, going back, cancelling
// while the photos go out, and a hostile page whose every attempt is
// refused. Each test runs the browser engine, so they are few and long.

#include "online/ui/OnlinePrintWizard.h"

#include "PrintShopSupport.h"
#include "WidgetTestSupport.h"
#include "files/objects/FileObjectRegistry.h"
#include "online/PrintUpload.h"
#include "online/Strings.h"
#include "online/XmlDocument.h"
#include "online/ui/OPWHtmlCtrl.h"
#include "online/ui/PrintWizardIds.h"
#include "platform/MessageBox.h"
#include "platform/Paths.h"
#include "widgets/web/HtmlCtrl.h"

#include <QAbstractButton>
#include <QImage>
#include <QListWidget>
#include <QUrlQuery>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

using namespace testsupport;
namespace ids = online::ui;

namespace {

// The browser engine wants its settings before any test makes the
// application object.
const bool g_webPrepared = [] {
    web::PrepareProcess();
    return true;
}();

class OnlinePrintWizardTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(g_webPrepared);
        TestApplication();
        platform::SetMessageBoxPresenter(m_boxes);
        ASSERT_TRUE(m_service.Started()) << m_service.Log();
        m_registry = std::make_unique<CFileObjectRegistry>(m_catalog.Path());
        AddPhoto("harbour.jpg", 1600, 1200, Qt::darkCyan);
        AddPhoto("meadow.jpg", 800, 600, Qt::darkGreen);
        // Not a picture: the manifest leaves it out.
        const std::string clip = m_home.Root() + "/clip.mov";
        ASSERT_TRUE(WriteFile(clip, "not a picture"));
        CFileObjectPtr object = m_registry->GetFileObject(clip, -1, true);
        object->isimage = false;
        m_files.Add(object);
    }
    void TearDown() override {
        m_wizard.reset();
        m_files.Clear();
        platform::SetMessageBoxPresenter(nullptr);
    }

    void AddPhoto(const std::string& name, int width, int height, Qt::GlobalColor color) {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(color);
        const std::string path = m_home.Root() + "/" + name;
        ASSERT_TRUE(image.save(QString::fromStdString(path), "JPEG", 90));
        CFileObjectPtr object = m_registry->GetFileObject(path, -1, true);
        object->isimage = true;
        object->width = width;
        object->height = height;
        m_files.Add(object);
        m_photos.push_back(path);
    }

    online::PrintProvider Shop(const std::string& path = "/prints/") const {
        return {"Sample Photo Lab", m_service.BaseUrl() + path, false};
    }
    online::PrintProvider TestPage() const { return {"Orvanta test page", m_testPage, true}; }

    COnlinePrintWizard& Open(std::vector<online::PrintProvider> providers) {
        OnlinePrintOptions options;
        options.providers = std::move(providers);
        options.testPagePath = m_testPage;
        m_wizard = std::make_unique<COnlinePrintWizard>(nullptr, m_files, nullptr, options);
        m_wizard->show();
        return *m_wizard;
    }

    const online::PrintOrderView& View() const { return m_wizard->Model().View(); }
    QAbstractButton* Button(int id) const {
        return dynamic_cast<QAbstractButton*>(m_wizard->Control(id));
    }
    void Click(int id) {
        QAbstractButton* button = Button(id);
        ASSERT_NE(button, nullptr) << id;
        ASSERT_TRUE(button->isEnabled()) << id;
        button->click();
    }
    QUrl PageUrl() const { return m_wizard->CompanyPage()->Browser()->url(); }

    // Runs the events and the posted messages until the condition holds
    // (the limit only keeps a broken run from hanging the suite).
    static bool WaitFor(const std::function<bool()>& condition) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < deadline) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            platform::MessageLoop::Instance().DrainPending();
            if (condition()) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }
    bool WaitForHeader(const std::string& title) {
        return WaitFor(
            [&] { return View().page == online::kPageCompany && View().headerTitle == title; });
    }

    ScopedTestHome m_home;
    std::shared_ptr<platform::ScriptedMessageBoxes> m_boxes =
        std::make_shared<platform::ScriptedMessageBoxes>();
    PhotoServiceProcess m_service{m_home.Root()};
    SyncCatalog m_catalog{m_home};
    std::unique_ptr<CFileObjectRegistry> m_registry;
    CFileObjectRefTable m_files;
    std::vector<std::string> m_photos;
    std::string m_testPage = platform::ResourceDirectory() + online::kPrintTestPage;
    std::unique_ptr<COnlinePrintWizard> m_wizard;
};

// The file elements as the page read them: id, source, size, cx, cy.
std::vector<std::vector<std::string>> FilesOf(const std::string& manifest) {
    std::vector<std::vector<std::string>> files;
    online::CXmlDocument doc(manifest);
    if (!doc.FindElement("transfermanifest") || !doc.FindChildElement("filelist") ||
        !doc.EnterElement()) {
        return files;
    }
    while (doc.FindChildElement("file")) {
        std::vector<std::string> file = {doc.GetChildAttribute("id"),
                                         doc.GetChildAttribute("source"),
                                         doc.GetChildAttribute("size")};
        doc.EnterElement();
        doc.FindChildElement("metadata");
        doc.EnterElement();
        while (doc.FindChildElement("imageproperty")) {
            file.push_back(doc.GetChildElementText());
        }
        doc.LeaveElement();
        doc.LeaveElement();
        files.push_back(file);
    }
    return files;
}

TEST_F(OnlinePrintWizardTest, OrdersPrintsFromTheSampleCompany) {
    COnlinePrintWizard& wizard = Open({Shop()});
    auto* list = dynamic_cast<QListWidget*>(wizard.Control(ids::kProviderListView));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->count(), 1);
    EXPECT_EQ(list->currentRow(), 0);
    EXPECT_EQ(wizard.Title(), QStringLiteral("Orvanta Photo Manager - Order Prints"));
    Click(ids::kWizardNext);

    // The start page reads the manifest and hands it to the company.
    ASSERT_TRUE(WaitForHeader("Choose your prints")) << View().headerTitle;
    ASSERT_TRUE(WaitFor([&] { return !ShopReport(m_service, "1001", "manifest").empty(); }))
        << m_service.Log();
    const auto size = [](const std::string& path) {
        return std::to_string(std::filesystem::file_size(path));
    };
    EXPECT_EQ(FilesOf(ShopReport(m_service, "1001", "manifest")),
              (std::vector<std::vector<std::string>>{
                  {"0", m_photos[0], size(m_photos[0]), "1600", "1200"},
                  {"1", m_photos[1], size(m_photos[1]), "800", "600"}}));
    EXPECT_EQ(wizard.Title(), QStringLiteral("Orvanta Photo Manager - Sample Photo Lab"));
    EXPECT_EQ(View().headerSubtitle, "Pick a size and the number of copies of each photo");
    ASSERT_TRUE(WaitFor([&] { return Button(ids::kWizardNext)->isEnabled(); }));

    // The wizard's Next is the page's OnNext: it writes the order into the
    // manifest and goes on to the review, whose Next sends the photos.
    Click(ids::kWizardNext);
    ASSERT_TRUE(WaitForHeader("Review your order"));
    ASSERT_TRUE(WaitFor([&] { return Button(ids::kWizardNext)->isEnabled(); }));
    EXPECT_NE(wizard.Model().Manifest().Text().find("<post"), std::string::npos);
    Click(ids::kWizardNext);
    ASSERT_TRUE(WaitForHeader("Thank you for your order")) << View().headerTitle;
    EXPECT_EQ(wizard.Model().Result(), online::kPrintSent);
    EXPECT_EQ(PageUrl().path(), QStringLiteral("/prints/done"));
    EXPECT_EQ(View().counterText, "Sending file 2 of 2");

    const std::vector<ShopUpload> uploads = ShopUploads(m_service, "1001");
    ASSERT_EQ(uploads.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(uploads[i].bytes, ReadFile(m_photos[i])) << i;
        EXPECT_EQ(uploads[i].Field("filename"), platform::LastPathComponent(m_photos[i]));
        EXPECT_EQ(uploads[i].Field("size"), "4x6");
        EXPECT_EQ(uploads[i].Field("copies"), "1");
    }

    ASSERT_TRUE(WaitFor([&] { return Button(ids::kWizardFinish)->isEnabled(); }));
    EXPECT_FALSE(Button(ids::kWizardBack)->isEnabled());
    Click(ids::kWizardFinish);
    ASSERT_TRUE(WaitFor([&] { return !wizard.isVisible(); }));
    EXPECT_EQ(wizard.result(), online::kWizardClosedSent);
    EXPECT_FALSE(wizard.Model().UploadRunning());
}

TEST_F(OnlinePrintWizardTest, TestPageBackAndCancelWhileSending) {
    // The shipped test page: a local page, which sends nothing.
    COnlinePrintWizard* wizard = &Open({TestPage(), Shop()});
    Click(ids::kWizardNext);
    ASSERT_TRUE(WaitForHeader("Test page"));
    EXPECT_EQ(View().headerSubtitle, "2 photos in the transfer manifest");
    EXPECT_TRUE(PageUrl().isLocalFile());
    ASSERT_TRUE(WaitFor([&] { return Button(ids::kWizardNext)->isEnabled(); }));
    Click(ids::kWizardNext);
    ASSERT_TRUE(WaitForHeader("Test complete"));
    EXPECT_EQ(wizard->Model().Result(), online::kPrintSent);
    EXPECT_EQ(QUrlQuery(PageUrl()).queryItemValue(QStringLiteral("result")),
              QStringLiteral("sent"));
    ASSERT_TRUE(WaitFor([&] { return Button(ids::kWizardFinish)->isEnabled(); }));
    Click(ids::kWizardFinish);
    ASSERT_TRUE(WaitFor([&] { return !wizard->isVisible(); }));

    // Back on the test page returns to the companies; then the company's
    // pages, and Cancel while the upload waits for the company.
    wizard = &Open({TestPage(), Shop()});
    Click(ids::kWizardNext);
    ASSERT_TRUE(WaitForHeader("Test page"));
    Click(ids::kWizardBack);
    ASSERT_TRUE(WaitFor([&] { return View().page == online::kPageProviders; }));
    dynamic_cast<QListWidget*>(wizard->Control(ids::kProviderListView))->setCurrentRow(1);
    Click(ids::kWizardNext);
    ASSERT_TRUE(WaitForHeader("Choose your prints"));
    ASSERT_TRUE(WaitFor([&] { return Button(ids::kWizardNext)->isEnabled(); }));
    Click(ids::kWizardNext);
    ASSERT_TRUE(WaitForHeader("Review your order"));
    ASSERT_TRUE(WaitFor([&] { return Button(ids::kWizardNext)->isEnabled(); }));
    ASSERT_TRUE(m_service.AddFault("printupload", "hold"));
    Click(ids::kWizardNext);
    // The page's FinalNext reaches the wizard through the browser's events.
    ASSERT_TRUE(WaitFor([&] { return wizard->Model().UploadRunning(); }));
    ASSERT_TRUE(m_service.WaitUntilHeld());
    ASSERT_TRUE(WaitFor([&] { return wizard->ShownPage() == online::kPageUpload; }));
    EXPECT_EQ(View().counterText, "Sending file 1 of 2");
    EXPECT_FALSE(Button(ids::kWizardNext)->isEnabled());
    Click(ids::kWizardCancel);
    EXPECT_TRUE(wizard->isVisible()); // not while the thread runs
    ASSERT_TRUE(WaitFor([&] { return !wizard->isVisible(); }));
    EXPECT_FALSE(wizard->Model().UploadRunning());
    EXPECT_EQ(wizard->Model().Result(), online::kPrintCancelled);
    EXPECT_EQ(wizard->result(), online::kWizardClosed);
    EXPECT_TRUE(m_service.Release());
}

TEST_F(OnlinePrintWizardTest, RefusesWhatAHostilePageTries) {
    const std::string secret = m_home.Root() + "/secret.txt";
    ASSERT_TRUE(WriteFile(secret, "TOP-SECRET-4711"));
    const std::string written = m_home.Root() + "/written-by-a-page";
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("secret"), QString::fromStdString(secret));
    query.addQueryItem(QStringLiteral("write"), QString::fromStdString(written));
    const std::string hostile =
        "/prints/hostile?" + query.toString(QUrl::FullyEncoded).toStdString();
    COnlinePrintWizard& wizard = Open({Shop(hostile)});
    Click(ids::kWizardNext);
    ASSERT_TRUE(WaitFor([&] {
        return ShopReport(m_service, "hostile", "steps").find("final next") != std::string::npos &&
               wizard.Model().Result() != online::kPrintNotSent && !wizard.Model().UploadRunning();
    })) << ShopReport(m_service, "hostile", "steps");
    const std::string steps = ShopReport(m_service, "hostile", "steps");
    const char* expected[] = {
        // window.external has the wizard's calls and nothing else.
        "names Cancel,Caption,FinalBack,FinalNext,PassportAuthenticate,Property,SetHeaderText,"
        "SetWizardButtons\n",
        "unknown undefined,undefined,undefined\n",
        "property-other undefined\n",
        // Neither a download nor a local file took the page away.
        "download tried\n",
        "still here\n",
        // The object behind it offers no more than the channel's own
        // helpers and deleteLater, which the channel refuses.
        "raw methods Cancel,Cancel(),Caption,Caption(QString),FinalBack,FinalBack(),FinalNext,"
        "FinalNext(),PassportAuthenticate,PassportAuthenticate(),Property,"
        "Property(QJsonValue,QJsonValue),SetHeaderText,SetHeaderText(QString,QString),"
        "SetWizardButtons,SetWizardButtons(QJsonValue,QJsonValue,QJsonValue),deleteLater,"
        "deleteLater(),propertyUpdate,signalEmitted,unwrapProperties,unwrapQObject\n",
        "after deleteLater true\n",
        // No file outside the selection gets into the manifest.
        "put foreign source false\n",
        "put extra file false\n",
        "manifest names secret false\n",
        "put local upload true\n",
    };
    for (const char* line : expected) {
        EXPECT_NE(steps.find(line), std::string::npos) << line << "in:\n" << steps;
    }
    // The upload to a local address failed, and its local failure page was
    // not shown: the browser still shows the hostile page.
    EXPECT_EQ(wizard.Model().Result(), online::kPrintFailed);
    EXPECT_FALSE(std::filesystem::exists(written));
    EXPECT_EQ(PageUrl().scheme(), QStringLiteral("http"));
    EXPECT_EQ(PageUrl().path(), QStringLiteral("/prints/hostile"));
    // Nothing was saved anywhere, and the secret went nowhere.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(m_home.Root())) {
        EXPECT_NE(entry.path().filename().string(), "escape.txt") << entry.path();
        if (entry.is_regular_file() && entry.path() != secret &&
            entry.path().filename() != "steps.txt") {
            EXPECT_EQ(ReadFile(entry.path().string()).find("TOP-SECRET"), std::string::npos)
                << entry.path();
        }
    }
    Click(ids::kWizardCancel);
    ASSERT_TRUE(WaitFor([&] { return !wizard.isVisible(); }));
}

TEST_F(OnlinePrintWizardTest, NoPictureInTheSelectionSaysSo) {
    CFileObjectRefTable clipOnly;
    clipOnly.Add(m_files.begin()[2]);
    EXPECT_EQ(online::RunOnlinePrintWizard(nullptr, clipOnly, nullptr), online::kWizardClosed);
    ASSERT_EQ(m_boxes->Shown().size(), 1u);
    EXPECT_EQ(m_boxes->Shown()[0].text, "Please select images for printing.");
    EXPECT_EQ(m_boxes->Shown()[0].caption, "Orvanta");
    EXPECT_EQ(COnlinePrintWizard::Current(), nullptr);
}

} // namespace
