/*
 * Renders a CGlassButton at ratios 1 and 2 and checks three things: the face colour, a saturated
 * picture near the left edge, and a sheen that changes the face while the button is down. A real
 * mouse click must emit clicked exactly once.
 */
#include "widgets/GlassButton.h"

#include "WidgetTestSupport.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

TEST(GlassButton, PaintsItsFaceThePictureAndTheSheenWhenPressed) {
    TestApplication();
    CGlassButton button(QStringLiteral("Login"), QStringLiteral("images/login.png"), nullptr);
    button.SetFaceColor(QColor(250, 250, 250));
    button.resize(120, 34);
    EXPECT_GE(button.sizeHint().width(), 24 + 12);
    for (qreal ratio : {1.0, 2.0}) {
        SCOPED_TRACE(ratio);
        const QImage idle = Render(button, ratio);
        EXPECT_EQ(At(idle, 60, 4), 0xFAFAFAu) << "the face";
        int picture = 0;
        for (int x = 6; x < 30; ++x) {
            for (int y = 5; y < 29; ++y) {
                // The face is a near-white grey, so pixels with saturation above 80 can only come
                // from the picture. More than ten of them means it was drawn.
                picture += QColor::fromRgb(At(idle, x, y)).saturation() > 80;
            }
        }
        EXPECT_GT(picture, 10) << "the picture at the left";
        button.setDown(true);
        const QImage pressed = Render(button, ratio);
        button.setDown(false);
        EXPECT_NE(At(pressed, 60, 4), 0xFAFAFAu) << "the sheen";
    }
    QSignalSpy clicked(&button, &QAbstractButton::clicked);
    button.show();
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(clicked.count(), 1);
}
