/*
 * Tests the rename journal on its own and as it is used to finish renames a killed run left half
 * done. The first test writes records with awkward names, copies the file while the journal is
 * still open (closing removes it), and reads the copy back whole and cut short. The second builds
 * a shoot and leaves begun records at each stage where a rename can stop between disk and
 * catalogue. It then checks that FinishInterruptedRenames brings the catalogue in step, deletes
 * the journal and finds nothing to do on a second call.
 */
#include "batch/RenameJournal.h"

#include "catalogue/Catalog.h"

#include "BatchFixture.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;
using namespace batch;
using batchtest::Shoot;

TEST(RenameJournal, RecordsSurviveAnyByteInANameAndACutOffEnd) {
    testsupport::ScopedTestHome home;
    const std::string path = home.Root() + "/journal";
    // A newline, colons, quotes and spaces in one path: the journal must carry all of them without
    // splitting the record.
    const std::string odd = "/p/line\nbreak 12:3 \"quoted\" B E.jpg";
    {
        RenameJournal journal(path);
        ASSERT_TRUE(journal.Open());
        ASSERT_TRUE(journal.Begin(7, false, "/p/a.jpg", odd));
        ASSERT_TRUE(journal.End());
        // This record has assetId -1 and is a folder; it has no End, so it reads back as
        // incomplete.
        ASSERT_TRUE(journal.Begin(-1, true, odd, "/p/trip"));
        // Copy what a killed process would leave: the file as it is now.
        fs::copy_file(path, home.Root() + "/left");
    }
    EXPECT_FALSE(fs::exists(path)) << "a journal closed normally is removed";
    const std::string left = home.Root() + "/left";
    std::vector<JournalEntry> entries = ReadRenameJournal(left);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].assetId, 7);
    EXPECT_EQ(entries[0].to, odd);
    EXPECT_TRUE(entries[0].complete);
    EXPECT_EQ(entries[1].assetId, -1);
    EXPECT_TRUE(entries[1].isFolder);
    EXPECT_EQ(entries[1].from, odd);
    EXPECT_FALSE(entries[1].complete);

    // A record cut off while it was written is dropped with everything after it.
    std::string text = testsupport::ReadFile(left);
    // Cutting off the last 4 bytes leaves the second record partial, so only the complete first
    // record is read back.
    testsupport::WriteFile(left, text.substr(0, text.size() - 4));
    entries = ReadRenameJournal(left);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_TRUE(entries[0].complete);
}

TEST(RenameJournal, ARenameCaughtBetweenDiskAndCatalogueIsFinishedOnce) {
    Shoot s;
    CFileObjectPtr moved = s.Add("moved.jpg");
    CFileObjectPtr stayed = s.Add("stayed.jpg");
    CFileObjectPtr written = s.Add("written.jpg");
    CFileObjectPtr trip = s.AddFolder("trip");
    const std::int32_t tripFolder = s.registry->FolderIdForPath(s.folder + "/trip");
    // Makes a folder row for trip/day1 with nothing on disk, so the test can check that rows below
    // a moved folder follow its new path.
    s.registry->FolderIdForPath(s.folder + "/trip/day1");
    const std::string journal = RenameJournalPath(s.catalog);
    {
        RenameJournal record(journal);
        ASSERT_TRUE(record.Open());
        // Moved on disk, then the process died: the row still has the old name.
        record.Begin(moved->assetId, false, s.folder + "/moved.jpg", s.folder + "/Image0.jpg");
        fs::rename(s.folder + "/moved.jpg", s.folder + "/Image0.jpg");
        // Died before the move.
        record.Begin(stayed->assetId, false, s.folder + "/stayed.jpg", s.folder + "/Image1.jpg");
        // Died after the row was written.
        record.Begin(written->assetId, false, s.folder + "/written.jpg", s.folder + "/Image2.jpg");
        fs::rename(s.folder + "/written.jpg", s.folder + "/Image2.jpg");
        testsupport::RawExec(s.catalog, "UPDATE assets SET filename='Image2.jpg' WHERE id=" +
                                            std::to_string(written->assetId));
        // A folder moved on disk; its rows and those below still have the old path.
        record.Begin(trip->assetId, true, s.folder + "/trip", s.folder + "/Rome");
        fs::rename(s.folder + "/trip", s.folder + "/Rome");
        // The copy is taken while the journal is open, because closing it removes the file.
        fs::copy_file(journal, journal + ".left");
    }
    fs::rename(journal + ".left", journal);

    CCatalog catalog(s.catalog);
    ASSERT_TRUE(catalog.OpenMain());
    // Four records were begun here, and the call is expected to report 3.
    EXPECT_EQ(FinishInterruptedRenames(catalog, journal), 3);
    EXPECT_FALSE(fs::exists(journal));
    EXPECT_EQ(s.CatalogueAgainstDisk(), "");
    EXPECT_EQ(s.Value("SELECT filename FROM assets WHERE id=" + std::to_string(moved->assetId)),
              "Image0.jpg");
    EXPECT_EQ(s.Value("SELECT keywordid FROM assettokeyword WHERE assetid=" +
                      std::to_string(moved->assetId)),
              std::to_string(s.keywordId))
        << "the keyword and album links stay with the asset";
    EXPECT_EQ(s.Value("SELECT path FROM folders WHERE id=" + std::to_string(tripFolder)),
              s.folder + "/Rome/");
    EXPECT_EQ(s.Value("SELECT COUNT(*) FROM folders WHERE path='" + s.folder + "/Rome/day1/'"),
              "1");
    // The first call deleted the journal, so a second call on the same path finds nothing and
    // returns 0.
    EXPECT_EQ(FinishInterruptedRenames(catalog, journal), 0) << "nothing left to finish";
}
