/*
 * Checks the two encodings used for dragged files: a binary structure with a 20-byte header and a
 * list of zero-terminated names, and a URI list. Both are tested for exact layout, round trips of
 * awkward paths, and how the decoders treat foreign, damaged or older input. It also checks how
 * the drag-data helpers treat a drop that carries only a URI list.
 */
#include "widgets/FileDropPayload.h"

#include <QMimeData>
#include <gtest/gtest.h>

#include <cstdint>

namespace {

// Reads four bytes at `at` as a little-endian number: it starts with the highest byte and shifts
// each lower one in. For example, bytes 14 00 00 00 give 20.
std::uint32_t U32(const std::string& bytes, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) {
        v = (v << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    }
    return v;
}

} // namespace

TEST(FileDropPayload, TheFileDropStructureHasItsHeaderAndWideNames) {
    const std::string bytes = widgets::EncodeFileDrop({"/a/b.jpg", "/c"});
    ASSERT_GE(bytes.size(), 20u);
    EXPECT_EQ(U32(bytes, 0), 20u) << "offset of the names";
    // The wide flag sits at byte 16, the last field of the 20-byte header.
    EXPECT_EQ(U32(bytes, 16), 1u) << "wide characters";
    // "/a/b.jpg" (8 units) + 0, "/c" (2) + 0, and the closing 0: 13 units.
    EXPECT_EQ(bytes.size(), 20u + 13 * 2);
    EXPECT_EQ(bytes.substr(20, 4), std::string("/\0a\0", 4));
    // The last four bytes are the zero ending "/c" followed by the closing zero of the list.
    EXPECT_EQ(bytes.substr(bytes.size() - 4), std::string(4, '\0'));
}

TEST(FileDropPayload, EveryPathSurvivesTheTripInBothFormats) {
    const std::vector<std::string> paths = {
        "/photos/plain.jpg",
        "/photos/with space/and%percent & 'quote\".jpg",
        "/photos/\xC3\xA9t\xC3\xA9/\xF0\x9F\x8C\x85 sunrise.jpg", // é, an emoji beyond 16 bits
        "/photos/latin1-\xE9\xFF.jpg",                            // not UTF-8 at all
        "/photos/new\nline.jpg",
    };
    // The same five paths must survive each encoding, including bytes that are not UTF-8 and a
    // newline inside a name.
    EXPECT_EQ(widgets::DecodeFileDrop(widgets::EncodeFileDrop(paths)), paths);
    EXPECT_EQ(widgets::DecodeUriList(widgets::EncodeUriList(paths)), paths);

    QMimeData* data = widgets::MakeFileMimeData(paths);
    EXPECT_TRUE(widgets::HasProgramFiles(data));
    EXPECT_EQ(widgets::DroppedFiles(data, false), paths);
    delete data;
}

TEST(FileDropPayload, OtherProgramsListsAndBrokenDataGiveWhatIsUsable) {
    // Comment lines and non-file schemes are skipped, and so are hosts other than localhost.
    // Broken percent escapes stay as literal text.
    EXPECT_EQ(widgets::DecodeUriList("# a comment\r\nfile:///tmp/a%20b.jpg\r\n"
                                     "http://example.com/x.jpg\r\nfile://localhost/tmp/c\n"
                                     "file://otherhost/tmp/d\nfile:///tmp/e%zz%2"),
              (std::vector<std::string>{"/tmp/a b.jpg", "/tmp/c", "/tmp/e%zz%2"}));
    // An escape for the zero byte gets the whole entry dropped, since a path cannot hold it.
    EXPECT_TRUE(widgets::DecodeUriList("file:///tmp/nul%00here").empty());

    struct Broken {
        const char* what;
        std::string bytes;
    } const broken[] = {
        {"empty", ""},
        {"header cut short", std::string("\x14\0\0\0", 4)},
        {"offset past the end", std::string("\xff\0\0\0", 4) + std::string(16, '\0')},
        {"offset inside the header", std::string("\x04\0\0\0", 4) + std::string(30, '\0')},
    };
    // Each damaged header gives an empty list, never a partial read.
    for (const Broken& b : broken) {
        EXPECT_TRUE(widgets::DecodeFileDrop(b.bytes).empty()) << b.what;
    }
    // Narrow names from an older writer; a last name without its zero.
    std::string narrow = std::string("\x14\0\0\0", 4) + std::string(16, '\0') + "/x/y" +
                         std::string(1, '\0') + "/z" + std::string(1, '\0') + std::string(1, '\0');
    EXPECT_EQ(widgets::DecodeFileDrop(narrow), (std::vector<std::string>{"/x/y", "/z"}));
    std::string cut = widgets::EncodeFileDrop({"/one", "/two"});
    // "/two", its zero and the closing zero take 12 bytes. Removing 7 leaves part of a name, and
    // the decoder drops that fragment.
    cut.resize(cut.size() - 7);
    EXPECT_EQ(widgets::DecodeFileDrop(cut), (std::vector<std::string>{"/one"}));

    // A file manager's drop: text/uri-list only; some targets take it, some do not.
    QMimeData outside;
    outside.setData(QStringLiteral("text/uri-list"), QByteArray("file:///tmp/p.jpg\r\n"));
    EXPECT_FALSE(widgets::HasProgramFiles(&outside));
    EXPECT_TRUE(widgets::HasAnyFiles(&outside));
    EXPECT_TRUE(widgets::DroppedFiles(&outside, false).empty());
    EXPECT_EQ(widgets::DroppedFiles(&outside, true), (std::vector<std::string>{"/tmp/p.jpg"}));
}
