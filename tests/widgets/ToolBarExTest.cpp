/*
 * CToolBarEx lays out buttons from a named image strip. A button left with default fields becomes
 * a separator, text widens a button, and a drop-down button has an arrow area at its right. Clicks
 * go to the SetOnCommand callback, while the arrow goes to the SetOnDropDown callback. A disabled
 * button sends nothing, and SetHidden removes a button so the ones after it close up.
 */
#include "widgets/ToolBarEx.h"

#include "widgets/ThemeColors.h"

#include "WidgetTestSupport.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

// A bar of the main toolbar's strip: a button, a separator, a disabled
// button with text, and a drop-down button.
struct Bar {
    // Members are built in order, so declaring this first makes the application exist before the
    // toolbar is constructed.
    QApplication& application = TestApplication(); // before the first widget
    CToolBarEx bar{QStringLiteral("toolbar137"), nullptr};
    std::vector<int> commands;
    std::vector<int> menus;

    Bar() {
        // The black preset fixes the separator and disabled-text colours the pixel checks expect.
        SetBlackPreset();
        // buttons[1] keeps its default fields and is drawn as the separator.
        std::vector<CToolBarEx::Button> buttons(4);
        buttons[0].id = 100;
        buttons[0].image = 0;
        buttons[2].id = 200;
        buttons[2].image = 4;
        buttons[2].text = QStringLiteral("Remove from album");
        buttons[2].enabled = false;
        buttons[3].id = 300;
        buttons[3].image = 5;
        buttons[3].dropDown = true;
        bar.resize(400, 29);
        bar.SetButtons(buttons);
        bar.SetOnCommand([this](int id) { commands.push_back(id); });
        bar.SetOnDropDown([this](int id, const QRect&) { menus.push_back(id); });
        bar.show();
    }
};

} // namespace

TEST(ToolBarEx, ButtonsSeparatorsTextAndArrowsAreDrawnWhereTheyBelong) {
    Bar b;
    // A plain button is 31 wide and as high as the bar. The separator takes 8, so the next button
    // starts at 39.
    EXPECT_EQ(b.bar.ButtonRect(100), QRect(0, 0, 31, 29));
    const QRect text = b.bar.ButtonRect(200);
    EXPECT_EQ(text.left(), 31 + 8);
    EXPECT_GT(text.width(), 31) << "room for the text";
    for (qreal ratio : {1.0, 2.0}) {
        SCOPED_TRACE(ratio);
        const QImage image = Render(b.bar, ratio);
        // The separator: light on the left, dark on the right, rows 5 to 24.
        EXPECT_EQ(At(image, 31 + 3, 10), 0x7D7D7Du);
        EXPECT_EQ(At(image, 31 + 4, 10), 0x4B4B4Bu);
        EXPECT_NE(At(image, 31 + 3, 3), 0x7D7D7Du);
        // The disabled text in DISABLEDTEXT from 26 pixels right of the picture.
        int grey = 0;
        for (int x = text.left() + 29; x < text.right(); ++x) {
            for (int y = 10; y < 22; ++y) {
                const QRgb p = At(image, x, y);
                // Counts greyish pixels: red between 60 and 150 and green within 8 of it, the
                // range where the disabled text is expected to fall.
                grey += qRed(p) > 60 && qAbs(qRed(p) - qGreen(p)) < 8 && qRed(p) < 150;
            }
        }
        EXPECT_GT(grey, 10);
    }
}

TEST(ToolBarEx, ClicksSendTheCommandOrOpenTheMenuAndHoverLightsUp) {
    Bar b;
    const QImage before = Render(b.bar);
    QTest::mouseMove(&b.bar, QPoint(15, 15));
    const QImage hot = Render(b.bar);
    // Hovering the first button swaps in the hot picture, so a corner pixel differs.
    EXPECT_NE(At(before, 4, 4), At(hot, 4, 4)) << "the hot picture";

    QTest::mouseClick(&b.bar, Qt::LeftButton, {}, QPoint(15, 15));
    QTest::mouseClick(&b.bar, Qt::LeftButton, {}, b.bar.ButtonRect(200).center());
    const QRect drop = b.bar.ButtonRect(300);
    // A click on the main part of the drop-down button sends its command. A click 3 pixels from
    // its right edge hits the arrow and opens the menu instead.
    QTest::mouseClick(&b.bar, Qt::LeftButton, {}, QPoint(drop.left() + 10, 15));
    QTest::mouseClick(&b.bar, Qt::LeftButton, {}, QPoint(drop.right() - 3, 15));
    EXPECT_EQ(b.commands, (std::vector<int>{100, 300})) << "the disabled button sends nothing";
    EXPECT_EQ(b.menus, (std::vector<int>{300})) << "the arrow opens the menu";

    b.bar.SetHidden(100, true);
    EXPECT_TRUE(b.bar.ButtonRect(100).isNull());
    // Hiding the 31-wide first button moves button 200 from 39 to 8, so only the separator's width
    // is left before it.
    EXPECT_EQ(b.bar.ButtonRect(200).left(), 8) << "the others close up";
}
