// The print upload against the reference service's sample print company:
// what arrives for each file element, the elements it skips, how a failure
// or a cancel ends it, and that it never goes while its thread runs.

#include "online/PrintUpload.h"

#include "PrintShopSupport.h"
#include "TestEnv.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace testsupport;
using online::CPrintUpload;
using online::ManifestFile;
using online::PrintUploadJob;

namespace {

// Each test gets a fresh home, a service process rooted there, and a window to receive the
// upload's messages.
class PrintUploadTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_service.Started()) << m_service.Log(); }

    // Builds a file element that posts source to the company's upload address as part "photo",
    // named by the source's base name. It carries order, size and copies fields; ShopUploads reads
    // the order back to find what arrived.
    ManifestFile Post(const std::string& source, const std::string& order = "7") const {
        ManifestFile file;
        file.source = source;
        file.hasPost = true;
        file.href = m_service.BaseUrl() + "/prints/upload";
        file.name = "photo";
        file.filename = std::filesystem::path(source).filename().string();
        file.fields = {{"order", order}, {"size", "5x7"}, {"copies", "2"}};
        return file;
    }

    // Replaces the window so messages from an earlier run are not counted. The steps run in order:
    // start, wait for the done message, then Wait joins the thread before the result is read.
    int Run(std::vector<ManifestFile> files) {
        m_window = std::make_unique<UploadWindow>();
        CPrintUpload upload(m_window->Handle());
        PrintUploadJob job;
        job.files = std::move(files);
        EXPECT_TRUE(upload.Start(std::move(job)));
        EXPECT_TRUE(m_window->WaitForDone());
        upload.Wait();
        return m_window->Result();
    }

    ScopedTestHome m_home;
    // Declared after m_home, so it is built with the home's root and destroyed before the home.
    PhotoServiceProcess m_service{m_home.Root()};
    std::unique_ptr<UploadWindow> m_window = std::make_unique<UploadWindow>();
};

TEST_F(PrintUploadTest, SendsEachPostedFileAsItIs) {
    // A file of several hundred KiB whose length is not a multiple of 1024, with a space in its
    // name.
    const std::string big = WritePhotoFile(m_home.Root(), "IMG 0001.JPG", 700 * 1024 + 17, 1);
    const std::string small = WritePhotoFile(m_home.Root(), "b.png", 3, 2);
    const std::string skipped = WritePhotoFile(m_home.Root(), "c.jpg", 10, 3);
    // These three elements cannot be sent: one has no post, one has no part name and one has no
    // address. All use the "c.jpg" file, which must never reach the company.
    ManifestFile noPost;
    noPost.source = skipped;
    ManifestFile noName = Post(skipped);
    noName.name.clear();
    ManifestFile noAddress = Post(skipped);
    noAddress.href.clear();
    ManifestFile withText = Post(small);
    // Non-ASCII bytes and double quotes in a field value must reach the company unchanged.
    withText.fields.push_back({"note", "caf\xC3\xA9 \"quoted\""});

    // Of the five elements, only the first and the fourth are sent, and the run still ends with
    // kPrintSent.
    EXPECT_EQ(Run({Post(big), noPost, noName, withText, noAddress}), online::kPrintSent);

    const std::vector<ShopUpload> uploads = ShopUploads(m_service, "7");
    ASSERT_EQ(uploads.size(), 2u);
    EXPECT_EQ(uploads[0].bytes, ReadFile(big));
    EXPECT_EQ(uploads[1].bytes, ReadFile(small));
    // The service records the three posted fields, the part's name and file name, and the part
    // headers it received.
    EXPECT_EQ(uploads[0].fields,
              (std::vector<std::pair<std::string, std::string>>{{"copies", "2"},
                                                                {"filename", "IMG 0001.JPG"},
                                                                {"name", "photo"},
                                                                {"order", "7"},
                                                                {"size", "5x7"},
                                                                {"part-filename", "IMG 0001.JPG"},
                                                                {"part-type", "multipart/mixed"}}));
    EXPECT_EQ(uploads[1].Field("note"), "caf\xC3\xA9 \"quoted\"");
    EXPECT_NE(m_service.Log().find("POST /prints/upload 200"), std::string::npos);

    // Every file element counts, the skipped ones too.
    ASSERT_EQ(m_window->Files().size(), 2u);
    // Numbers count every element, including skipped ones, out of 5, so withText is reported as
    // number 4.
    EXPECT_EQ(m_window->Files()[0].number, 1);
    EXPECT_EQ(m_window->Files()[0].count, 5);
    EXPECT_EQ(m_window->Files()[0].path, big);
    EXPECT_EQ(m_window->Files()[1].number, 4);
    // The last progress belongs to the 3-byte file: 3 of 3 bytes sent.
    EXPECT_EQ(m_window->LastProgress(), (std::pair<std::uint64_t, std::uint64_t>{3, 3}));
}

