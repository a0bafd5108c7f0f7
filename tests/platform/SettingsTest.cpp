/*
 * Tests SettingsStore, a file of values addressed by section and name, where the empty section
 * holds top-level values. It covers defaults for missing values and owner-only permissions after a
 * write. It round-trips awkward ints, strings and binary values through a new store on the same
 * file. It also checks names matched without case, one store seeing another's writes, separate
 * profile and main files, and the Base64 codec.
 */
#include "platform/Settings.h"

#include "TestEnv.h"

#include <gtest/gtest.h>

#include <filesystem>

using platform::SettingsStore;

TEST(SettingsStore, MissingValuesYieldTheDefault) {
    testsupport::ScopedTestHome home;
    SettingsStore store(home.ConfigHome() + "/Orvanta/Orvanta.conf");
    EXPECT_EQ(store.GetInt("", "ColorMode", 7), 7);
    EXPECT_EQ(store.GetString("Layout", "Missing", "fallback"), "fallback");
    EXPECT_FALSE(store.GetBinary("Layout", "Placement").has_value());
}

// It may hold a remembered password when no keyring runs.
TEST(SettingsStore, TheFileIsReadableByItsOwnerOnly) {
    testsupport::ScopedTestHome home;
    const std::string path = home.ConfigHome() + "/Orvanta/Orvanta.conf";
    std::filesystem::create_directories(home.ConfigHome() + "/Orvanta");
    ASSERT_TRUE(testsupport::WriteFile(path, "Old=1\n"));
    // The file starts with every permission bit set, so the write has to narrow them to owner read
    // and write.
    std::filesystem::permissions(path, std::filesystem::perms::all);
    SettingsStore store(path);
    ASSERT_TRUE(store.WriteString("", "ACCOUNT_PASSWORD", "s3cret"));
    EXPECT_EQ(std::filesystem::status(path).permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    // Writing keeps values it did not touch, here the pre-existing Old.
    EXPECT_EQ(store.GetInt("", "Old", 0), 1);
}

TEST(SettingsStore, ValuesSurviveANewStoreOnTheSameFile) {
    testsupport::ScopedTestHome home;
    const std::string path = home.ConfigHome() + "/Orvanta/Orvanta.conf";
    // The blob holds a zero byte, 0xFF, '=' and a newline, which would break a name=value line if
    // written raw.
    const std::vector<std::uint8_t> blob{0, 1, 2, 0xFF, '=', '\n'};
    {
        SettingsStore store(path);
        ASSERT_TRUE(store.WriteInt("", "FirstRunURL", 1));
        ASSERT_TRUE(store.WriteInt("Layout", "Width", -640));
        ASSERT_TRUE(
            store.WriteString("LocalPrint\\Office [2nd floor]", "Paper", "A4 = 'x'\nline two\\"));
        ASSERT_TRUE(store.WriteBinary("Layout", "Placement", blob));
    }
    SettingsStore again(path);
    EXPECT_EQ(again.GetInt("", "FirstRunURL", 0), 1);
    EXPECT_EQ(again.GetInt("layout", "WIDTH", 0), -640) << "names compare without case";
    EXPECT_EQ(again.GetString("LocalPrint\\Office [2nd floor]", "Paper"), "A4 = 'x'\nline two\\");
    EXPECT_EQ(again.GetBinary("Layout", "Placement").value(), blob);
    EXPECT_EQ(again.GetInt("Layout", "FirstRunURL", 5), 5) << "sections are separate";
}

TEST(SettingsStore, SeesWritesOfAnotherStoreAndRemoves) {
    testsupport::ScopedTestHome home;
    const std::string path = home.ConfigHome() + "/x.ini";
    SettingsStore a(path), b(path);
    a.WriteInt("", "UPDATE_YEAR", 2026);
    // b was opened before a's write and still sees it, so its reads do not come from a copy taken
    // at opening.
    EXPECT_EQ(b.GetInt("", "UPDATE_YEAR", 1990), 2026);
    b.Remove("", "UPDATE_YEAR");
    EXPECT_EQ(a.GetInt("", "UPDATE_YEAR", 1990), 1990);
}

TEST(SettingsStore, ProfileFileIsApartFromTheMainFile) {
    testsupport::ScopedTestHome home;
    platform::ProfileSettings().WriteInt("", "UPDATE_HOUR", 5);
    platform::AppSettings().WriteInt("", "ColorMode", 1);
    // Deleting the main file must not touch the profile file, which keeps its value.
    std::remove(platform::AppSettings().Path().c_str());
    EXPECT_EQ(platform::AppSettings().GetInt("", "ColorMode", 0), 0);
    EXPECT_EQ(platform::ProfileSettings().GetInt("", "UPDATE_HOUR", 1), 5);
    EXPECT_NE(platform::ProfileSettings().Path().find(".INI"), std::string::npos);
}

TEST(Base64, RoundTripsEveryLength) {
    std::vector<std::uint8_t> bytes;
    for (int n = 0; n < 10; ++n) {
        EXPECT_EQ(platform::DecodeBase64(platform::EncodeBase64(bytes)).value(), bytes);
        // Lengths 0 to 9 cover every remainder modulo 3. n*37 wraps at 256: for example, n = 9
        // gives 333, stored as 77.
        bytes.push_back(static_cast<std::uint8_t>(n * 37));
    }
    EXPECT_EQ(platform::EncodeBase64({'M', 'a'}), "TWE=");
    // '!' is outside the Base64 alphabet, so decoding gives no value.
    EXPECT_FALSE(platform::DecodeBase64("TW!=").has_value());
}
