/*
 * Checks that case-insensitive equality, prefix matching and lowering fold only ASCII A to Z,
 * leaving the bytes of UTF-8 text as they are.
 */
#include "platform/TextCase.h"

#include <gtest/gtest.h>

TEST(TextCase, ComparesAndLowersAsciiLettersOnly) {
    struct Case {
        const char* a;
        const char* b;
        bool equal;
        bool startsWith; // a starts with b
    } cases[] = {
        {"Display", "display", true, true},
        {"IMG_0001.JPG", "img_0001.jpg", true, true},
        {"HTTPS://example.org", "https://", false, true},
        {"http", "https://", false, false},
        {"", "", true, true},
        {"Desktop", "Desktops", false, false},
        // Bytes of UTF-8 text are not letters to fold: "É" is not "é".
        {"\xC3\x89t\xC3\xA9", "\xC3\xA9t\xC3\xA9", false, false},
        {"[Section]", "[section]", true, true},
    };
    // An empty string equals and starts with itself, and a longer b never matches as a prefix.
    for (const Case& c : cases) {
        EXPECT_EQ(platform::EqualsIgnoringCase(c.a, c.b), c.equal) << c.a << " / " << c.b;
        EXPECT_EQ(platform::StartsWithIgnoringCase(c.a, c.b), c.startsWith) << c.a << " / " << c.b;
    }
    // Only ASCII letters change; the two bytes of É pass through.
    EXPECT_EQ(platform::LowerCase("Photo.JPEG \xC3\x89"), "photo.jpeg \xC3\x89");
}