// Each case breaks the first of two posts, each under a new order number. The run must end as
// failed and nothing may be stored for that order, so the valid second post is never sent. A file
// address must not write a local file.
TEST_F(PrintUploadTest, StopsAtTheFirstFailure) {
    const std::string photo = WritePhotoFile(m_home.Root(), "a.jpg", 2000, 1);
    const std::string written = m_home.Root() + "/written-by-upload";
    struct Case {
        const char* name;
        std::function<void(ManifestFile&)> change;
    };
    const Case cases[] = {
        {"malformed address", [](ManifestFile& f) { f.href = "http://[::1"; }},
        {"a local file", [&](ManifestFile& f) { f.href = "file://" + written; }},
        {"another scheme", [&](ManifestFile& f) { f.href = "ftp://127.0.0.1:1/x"; }},
        {"nobody listening", [](ManifestFile& f) { f.href = "http://127.0.0.1:1/prints/upload"; }},
        {"refused by the company", [](ManifestFile& f) { f.fields.clear(); }}, // no order: 400
        {"missing file", [&](ManifestFile& f) { f.source = m_home.Root() + "/gone.jpg"; }},
        {"a folder", [&](ManifestFile& f) { f.source = m_home.Root(); }},
    };
    // A separate order per case (100, 101, ...) keeps an earlier case's uploads out of later
    // checks.
    int order = 100;
    for (const Case& c : cases) {
        ManifestFile failing = Post(photo, std::to_string(order));
        c.change(failing);
        EXPECT_EQ(Run({failing, Post(photo, std::to_string(order))}), online::kPrintFailed)
            << c.name;
        EXPECT_TRUE(ShopUploads(m_service, std::to_string(order)).empty()) << c.name;
        EXPECT_FALSE(std::filesystem::exists(written)) << c.name;
        ++order;
    }
}

TEST_F(PrintUploadTest, AnErrorPageOfTheCompanyIsAFailure) {
    const std::string photo = WritePhotoFile(m_home.Root(), "a.jpg", 100, 1);
    // The service answers uploads with status 500, which must count as a failure even though the
    // company answered.
    ASSERT_TRUE(m_service.AddFault("printupload", "status500"));
    EXPECT_EQ(Run({Post(photo)}), online::kPrintFailed);
}

// The "hold" fault keeps the company from answering, so the cancel reaches an upload that is
// waiting on the network.
TEST_F(PrintUploadTest, CancelReachesAnUploadWaitingForTheCompany) {
    const std::string photo = WritePhotoFile(m_home.Root(), "a.jpg", 100, 1);
    ASSERT_TRUE(m_service.AddFault("printupload", "hold"));
    CPrintUpload upload(m_window->Handle());
    PrintUploadJob job;
    job.files = {Post(photo), Post(photo)};
    ASSERT_TRUE(upload.Start(std::move(job)));
    // Cancelling only after the request is held ensures the cancel meets an upload in flight.
    ASSERT_TRUE(m_service.WaitUntilHeld());
    // While the first upload runs, even an empty job is refused.
    EXPECT_FALSE(upload.Start({})); // one upload at a time
    upload.Cancel();
    ASSERT_TRUE(m_window->WaitForDone());
    upload.Wait();
    EXPECT_EQ(m_window->Result(), online::kPrintCancelled);
    EXPECT_EQ(m_window->Files().size(), 1u); // the second file never started
    // Releases the held request so the service is not left waiting.
    EXPECT_TRUE(m_service.Release());
}

// Leaving the scope runs CPrintUpload's destructor while the request is held. The done message
// with kPrintCancelled still arrives afterwards.
TEST_F(PrintUploadTest, GoingAwayCancelsAndWaitsForTheThread) {
    const std::string photo = WritePhotoFile(m_home.Root(), "a.jpg", 100, 1);
    ASSERT_TRUE(m_service.AddFault("printupload", "hold"));
    {
        CPrintUpload upload(m_window->Handle());
        PrintUploadJob job;
        job.files = {Post(photo)};
        ASSERT_TRUE(upload.Start(std::move(job)));
        ASSERT_TRUE(m_service.WaitUntilHeld());
    } // the destructor cancels and joins; a thread left running would end the test binary
    ASSERT_TRUE(m_window->WaitForDone());
    EXPECT_EQ(m_window->Result(), online::kPrintCancelled);
    EXPECT_TRUE(m_service.Release());
}

} // namespace
