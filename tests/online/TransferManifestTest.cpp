// The transfer manifest: what it says about each photo, the photos it
// leaves out, what it takes back from a company's pages, and how the
// upload and the result pages read it.

#include "online/TransferManifest.h"

#include "TestEnv.h"
#include "online/XmlDocument.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace testsupport;
using online::CTransferManifest;
using online::ManifestPhoto;
using online::ManifestPutResult;

namespace {

// Each test gets its own scoped home, whose root receives the photo files, and a manifest that is
// built and then read back through Text(), Photos(), Files(), Put() and ResultPage().
class TransferManifestTest : public testing::Test {
protected:
    // Writes exactly `bytes` copies of 'p', so the size attribute can be checked against a known
    // count, such as 1234 below. EXPECT_TRUE is used because gtest's ASSERT macros cannot be used
    // in a function that returns a value.
    std::string Photo(const std::string& name, std::size_t bytes) {
        const std::string path = m_home.Root() + "/" + name;
        EXPECT_TRUE(WriteFile(path, std::string(bytes, 'p')));
        return path;
    }

    // The manifest with the file elements' first post replaced: each file
    // element gets the extra text before its end.
    std::string WithPosts(const std::string& post) const {
        std::string text = m_manifest.Text();
        // An insert at `at` moves the matched tag to at + post.size(), so the next search starts
        // past its 7 characters and never finds the same tag twice. For a 10-character post and a
        // tag at 100, the next search starts at 117.
        for (std::size_t at = text.find("</file>"); at != std::string::npos;
             at = text.find("</file>", at + post.size() + 7)) {
            text.insert(at, post);
        }
        return text;
    }

    ScopedTestHome m_home;
    CTransferManifest m_manifest;
};

std::string Attribute(online::CXmlDocument& doc, const char* name) {
    return doc.GetChildAttribute(name);
}

// The second member of each Build entry decides inclusion. The .mov entry given false is left out,
// and ids count only the kept photos, so the extensionless scan gets id 1, not 2.
TEST_F(TransferManifestTest, DescribesTheImagesOfTheSelection) {
    const std::string jpeg = Photo("IMG_0001.JPG", 1234);
    const std::string video = Photo("clip.mov", 10);
    const std::string bare = Photo("scan", 77);
    ASSERT_TRUE(m_manifest.Build({{jpeg, true, 4000, 3000}, {video, false}, {bare, true}}));
    EXPECT_EQ(m_manifest.Photos(), (std::vector<std::string>{jpeg, bare}));

    online::CXmlDocument doc(m_manifest.Text());
    ASSERT_TRUE(doc.IsWellFormedDocument()) << doc.GetErrorText();
    ASSERT_TRUE(doc.FindElement("transfermanifest"));
    ASSERT_TRUE(doc.FindChildElement("filelist"));
    ASSERT_TRUE(doc.EnterElement());
    struct Expected {
        const char *id, *extension, *contentType, *destination, *size, *cx, *cy;
    };
    // The extension keeps its dot and case, and the content type follows it. A name with no dot
    // gets empty strings for both, and an entry given no dimensions reports 0 for cx and cy.
    const Expected expected[] = {
        {"0", ".JPG", "image/JPG", "IMG_0001.JPG", "1234", "4000", "3000"},
        {"1", "", "", "scan", "77", "0", "0"},
    };
    const std::string sources[] = {jpeg, bare};
    // Each FindChildElement call searches only after the previous match, so the loop reads id 0
    // and then id 1.
    for (int i = 0; i < 2; ++i) {
        const Expected& e = expected[i];
        ASSERT_TRUE(doc.FindChildElement("file")) << i;
        EXPECT_EQ(Attribute(doc, "id"), e.id);
        EXPECT_EQ(Attribute(doc, "source"), sources[i]);
        EXPECT_EQ(Attribute(doc, "extension"), e.extension);
        EXPECT_EQ(Attribute(doc, "contenttype"), e.contentType);
        EXPECT_EQ(Attribute(doc, "destination"), e.destination);
        EXPECT_EQ(Attribute(doc, "size"), e.size);
        // cx has to be read before cy, because the child search never goes back.
        ASSERT_TRUE(doc.EnterElement());
        ASSERT_TRUE(doc.FindChildElement("metadata"));
        ASSERT_TRUE(doc.EnterElement());
        ASSERT_TRUE(doc.FindChildElement("imageproperty"));
        EXPECT_EQ(Attribute(doc, "id"), "cx");
        EXPECT_EQ(doc.GetChildElementText(), e.cx);
        ASSERT_TRUE(doc.FindChildElement("imageproperty"));
        EXPECT_EQ(Attribute(doc, "id"), "cy");
        EXPECT_EQ(doc.GetChildElementText(), e.cy);
        // Leaving twice returns the position to filelist, with this file as the child position, so
        // the next search looks at later siblings.
        doc.LeaveElement();
        doc.LeaveElement();
    }
    EXPECT_FALSE(doc.FindChildElement("file"));
}

// Build still succeeds when some entries cannot be described. A name with a control character, a
// name with a byte that does not form valid UTF-8, and a missing path are dropped. A name with
// non-ASCII bytes, an ampersand and angle brackets is kept.
TEST_F(TransferManifestTest, LeavesOutFilesItCannotDescribeAndTracesTheCall) {
    const std::string first = Photo("a.jpg", 5);
    const std::string control = Photo("bell\x07.jpg", 5);
    const std::string broken = Photo("latin1-\xE9.jpg", 5);
    const std::string last = Photo("\xC3\xA9t\xC3\xA9 & <co>.jpg", 5);
    // Failures are traced to standard error, so it is captured around Build.
    testing::internal::CaptureStderr();
    ASSERT_TRUE(m_manifest.Build({{first, true},
                                  {control, true},
                                  {broken, true},
                                  {m_home.Root() + "/gone.jpg", true},
                                  {last, true}}));
    const std::string trace = testing::internal::GetCapturedStderr();
    EXPECT_EQ(m_manifest.Photos(), (std::vector<std::string>{first, last}));
    EXPECT_NE(trace.find("OnlinePrintWizard:"), std::string::npos) << trace;
    EXPECT_NE(trace.find("  HRCALL Failed: CheckValues(a)\n  0x80070057 = "), std::string::npos)
        << trace;
    // Ids are counted over the kept photos, so the last file, which is the second one kept,
    // carries id 1.
    const std::vector<online::ManifestFile> files = m_manifest.Files();
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[1].id, 1);
    EXPECT_EQ(files[1].source, last); // escaped on the way in, the same on the way out
}

