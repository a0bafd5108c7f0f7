/*
 * Checks the fixed-size printer settings record. Serializing and then parsing must give back every
 * field, and overlong strings and options must be trimmed to fit. Bytes of the wrong length, with
 * a changed header or with out-of-range fields must be refused. A record saved under a printer's
 * settings section must load only when the stored size, the stored bytes and the size the caller
 * asks for all agree. The rejection cases all start from the bytes of one known-good Letter
 * landscape record and change one thing at a time.
 */
#include "print/PrinterSettingsRecord.h"

#include "platform/Settings.h"

#include "TestEnv.h"

#include <gtest/gtest.h>

using print::PrinterSettingsRecord;

namespace {

// Sets every field to a value other than its default, so a field the serializer drops shows up as
// an inequality after the round trip. The Title option includes a non-ASCII character.
PrinterSettingsRecord LetterLandscape() {
    PrinterSettingsRecord r;
    r.orientation = print::kOrientationLandscape;
    r.formName = "US Letter";
    r.pageSizeKey = "Letter";
    r.paperWidth = 612000;
    r.paperHeight = 792000;
    r.color = print::RecordColor::Grayscale;
    r.duplex = print::RecordDuplex::LongSide;
    r.resolution = 600;
    r.options = {{"number-up", "2"}, {"job-priority", "70"}, {"Title", "Café Prints"}};
    return r;
}

} // namespace

TEST(PrinterSettingsRecord, RoundTripsEveryField) {
    const PrinterSettingsRecord r = LetterLandscape();
    const std::vector<std::uint8_t> bytes = print::SerializeRecord(r);
    // The size is fixed, so it must not depend on the contents.
    EXPECT_EQ(bytes.size(), print::kRecordSize);
    const auto back = print::ParseRecord(bytes);
    ASSERT_TRUE(back);
    // The comparison covers the whole record, including the options in their order.
    EXPECT_EQ(*back, r);
}

TEST(PrinterSettingsRecord, OverlongValuesAreCutToFit) {
    PrinterSettingsRecord r;
    // 62 ASCII bytes then a two-byte "é": cut before the "é", never inside it.
    r.formName = std::string(62, 'x') + "\xC3\xA9" + "tail";
    // A name containing '=' and an empty name lead the list. The check below expects option0 to
    // come first after parsing, which shows that both malformed names were dropped when
    // serializing.
    r.options = {{"bad=name", "1"}, {"", "2"}};
    // Two hundred further options are more than the private part holds, so some of them must be
    // cut.
    for (int i = 0; i < 200; ++i) {
        r.options.emplace_back("option" + std::to_string(i), "value");
    }
    const auto back = print::ParseRecord(print::SerializeRecord(r));
    ASSERT_TRUE(back);
    // The form name field is the 64 bytes from offset 12 (see the unterminated trap below) and
    // keeps a terminator, so 63 bytes fit. The 62 x's plus both bytes of the é would need 64, so
    // the é is dropped whole.
    EXPECT_EQ(back->formName, std::string(62, 'x'));
    ASSERT_FALSE(back->options.empty());
    EXPECT_EQ(back->options.front().first, "option0") << "malformed names are left out";
    EXPECT_LT(back->options.size(), 200u) << "what does not fit the private part is left out";
}

