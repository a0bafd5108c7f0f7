// The pieces of a synchronisation that need no service: the image element
// of a photo, the size of its copies and its hash.

#include "SyncTestSupport.h"

#include "catalogue/CppSQLite3.h"
#include "online/Digest.h"
#include "online/PhotoPreparation.h"
#include "online/SyncDocument.h"
#include "online/XmlDocument.h"

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

// A "]]>" inside CDATA would close the section early, so it is split across two sections:
// "a]]>b.jpg" becomes "a]]" closed by "]]>", then a new section opening with ">b.jpg".
TEST(SyncDocument, CDataThatWouldEndEarlyIsSplitAndPrivateColumnsStayHome) {
    ScopedTestHome home;
    SyncCatalog catalog(home);
    const std::int32_t album = catalog.AddAlbum("Shown", true);
    // A second, unpublished album holds the same photo; only the published one's id may appear in
    // the albums element.
    const std::int32_t hidden = catalog.AddAlbum("Hidden", false);
    const std::int32_t photo = catalog.AddPhoto("a]]>b.jpg");
    catalog.AddToAlbum(album, photo);
    catalog.AddToAlbum(hidden, photo);
    catalog.SetTitleAndKeywords(photo, "", {"x]]>y"});
    // Private columns get values here so that their absence from the element, and of "secret"
    // anywhere, means something.
    catalog.Exec("UPDATE image SET makernote='secret', orientation='6' WHERE assetid=" +
                 std::to_string(photo));

    CppSQLite3DB db;
    db.Open(catalog.Path());
    online::CXmlDocument document("<request></request>");
    document.FindElement("request");
    online::SyncPhotoRow row;
    row.id = photo;
    row.fileName = "a]]>b.jpg";
    row.uniquehash = "0123";
    // The last two arguments become the filechanged and metachanged attributes checked below.
    online::AppendImageElement(document, db, row, "0", "1");

    const std::string& text = document.GetDocumentText();
    EXPECT_NE(text.find("<image id=\"" + std::to_string(photo) +
                        "\" filechanged=\"0\" metachanged=\"1\">"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("<filename><![CDATA[a]]]]><![CDATA[>b.jpg]]></filename>"),
              std::string::npos);
    EXPECT_NE(text.find("<keyword><![CDATA[x]]]]><![CDATA[>y]]></keyword>"), std::string::npos);
    EXPECT_NE(text.find("<albums><![CDATA[" + std::to_string(album) + "]]></albums>"),
              std::string::npos);
    // An empty title yields a self-closing element rather than an empty CDATA section.
    EXPECT_NE(text.find("<title/>"), std::string::npos); // an empty value, an empty element
    for (const char* column : {"<assetid", "<makernote", "<type", "<orientation", "secret"}) {
        EXPECT_EQ(text.find(column), std::string::npos) << column;
    }
    // Mixed and upper case names match, so the private-column check ignores case.
    for (const char* column : {"AssetId", "MAKERNOTE", "Type", "orientation"}) {
        EXPECT_TRUE(online::IsPrivateImageColumn(column)) << column;
    }
    EXPECT_FALSE(online::IsPrivateImageColumn("title"));
}

struct FitCase {
    std::uint32_t width, height, box, fitWidth, fitHeight;
};

TEST(PhotoPreparation, CopiesFitTheBoxRoundedAndNeverEnlarged) {
    // 120x80 in a 64 box scales by 64/120, and 80*64/120 = 42.67 rounds to 43; 120x80 in 320 stays
    // as it is, never enlarged; 1x1000 in 10 gives 0.01 for the width, which still ends as 1.
    const FitCase cases[] = {
        {120, 80, 64, 64, 43},         {60, 90, 64, 43, 64}, {120, 80, 320, 120, 80},
        {4000, 3000, 1024, 1024, 768}, {1, 1000, 10, 1, 10}, {5, 5, 5, 5, 5},
    };
    for (const FitCase& row : cases) {
        std::uint32_t width = 0;
        std::uint32_t height = 0;
        online::FitWithin(row.width, row.height, row.box, width, height);
        EXPECT_EQ(width, row.fitWidth) << row.width << "x" << row.height << " in " << row.box;
        EXPECT_EQ(height, row.fitHeight) << row.width << "x" << row.height << " in " << row.box;
    }
}

TEST(Digest, KnownVectors) {
    // The empty string and "abc" check that both digests come back as lowercase hex.
    EXPECT_EQ(online::Md5Hex(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(online::Md5Hex("abc"), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(online::Sha256Hex("abc"),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

} // namespace