// The trace is the module, a colon and the line, then two spaces, "HRCALL Failed:" and the call
// text, then a line with the code in eight hexadecimal digits and its message.
TEST(TransferManifestTrace, HasTheFixedFormat) {
    EXPECT_EQ(
        online::FormatFailedCall("OnlinePrintWizard", 42, "pDoc->createElement(x)", 0x80004005),
        "OnlinePrintWizard:42  HRCALL Failed: pDoc->createElement(x)\n"
        "  0x80004005 = Unspecified error\n");
}

// Put takes the new text only when its root is transfermanifest and every file element, at any
// depth, names a built photo by its exact id and source. Any other result leaves the built text in
// place.
TEST_F(TransferManifestTest, TakesBackWhatPagesMayChange) {
    const std::string a = Photo("a.jpg", 5);
    const std::string b = Photo("b.jpg", 5);
    ASSERT_TRUE(m_manifest.Build({{a, true}, {b, true}}));
    const std::string built = m_manifest.Text();
    struct Case {
        const char* name;
        std::string text;
        ManifestPutResult result;
    };
    // Forty nested elements under the root make 41 levels, which is rejected as too deep.
    std::string nested;
    for (int i = 0; i < 40; ++i) {
        nested += "<n>";
    }
    for (int i = 0; i < 40; ++i) {
        nested += "</n>";
    }
    // Adding posts, dropping a photo and repeating one are all accepted. The oversize case holds
    // kMaxTextBytes spaces before the tags are counted. Id 2 lies past ids 0 and 1, "+0" fails
    // although it reads as zero, and a file element nested in an unknown element still counts.
    const Case cases[] = {
        {"a post added", WithPosts("<post href=\"http://x/\" name=\"f\" filename=\"a\"/>"),
         ManifestPutResult::Accepted},
        {"a photo dropped",
         "<transfermanifest><filelist><file id=\"1\" source=\"" + b +
             "\"/></filelist><successpage href=\"http://x/ok\"/></transfermanifest>",
         ManifestPutResult::Accepted},
        {"a photo twice",
         "<transfermanifest><file id=\"0\" source=\"" + a + "\"/><file id=\"0\" source=\"" + a +
             "\"/></transfermanifest>",
         ManifestPutResult::Accepted},
        {"not XML", "<transfermanifest><filelist></transfermanifest>",
         ManifestPutResult::NotAManifest},
        {"another document", "<order><file id=\"0\" source=\"" + a + "\"/></order>",
         ManifestPutResult::NotAManifest},
        {"empty", "", ManifestPutResult::NotAManifest},
        {"too deep", "<transfermanifest>" + nested + "</transfermanifest>",
         ManifestPutResult::NotAManifest},
        {"too large",
         "<transfermanifest>" + std::string(CTransferManifest::kMaxTextBytes, ' ') +
             "</transfermanifest>",
         ManifestPutResult::NotAManifest},
        {"another source",
         "<transfermanifest><file id=\"0\" source=\"/etc/passwd\"/></transfermanifest>",
         ManifestPutResult::ForeignFile},
        {"a source swapped",
         "<transfermanifest><file id=\"0\" source=\"" + b + "\"/></transfermanifest>",
         ManifestPutResult::ForeignFile},
        {"an id past the photos",
         "<transfermanifest><file id=\"2\" source=\"" + a + "\"/></transfermanifest>",
         ManifestPutResult::ForeignFile},
        {"an id that is no number",
         "<transfermanifest><file id=\"+0\" source=\"" + a + "\"/></transfermanifest>",
         ManifestPutResult::ForeignFile},
        {"a file without source", "<transfermanifest><x><file id=\"0\"/></x></transfermanifest>",
         ManifestPutResult::ForeignFile},
    };
    // Each case rebuilds first, so an accepted earlier case cannot leave its text behind. Accepted
    // text must come back byte for byte.
    for (const Case& c : cases) {
        ASSERT_TRUE(m_manifest.Build({{a, true}, {b, true}}));
        EXPECT_EQ(m_manifest.Put(c.text), c.result) << c.name;
        EXPECT_EQ(m_manifest.Text(), c.result == ManifestPutResult::Accepted ? c.text : built)
            << c.name;
    }
}

