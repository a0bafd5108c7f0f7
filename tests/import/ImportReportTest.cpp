/*
 * Checks the text that ImportProblemText builds from a CopyReport. A clean copy gives an empty
 * text. Otherwise the text has a headline for the cause that stopped the copy, the placed-of-total
 * count, and a section for each kind of per-file failure listing file names without their folders.
 */
#include "import/ImportReport.h"

#include "files/browse/CopyReport.h"

#include <gtest/gtest.h>

TEST(ImportReport, SaysWhatWentWrongAndWithWhichPhotos) {
    CopyReport clean;
    clean.total = clean.placed = clean.handled = 3;
    EXPECT_EQ(importing::ImportProblemText(clean), "");

    CopyReport removed;
    removed.total = 120;
    removed.placed = 37;
    // A SourceGone failure alone yields the device-removed text with the counts, and the file
    // itself is not listed.
    removed.failures = {{"/media/c/DCIM/100A/IMG_0038.JPG", CopyFailure::SourceGone, 2}};
    EXPECT_EQ(importing::ImportProblemText(removed),
              "The device was removed before all photos were imported.\n37 of 120 photos were "
              "imported; the others were not copied.");

    CopyReport full;
    full.total = 10;
    full.placed = 4;
    // DestinationFull gives the headline and the hint to import again, while CannotRead gets its
    // own list of names.
    full.failures = {{"/c/a.JPG", CopyFailure::CannotRead, 5},
                     {"/c/b.JPG", CopyFailure::DestinationFull, 28}};
    EXPECT_EQ(importing::ImportProblemText(full),
              "The destination disk is full.\n4 of 10 photos were imported. Make room on the disk "
              "or choose another folder, then import again: the photos already imported are not "
              "copied twice.\n\n1 photo(s) could not be read from the device and were not "
              "imported:\na.JPG");

    CopyReport many;
    for (int i = 0; i < 12; ++i) {
        // Twelve NotRemoved failures show the list capped at ten names plus an "and 2 more" line,
        // and CannotWrite comes first although it was pushed last.
        many.failures.push_back({"/c/IMG_" + std::to_string(i) + ".JPG", CopyFailure::NotRemoved});
    }
    many.failures.push_back({"/c/x.JPG", CopyFailure::CannotWrite, 13});
    const std::string text = importing::ImportProblemText(many);
    EXPECT_EQ(text, "1 photo(s) could not be written into the destination folder:\nx.JPG\n\n12 "
                    "imported photo(s) could not be deleted from the device and are still on "
                    "it:\nIMG_0.JPG\nIMG_1.JPG\nIMG_2.JPG\nIMG_3.JPG\nIMG_4.JPG\nIMG_5.JPG\nIMG_6."
                    "JPG\nIMG_7.JPG\nIMG_8.JPG\nIMG_9.JPG\nand 2 more");
}
