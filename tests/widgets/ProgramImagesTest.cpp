/*
 * ProgramImage loads a named image whose size is in logical pixels. At ratio 2 it returns a
 * variant with twice the device pixels but the same logical size. ProgramImageSize gives the
 * logical size alone. StripImage cuts one button's square, by index, out of a named strip in its
 * plain, hot or disabled variant. A missing image gives a null pixmap and a size of 0x0, and an
 * index one past the strip's last button gives null.
 */
#include "widgets/ProgramImages.h"

#include "WidgetTestSupport.h"

#include <gtest/gtest.h>

TEST(ProgramImages, SizesAreLogicalAndTheSharpVariantServesRatioTwo) {
    TestApplication();
    struct Case {
        const char* name;
        QSize logical;
    } cases[] = {
        {"close.png", {40, 20}},         {"images/close_over.png", {40, 20}},
        {"search_empty.png", {147, 20}}, {"NavBarStretch.png", {4, 20}},
        {"grabber-vert.png", {6, 30}},   {"round_green_chk.png", {48, 48}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QString::fromUtf8(c.name);
        EXPECT_EQ(widgets::ProgramImageSize(name), c.logical);
        const QPixmap plain = widgets::ProgramImage(name, 1.0);
        EXPECT_EQ(plain.size(), c.logical);
        const QPixmap sharp = widgets::ProgramImage(name, 2.0);
        EXPECT_EQ(sharp.size(), c.logical * 2) << "device pixels";
        // The logical size is unchanged, so layouts do not depend on the ratio.
        EXPECT_EQ(sharp.deviceIndependentSize().toSize(), c.logical);
    }
}

TEST(ProgramImages, AMissingImageIsNullAndStripsCutIntoButtons) {
    TestApplication();
    EXPECT_TRUE(widgets::ProgramImage(QStringLiteral("no-such-picture.png")).isNull());
    EXPECT_EQ(widgets::ProgramImageSize(QStringLiteral("no-such-picture.png")), QSize(0, 0));

    const struct {
        const char* strip;
        int count;
    } strips[] = {{"toolbar137", 7}, {"toolbar32998", 2}, {"toolbar32999", 19}};
    for (const auto& s : strips) {
        SCOPED_TRACE(s.strip);
        const QString strip = QString::fromUtf8(s.strip);
        for (const char* variant : {"", "hot", "disabled"}) {
            const QString v = QString::fromUtf8(variant);
            // count - 1 is the last valid index, so count is the first invalid one.
            EXPECT_EQ(widgets::StripImage(strip, v, s.count - 1, 24, 1.0).size(), QSize(24, 24));
            EXPECT_TRUE(widgets::StripImage(strip, v, s.count, 24, 1.0).isNull())
                << "one past the last button";
            const QPixmap sharp = widgets::StripImage(strip, v, 0, 24, 2.0);
            EXPECT_EQ(sharp.size(), QSize(48, 48));
            EXPECT_EQ(sharp.devicePixelRatio(), 2.0);
        }
    }
}