// Files() reads every file element wherever it stands, including one inside extra. The upload
// details come from the POST element; the later post element leaves them unchanged.
TEST_F(TransferManifestTest, UploadReadsEveryFileElementWithItsPost) {
    const std::string a = Photo("a.jpg", 5);
    const std::string b = Photo("b.jpg", 5);
    ASSERT_TRUE(m_manifest.Build({{a, true}, {b, true}}));
    const std::string text =
        "<transfermanifest><filelist>"
        "<file id=\"0\" source=\"" +
        a +
        "\"><metadata/>"
        "<POST href=\"http://shop.example/up\" name=\"photo\" filename=\"a &amp; b.jpg\">"
        "<field name=\"size\">4x6</field><x>nameless</x><field name=\"copies\">2</field>"
        "<field name=\"note\"><![CDATA[<b>]]></field></POST>"
        "<post href=\"http://other.example/\" name=\"second\"/></file>"
        "</filelist><extra><file id=\"1\" source=\"" +
        b + "\"/></extra></transfermanifest>";
    ASSERT_EQ(m_manifest.Put(text), ManifestPutResult::Accepted);
    const std::vector<online::ManifestFile> files = m_manifest.Files();
    ASSERT_EQ(files.size(), 2u);
    EXPECT_TRUE(files[0].hasPost);
    EXPECT_EQ(files[0].href, "http://shop.example/up");
    EXPECT_EQ(files[0].name, "photo");
    EXPECT_EQ(files[0].filename, "a & b.jpg");
    // Only named field elements become post fields, in order, so the nameless x is skipped. The
    // entity in filename and the CDATA in note come back decoded.
    EXPECT_EQ(files[0].fields,
              (std::vector<online::PostField>{{"size", "4x6"}, {"copies", "2"}, {"note", "<b>"}}));
    EXPECT_EQ(files[1].id, 1);
    EXPECT_FALSE(files[1].hasPost);
}

// ResultPage searches the whole document and answers only when exactly one element has that name
// and its href is not empty. The failurepage nested in filelist counts toward the two.
TEST_F(TransferManifestTest, AResultPageCountsOnlyWhenItIsTheOnlyOne) {
    const std::string a = Photo("a.jpg", 5);
    ASSERT_TRUE(m_manifest.Build({{a, true}}));
    const std::string text = "<transfermanifest>"
                             "<successpage href=\"http://shop.example/done\"/>"
                             "<filelist><failurepage href=\"http://shop.example/f1\"/></filelist>"
                             "<failurepage href=\"http://shop.example/f2\"/>"
                             "<cancelledpage href=\"\"/></transfermanifest>";
    ASSERT_EQ(m_manifest.Put(text), ManifestPutResult::Accepted);
    EXPECT_EQ(m_manifest.ResultPage("successpage"), "http://shop.example/done");
    EXPECT_EQ(m_manifest.ResultPage("failurepage"), std::nullopt);   // two of them
    EXPECT_EQ(m_manifest.ResultPage("cancelledpage"), std::nullopt); // no address
    EXPECT_EQ(m_manifest.ResultPage("SuccessPage"), std::nullopt);   // names are exact
}

} // namespace