// Each trap is a damaged copy of valid bytes, and parsing must fail for every one. The trap's name
// is printed if one is accepted.
TEST(PrinterSettingsRecord, RejectsForeignAndDamagedBytes) {
    const std::vector<std::uint8_t> good = print::SerializeRecord(LetterLandscape());
    struct Trap {
        const char* name;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<Trap> traps;
    traps.push_back({"empty", {}});
    // The length must equal the record size exactly: one byte short or one byte long are both
    // refused.
    traps.push_back({"cut short", {good.begin(), good.end() - 1}});
    auto longer = good;
    longer.push_back(0);
    traps.push_back({"one byte more", longer});
    // Overwrites a single byte of a copy, so each refusal comes from that one field and nothing
    // else.
    auto patch = [&](const char* name, std::size_t at, std::uint8_t value) {
        auto bytes = good;
        bytes[at] = value;
        traps.push_back({name, bytes});
    };
    patch("another magic", 0, 'X');
    patch("a later version", 4, 2);
    patch("another base size", 6, 0x90);
    patch("another private size", 9, 0x05);
    patch("orientation 0", 10, 0);
    patch("orientation 3", 10, 3);
    patch("colour out of range", 148, 7);
    patch("duplex out of range", 150, 3);
    patch("resolution out of range", 155, 0x7F);
    auto unterminated = good;
    // Fills the whole form-name field with non-zero bytes, so the parser finds no terminator
    // inside it.
    std::fill(unterminated.begin() + 12, unterminated.begin() + 76, 'A');
    traps.push_back({"form name without its end", unterminated});
    auto options = good;
    // Everything after the base part is the options area. Filling all of it with 'A' leaves the
    // options with no end.
    std::fill(options.begin() + print::kRecordBaseSize, options.end(), 'A');
    traps.push_back({"options without their end", options});
    auto spaced = good;
    // Parsing refuses the whole record when an option name contains a space, whereas serializing
    // just leaves malformed names out.
    spaced[print::kRecordBaseSize + 3] = ' ';
    traps.push_back({"option name with a space", spaced});

    for (const Trap& trap : traps) {
        EXPECT_FALSE(print::ParseRecord(trap.bytes)) << trap.name;
    }
}

TEST(PrinterSettingsRecord, SavedRecordIsReadOnlyWhenItsSizeMatches) {
    testsupport::ScopedTestHome home;
    // The store's file lives under the scoped test home's configuration directory.
    platform::SettingsStore settings(home.ConfigHome() + "/Orvanta/Orvanta.conf");
    const std::vector<std::uint8_t> bytes = print::SerializeRecord(LetterLandscape());
    const std::string section = print::PrinterSection("Photo_Printer");
    EXPECT_EQ(section, "LocalPrint\\Photo_Printer");

    EXPECT_FALSE(print::LoadSavedRecord(settings, "Photo_Printer", print::kRecordSize))
        << "nothing saved";
    // Saving writes the bytes and also their count, SizeOfDevMode. Loading compares that count
    // with the size the caller passes.
    ASSERT_TRUE(print::SaveRecord(settings, "Photo_Printer", bytes));
    EXPECT_EQ(settings.GetInt(section, "SizeOfDevMode", 0), static_cast<int>(print::kRecordSize));
    EXPECT_EQ(print::LoadSavedRecord(settings, "Photo_Printer", print::kRecordSize), bytes);
    // The same saved bytes are refused when the caller expects records of a different size.
    EXPECT_FALSE(print::LoadSavedRecord(settings, "Photo_Printer", print::kRecordSize + 8))
        << "a driver with records of another size";
    EXPECT_FALSE(print::LoadSavedRecord(settings, "Other_Printer", print::kRecordSize));

    struct Stored {
        const char* name;
        int size;
        std::string devMode; // "" leaves DevMode out
    };
    // In each row the stored size and the DevMode value disagree, or the value is missing or
    // unreadable. Loading must fail for every row.
    const Stored stored[] = {
        {"size zero", 0, platform::EncodeBase64(bytes)},
        {"DevMode missing", static_cast<int>(bytes.size()), ""},
        {"DevMode shorter than its size", static_cast<int>(bytes.size()),
         platform::EncodeBase64({bytes.begin(), bytes.end() - 4})},
        {"DevMode not base64", static_cast<int>(bytes.size()), "%%%% not base64 %%%%"},
    };
    for (const Stored& s : stored) {
        // Removes DevMode first, so a value written for an earlier row cannot satisfy a later row
        // that leaves DevMode out.
        settings.Remove(section, "DevMode");
        settings.WriteInt(section, "SizeOfDevMode", s.size);
        if (!s.devMode.empty()) {
            settings.WriteString(section, "DevMode", s.devMode);
        }
        EXPECT_FALSE(print::LoadSavedRecord(settings, "Photo_Printer", bytes.size())) << s.name;
    }
}
