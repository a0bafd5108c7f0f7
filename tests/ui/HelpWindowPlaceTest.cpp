/*
 * Checks ui::HelpWindowPlace with worked cases. A 540×680 help window goes just right of the
 * frame, level with its top, when the area has room. Otherwise it is right-aligned inside the
 * frame, starts at overlapTop and is cut at the area's bottom, never smaller than the 400×380
 * minimum.
 */
#include "ui/HelpDlg.h"

#include <gtest/gtest.h>

TEST(HelpWindowPlace, BesideTheFrameWhenThereIsRoomElseOverItsPanes) {
    const QRect wide(0, 0, 1600, 1000);
    const QSize help(540, 680);
    struct Case {
        const char* name;
        QRect frame;
        int overlapTop;
        QRect area;
        QRect expected;
    };
    const Case cases[] = {
        {"first start: to the right", QRect(20, 20, 600, 600), 96, wide, QRect(620, 20, 540, 680)},
        {"maximised: over the panes, below the band", wide, 76, wide, QRect(1060, 76, 540, 680)},
        {"low frame: shorter, below the band", QRect(100, 400, 1200, 500), 476, wide,
         QRect(760, 476, 540, 524)},
        {"frame at the bottom: no shorter than the minimum, lifted", QRect(100, 800, 1200, 200),
         876, wide, QRect(760, 620, 540, 380)},
        {"small screen", QRect(0, 0, 760, 540), 76, QRect(0, 0, 800, 600),
         QRect(220, 76, 540, 524)},
        {"frame half off the left edge", QRect(-300, 50, 600, 500), 126, wide,
         QRect(300, 50, 540, 680)},
        {"a second screen's area", QRect(1700, 100, 1500, 800), 176, QRect(1600, 0, 1920, 1080),
         QRect(2660, 176, 540, 680)},
    };
    for (const Case& c : cases) {
        // In the case "frame at the bottom" there is no room right of 1300, so x = 1300 - 540 =
        // 760. Only 1000 - 876 = 124 is left below the band, which is under the 380 minimum, so
        // the height becomes 380 and y is lifted to 1000 - 380 = 620.
        EXPECT_EQ(ui::HelpWindowPlace(c.frame, c.overlapTop, help, QSize(400, 380), c.area),
                  c.expected)
            << c.name;
    }
}
