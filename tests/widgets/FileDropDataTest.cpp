/*
 * Checks that drag data made by MakeFileMimeData gives the same paths back byte for byte through
 * the program's own reader, and that its URI list alone does too. Paths with spaces, escapes,
 * non-UTF-8 bytes and newlines are included. The second argument of DroppedFiles decides whether a
 * drop that carries only a URI list is taken.
 */
#include "widgets/FileDropData.h"

#include <QMimeData>
#include <gtest/gtest.h>

#include <memory>

TEST(FileDropData, ThePathsOfTheProgramsOwnDragComeBackByteForByte) {
    const std::vector<std::string> paths = {
        "/photos/plain.jpg",
        "/photos/with space/and%percent & 'quote\".jpg",
        "/photos/\xC3\xA9t\xC3\xA9/\xF0\x9F\x8C\x85 sunrise.jpg", // é, an emoji beyond 16 bits
        "/photos/latin1-\xE9\xFF.jpg",                            // not UTF-8 at all
        "/photos/new\nline.jpg",
    };
    // The unique_ptr owns the QMimeData that MakeFileMimeData returns.
    const std::unique_ptr<QMimeData> data(widgets::MakeFileMimeData(paths));
    EXPECT_TRUE(widgets::HasProgramFiles(data.get()));
    EXPECT_EQ(widgets::DroppedFiles(data.get(), false), paths);
    // Another program reads the URI list the same drag carries.
    QMimeData uriOnly;
    // Copies only the URI list, as a reader that knows only the standard format would see the
    // drag.
    uriOnly.setData(QStringLiteral("text/uri-list"), data->data(QStringLiteral("text/uri-list")));
    EXPECT_EQ(widgets::DroppedFiles(&uriOnly, true), paths);
}

TEST(FileDropData, FilesFromAnotherProgramAreTakenOnlyWhereTheyMayBe) {
    QMimeData outside;
    outside.setData(QStringLiteral("text/uri-list"), QByteArray("file:///tmp/p.jpg\r\n"));
    EXPECT_FALSE(widgets::HasProgramFiles(&outside));
    EXPECT_TRUE(widgets::HasAnyFiles(&outside));
    // With false, a URI list from another program yields no paths.
    EXPECT_TRUE(widgets::DroppedFiles(&outside, false).empty()) << "the basket, an album";
    EXPECT_EQ(widgets::DroppedFiles(&outside, true), (std::vector<std::string>{"/tmp/p.jpg"}))
        << "a folder";

    QMimeData text;
    text.setText(QStringLiteral("/tmp/p.jpg"));
    EXPECT_FALSE(widgets::HasAnyFiles(&text));
    EXPECT_TRUE(widgets::DroppedFiles(&text, true).empty());
    // Plain text is not a file list, and a null pointer gives an empty result.
    EXPECT_TRUE(widgets::DroppedFiles(nullptr, true).empty());
}
