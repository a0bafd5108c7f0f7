// What orvanta-cli prints of texts from files and the catalogue, and how it
// answers a second interrupt.

#include "cli/CliText.h"
#include "cli/CliInterrupt.h"
#include "cli/CliSupport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <unistd.h>

namespace {

TEST(CliText, ControlCharactersAreEscapedAndTextIsKept) {
    const struct {
        std::string text;
        std::string printed;
    } cases[] = {
        {"Sunset over the bay", "Sunset over the bay"},
        {"Ä café – 東京 📷", "Ä café – 東京 📷"},
        {"line\nbreak\ttab\rreturn", "line\\nbreak\\ttab\\rreturn"},
        {"\x1b[2J\x1b]0;owned\x07", "\\x1b[2J\\x1b]0;owned\\x07"},
        {std::string("nul\0byte", 8), "nul\\x00byte"},
        {"del\x7f", "del\\x7f"},
        {"c1 \xc2\x85 \xc2\x9b", "c1 \\u0085 \\u009b"},
        {"latin-1 \xe9t\xe9", "latin-1 \\xe9t\\xe9"},
        {"cut \xe6\x9d", "cut \\xe6\\x9d"},
        {"overlong \xc0\xaf surrogate \xed\xa0\x80",
         "overlong \\xc0\\xaf surrogate \\xed\\xa0\\x80"},
        {"back\\slash", "back\\\\slash"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(cli::EscapedText(c.text), c.printed) << c.printed;
    }
}

TEST(CliText, BinaryValuesShowTheirSizeAndAShortHexPrefix) {
    EXPECT_EQ(cli::BinaryValueText(""), "");
    EXPECT_EQ(cli::BinaryValueText("\x07"), "1 byte: 07");
    EXPECT_EQ(cli::BinaryValueText(std::string("Nikon\0\x02\x10", 8)),
              "8 bytes: 4e 69 6b 6f 6e 00 02 10");
    std::string block(300, '\x1b');
    block[15] = '\xff';
    EXPECT_EQ(cli::BinaryValueText(block),
              "300 bytes: 1b 1b 1b 1b 1b 1b 1b 1b 1b 1b 1b 1b 1b 1b 1b ff ...");
}

// The first interrupt only asks to stop after the current file; the second
// ends the process there and then, whatever it is doing.
TEST(CliInterrupt, ASecondSignalEndsTheProcessAtOnce) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (int second : {SIGINT, SIGTERM}) {
        EXPECT_EXIT(
            {
                cli::InstallInterruptHandlers();
                if (cli::Interrupted()) {
                    ::_exit(1);
                }
                std::raise(SIGTERM);
                if (!cli::Interrupted()) {
                    ::_exit(2);
                }
                std::raise(second);
                ::_exit(3); // still running: the second signal was ignored
            },
            ::testing::ExitedWithCode(cli::kExitInterrupted),
            "stopping after the current file.*stopped at once");
    }
}

} // namespace
