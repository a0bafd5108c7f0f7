/*
 * CThemeDlg paints its own frame: a 15-pixel band at the top, a body inset 2 pixels on the left
 * and 3 on the right, and a 10-pixel bottom strip. It then calls the virtual OnDraw so a derived
 * dialog can draw on top. The band acts as the caption for dragging, and a mask rounds the
 * corners. The last test checks CAboutDlg's label, template id and close button.
 */
#include "widgets/ThemeDlg.h"
#include "widgets/AboutDlg.h"

#include "WidgetTestSupport.h"

#include <QLabel>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// A themed dialog that records what its drawing step was given.
class DrawingDlg : public CThemeDlg {
public:
    DrawingDlg() : CThemeDlg(999, nullptr) {}
    int draws = 0;

protected:
    // Fills one small square inside the body, so a probe can show that derived drawing comes after
    // the frame.
    void OnDraw(QPainter& painter) override {
        ++draws;
        painter.fillRect(QRect(40, 40, 4, 4), QColor(0x12, 0x34, 0x56));
    }
};

} // namespace

TEST(ThemeDlg, PaintsBandBodyAndBottomStripAtEveryRatio) {
    TestApplication();
    DrawingDlg dialog;
    dialog.SetTitle(QString()); // an empty title still paints the band
    dialog.resize(200, 100);
    for (qreal ratio : {1.0, 2.0}) {
        SCOPED_TRACE(ratio);
        const QImage image = Render(dialog, ratio);
        struct Probe {
            int x, y;
            QRgb expected;
        } probes[] = {
            {100, 0, 0x4B4B4B},  {100, 14, 0x4B4B4B}, // the band, 15 pixels
            {100, 15, 0xFAFAFA}, {2, 50, 0xFAFAFA},   // body from 2 in at the left
            {1, 50, 0xFFFFFF},   {196, 50, 0xFAFAFA}, // left 2 stay white
            {197, 50, 0xFFFFFF}, {100, 89, 0xFAFAFA}, // right 3 stay white
            {100, 90, 0x4B4B4B}, {100, 99, 0x4B4B4B}, // the bottom 10
            {41, 41, 0x123456},                       // the derived drawing on top
        };
        // For 200x100 the body spans x 2 to 196 and y 15 to 89. The same probes hold at ratio 2
        // because At reads logical positions.
        for (const Probe& p : probes) {
            EXPECT_EQ(At(image, p.x, p.y), p.expected) << p.x << "," << p.y;
        }
    }
    // At least two draws, one for each ratio rendered.
    EXPECT_GE(dialog.draws, 2);
}

TEST(ThemeDlg, TitleIsWhiteTextInTheBandAndTheBandIsTheCaption) {
    TestApplication();
    DrawingDlg dialog;
    EXPECT_EQ(dialog.Title(), QStringLiteral("Orvanta Photo Manager"));
    dialog.resize(300, 80);
    const QImage image = Render(dialog);
    int light = 0;
    for (int x = 0; x < 300; ++x) {
        for (int y = 0; y < 15; ++y) {
            light += qGray(image.pixel(x, y)) > 200;
        }
    }
    EXPECT_GT(light, 20) << "the title's glyphs";
    // IsCaption is static and depends only on the point: rows 0 to 14 count at any x.
    EXPECT_TRUE(CThemeDlg::IsCaption(QPoint(299, 0)));
    EXPECT_TRUE(CThemeDlg::IsCaption(QPoint(0, 14)));
    EXPECT_FALSE(CThemeDlg::IsCaption(QPoint(10, 15)));
    // For 300x80 the body starts at (2,15) and is 300 - 2 - 3 = 295 wide and 80 - 15 - 10 = 55
    // high.
    EXPECT_EQ(dialog.BodyRect(), QRect(2, 15, 295, 55));
}

TEST(ThemeDlg, CornersAreRoundedAndDraggingTheBandMovesTheDialog) {
    TestApplication();
    DrawingDlg dialog;
    dialog.resize(120, 60);
    dialog.move(100, 100);
    dialog.show();
    const QRegion mask = dialog.mask();
    // The corners are cut from the mask, while the top edge between them stays inside it.
    EXPECT_FALSE(mask.contains(QPoint(0, 0)));
    EXPECT_FALSE(mask.contains(QPoint(119, 59)));
    EXPECT_TRUE(mask.contains(QPoint(3, 3)));
    EXPECT_TRUE(mask.contains(QPoint(60, 0)));

    const QPoint before = dialog.pos();
    QTest::mousePress(&dialog, Qt::LeftButton, {}, QPoint(50, 7));
    QTest::mouseMove(&dialog, QPoint(80, 27));
    QTest::mouseRelease(&dialog, Qt::LeftButton, {}, QPoint(80, 27));
    // Dragging from the band moves the dialog by the mouse's offset, (30,20).
    EXPECT_EQ(dialog.pos() - before, QPoint(30, 20));

    const QPoint still = dialog.pos();
    QTest::mousePress(&dialog, Qt::LeftButton, {}, QPoint(50, 30));
    QTest::mouseMove(&dialog, QPoint(90, 50));
    QTest::mouseRelease(&dialog, Qt::LeftButton, {}, QPoint(90, 50));
    EXPECT_EQ(dialog.pos(), still) << "the body is no caption";
}

TEST(AboutDlg, ShowsTheVersionAndClosesWithItsButton) {
    TestApplication();
    CAboutDlg about(nullptr);
    EXPECT_EQ(about.VersionLabel()->text(), QStringLiteral("Version: 1.0.0.1"));
    EXPECT_EQ(about.TemplateId(), 100);
    about.show();
    QSignalSpy accepted(&about, &QDialog::accepted);
    // The close button is found by its object name, button1, and a click on it must accept the
    // dialog.
    auto* close = about.findChild<QWidget*>(QStringLiteral("button1"));
    ASSERT_NE(close, nullptr);
    QTest::mouseClick(close, Qt::LeftButton);
    EXPECT_EQ(accepted.count(), 1);
}
