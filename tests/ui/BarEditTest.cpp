/*
 * Renders the quick search and navigation bar controls into images and drives them with simulated
 * input. The checks cover what they draw, where their text and go button sit, and what submitting
 * does. Render paints over a magenta fill so that unpainted pixels stand out, and Greenish is the
 * colour test used for the go button.
 */
#include "ui/BarEdit.h"

#include "widgets/ThemeColors.h"

#include "FrameTestSupport.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

QImage Render(QWidget& widget) {
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::magenta);
    widget.render(&image);
    return image;
}

// Green must exceed both red and blue by more than 40.
bool Greenish(QRgb p) {
    return qGreen(p) > qRed(p) + 40 && qGreen(p) > qBlue(p) + 40;
}

} // namespace

TEST(QuickSearchCtrl, ThePictureFollowsWhetherTheBoxHoldsText) {
    TestApplication();
    SetBlackPreset();
    ui::CQuickSearchCtrl box(nullptr);
    box.resize(147, 20);
    box.show();
    // Above the arrow, on the go button's disc.
    const QPoint go = box.GoRect().center() - QPoint(0, 4);
    EXPECT_FALSE(Greenish(Render(box).pixel(go))) << "empty: no go button";
    QTest::keyClicks(&box, QStringLiteral("beach"));
    EXPECT_TRUE(Greenish(Render(box).pixel(go)));
    // The upper half is lightened over BASE at the control's edge.
    const QImage image = Render(box);
    // Two pixels in the left column, one in the upper half and one in the lower, must differ.
    EXPECT_NE(image.pixel(0, 2), image.pixel(0, 17));

    std::vector<QString> searched;
    // Both the go button and Enter submit the current text.
    box.SetOnSubmit([&](const QString& text) { searched.push_back(text); });
    QTest::mouseClick(&box, Qt::LeftButton, {}, go);
    QTest::keyClick(&box, Qt::Key_Enter);
    EXPECT_EQ(searched, (std::vector<QString>{"beach", "beach"}));
}

TEST(NavBarCtrl, TextStaysInItsRectangleAndTheCursorFollowsIt) {
    TestApplication();
    ui::CNavBarCtrl bar(nullptr);
    bar.resize(400, 20);
    bar.show();
    // On a bar 400 pixels wide, the text area ends at x 369, which leaves the 30-pixel right
    // margin. The go button takes x 380 to 399.
    EXPECT_EQ(bar.TextRect(), QRect(QPoint(20, 3), QPoint(369, 18)));
    EXPECT_EQ(bar.GoRect(), QRect(QPoint(380, 3), QPoint(399, 17)));
    EXPECT_EQ(bar.textMargins().left(), 20);
    EXPECT_EQ(bar.textMargins().right(), 30);
    // The I-beam shows only over the text area; the left margin and the go button keep the arrow.
    QTest::mouseMove(&bar, QPoint(100, 10));
    EXPECT_EQ(bar.cursor().shape(), Qt::IBeamCursor);
    QTest::mouseMove(&bar, QPoint(5, 10));
    EXPECT_EQ(bar.cursor().shape(), Qt::ArrowCursor);
    QTest::mouseMove(&bar, QPoint(390, 10));
    EXPECT_EQ(bar.cursor().shape(), Qt::ArrowCursor) << "the go button";
}
