/*
 * Tests the import wizard's page logic without a window. AcquireFlow moves from SelectPhotos
 * through ChooseDestination to Importing and reports which of back, next, finish and cancel are
 * enabled at each step. The checked photo count set with SetCheckedCount gates the first Next.
 * Cancel either lets the wizard close or, during the import, only marks it cancelled.
 * ImportProgress turns per-photo events and a final CopyReport into the progress texts and the bar
 * position.
 */
#include "import/AcquireFlow.h"

#include "files/browse/CopyReport.h"

#include <gtest/gtest.h>

using importing::AcquireFlow;
using importing::AcquirePage;
using importing::WizardButtons;

namespace {

// back, next, finish, cancel
WizardButtons B(bool back, bool next, bool finish, bool cancel) {
    return WizardButtons{back, next, finish, cancel};
}

} // namespace

TEST(AcquireFlow, PagesAndTheirButtons) {
    AcquireFlow flow;
    EXPECT_EQ(flow.Buttons(), B(false, false, false, true)) << "nothing checked: no way on";
    EXPECT_FALSE(flow.Next());
    EXPECT_EQ(flow.Page(), AcquirePage::SelectPhotos);

    // Any positive checked count enables Next on the first page.
    flow.SetCheckedCount(12);
    EXPECT_EQ(flow.Buttons(), B(false, true, false, true));
    ASSERT_TRUE(flow.Next());
    EXPECT_EQ(flow.Page(), AcquirePage::ChooseDestination);
    EXPECT_EQ(flow.Buttons(), B(true, true, false, true));
    ASSERT_TRUE(flow.Back());
    EXPECT_EQ(flow.Page(), AcquirePage::SelectPhotos);
    ASSERT_TRUE(flow.Next());
    // From ChooseDestination, Next goes straight into the import.
    ASSERT_TRUE(flow.Next());
    EXPECT_EQ(flow.Page(), AcquirePage::Importing);
    EXPECT_TRUE(flow.IsImporting());
    EXPECT_EQ(flow.Buttons(), B(false, false, false, true)) << "all disabled while it copies";
    EXPECT_FALSE(flow.Back());
    EXPECT_FALSE(flow.Next());
    // After ImportFinished only Finish stays enabled, and Cancel is off.
    flow.ImportFinished();
    EXPECT_FALSE(flow.IsImporting());
    EXPECT_EQ(flow.Buttons(), B(false, false, true, false));
    EXPECT_FALSE(flow.WasCancelled()) << "a cancel after the end cancels nothing";
}

TEST(AcquireFlow, CancelClosesExceptDuringTheImportWhichItStops) {
    AcquireFlow first;
    // Before the import, Cancel returns true, which lets the wizard close.
    EXPECT_TRUE(first.Cancel());
    AcquireFlow second;
    second.SetCheckedCount(1);
    second.Next();
    EXPECT_TRUE(second.Cancel());

    AcquireFlow importing;
    importing.SetCheckedCount(3);
    importing.Next();
    importing.Next();
    EXPECT_FALSE(importing.Cancel()) << "the wizard stays for Finish";
    EXPECT_TRUE(importing.WasCancelled());
    // A stopped import ends in the same button state as a finished one: only Finish.
    EXPECT_EQ(importing.Buttons(), B(false, false, true, false));
}

TEST(AcquireFlow, StatusLineOfThePicker) {
    const importing::SelectionStatus none = importing::StatusOf(0, 0);
    EXPECT_EQ(none.text, "No images are selected for importing.");
    EXPECT_FALSE(none.canGoOn);
    const importing::SelectionStatus some = importing::StatusOf(12, 2);
    EXPECT_EQ(some.text, "12 image(s) from 2 folder(s) will be imported.");
    EXPECT_TRUE(some.canGoOn);
    // Distinct folder ids are counted whatever their order: 7 and 9 give 2.
    EXPECT_EQ(importing::CountFolders({7, 9, 7, 7, 9}), 2);
}

TEST(ImportProgress, CountsPhotosAsTheyArriveAndEndsWithTheCopysNumbers) {
    importing::ImportProgress progress(8);
    EXPECT_EQ(progress.TotalText(), "Total number of photos to import: 8");
    EXPECT_EQ(progress.ImportedText(), "Number of photos imported: 0 (0%)");
    // Past 500 entries the copy table starts again at 0: the count goes on.
    progress.OnPhotoImported(1);
    progress.OnPhotoImported(3); // the second file failed
    // OnPhotoImported takes the copy's running position rather than a count: after 1 and 3, two
    // photos are counted, 2 of 8 is 25%, and the bar stands at 3.
    EXPECT_EQ(progress.ImportedText(), "Number of photos imported: 2 (25%)");
    EXPECT_EQ(progress.BarPosition(), 3);

    CopyReport stopped;
    stopped.total = 8;
    stopped.placed = 3; // one the catalogue could not record
    stopped.handled = 5;
    stopped.stoppedEarly = true;
    // OnFinished replaces the running figures with the report's: placed 3 of total 8 gives 37%,
    // rounded down from 37.5, and handled 5 becomes the bar position.
    progress.OnFinished(stopped);
    EXPECT_EQ(progress.ImportedText(), "Number of photos imported: 3 (37%)");
    EXPECT_EQ(progress.BarPosition(), 5);

    importing::ImportProgress whole(2);
    whole.OnPhotoImported(1);
    whole.OnPhotoImported(2);
    CopyReport done;
    done.total = done.placed = done.handled = 2;
    whole.OnFinished(done);
    EXPECT_EQ(whole.ImportedText(), "Number of photos imported: 2 (100%)");
    EXPECT_EQ(whole.BarPosition(), 2);
    // A total of zero yields 0% instead of a division by zero.
    EXPECT_EQ(importing::ImportProgress(0).Percent(), 0);
}
