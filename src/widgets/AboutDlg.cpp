/*
 * Builds a fixed-size dialog whose vertical layout holds the bold program title, a
 * mouse-selectable version label and a right-aligned default Close button that accepts the dialog.
 * OnDraw paints the program mark into the left margin the layout leaves free.
 */
#include "widgets/AboutDlg.h"

#include "platform/ThreadChecks.h"
#include "widgets/ControlIds.h"
#include "widgets/ProgramImages.h"
#include "widgets/Strings.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kMarkEdge = 64;
constexpr int kMargin = 14;

} // namespace

CAboutDlg::CAboutDlg(QWidget* parent) : CThemeDlg(ctl::kAboutDialog, parent) {
    ORVANTA_ASSERT_UI_THREAD();
    setObjectName(QStringLiteral("AboutDlg"));
    SetTitle(QStringLiteral("About Orvanta"));

    auto* layout = new QVBoxLayout(this);
    // The left margin of 92 (14 + 64 + 14) keeps the labels clear of the 64-pixel mark that OnDraw
    // paints at x 14.
    layout->setContentsMargins(kMargin * 2 + kMarkEdge, kMargin, kMargin, kMargin - 4);
    auto* name = new QLabel(QString::fromUtf8(widgets::kAppTitle), this);
    QFont bold = name->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.25);
    name->setFont(bold);
    layout->addWidget(name);
    m_version = new QLabel(QStringLiteral("Version: ") + FileVersion(), this);
    // Object names built from control ids ("static" plus the version id, "button" plus the OK id)
    // let these widgets be found by name.
    m_version->setObjectName(QStringLiteral("static%1").arg(ctl::kAboutVersion));
    m_version->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(m_version);
    layout->addStretch(1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* close = new QPushButton(QStringLiteral("&Close"), this);
    close->setObjectName(QStringLiteral("button%1").arg(ctl::kOk));
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    setFixedSize(360, 150);
}

QString CAboutDlg::FileVersion() {
    return QStringLiteral(ORVANTA_VERSION);
}

void CAboutDlg::OnDraw(QPainter& painter) {
    const QPixmap mark =
        widgets::ProgramImage(QStringLiteral("Atom.png"), painter.device()->devicePixelRatioF());
    if (mark.isNull()) {
        return;
    }
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(QRect(kMargin, kBandHeight + kMargin, kMarkEdge, kMarkEdge), mark);
}
