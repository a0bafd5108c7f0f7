/*
 * Turns a small tip markup into Qt rich text and shows it in a frameless balloon that never takes
 * focus. ToRichText copies text between tags as is and passes each tag through ConvertTag, which
 * rewrites the program's own tags (icons, rules, message links) and passes the rest through
 * unchanged. ShowAt sets that text at a fixed width, sizes the frame and places it beside the
 * anchor on that screen. A clicked link hides the balloon and hands the link's message to
 * m_onLink.
 */
#include "ui/AlbumTip.h"

#include "platform/ThreadChecks.h"
#include "widgets/ControlIds.h"
#include "widgets/ProgramImages.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QRegularExpression>
#include <QScreen>

#include <algorithm>

namespace ui {
namespace {

// The label gets this minus 16, the layout's left and right margins of 8 each, so the frame comes
// to 330 pixels wide.
constexpr int kMaxWidth = 330;

// The program's icons by their resource ids.
QString IconFile(const QString& id) {
    // Any other id leaves the name empty, so the result is empty and ConvertTag drops the icon
    // tag.
    QString name;
    if (id == QLatin1String("153")) {
        name = QString::fromLatin1(ctl::kTipCloseImage);
    } else if (id == QLatin1String("154") || id == QLatin1String("155") ||
               id == QLatin1String("156")) {
        // The ids map in order onto the three album images: "155" gives 155 - 154 = 1.
        name = QString::fromLatin1(ctl::kAlbumImages[id.toInt() - 154]);
    }
    return name.isEmpty() ? QString() : widgets::ImageDirectory() + name;
}

QString Attribute(const QString& tag, const QString& name) {
    // Matches name = value, with the value in double quotes, in single quotes, or bare up to
    // whitespace or '>'.
    const QRegularExpression pattern(
        name + QStringLiteral("\\s*=\\s*(\"([^\"]*)\"|'([^']*)'|([^\\s>]+))"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = pattern.match(tag);
    if (!match.hasMatch()) {
        return {};
    }
    // Exactly one of these groups takes part in a match; width='20' yields group 3, "20", and an
    // empty quoted value yields an empty string.
    for (int group : {2, 3, 4}) {
        if (match.capturedStart(group) >= 0) {
            return match.captured(group);
        }
    }
    return {};
}

// One tag of the tip markup in Qt's rich text.
QString ConvertTag(const QString& tag) {
    const QString lower = tag.toLower();
    // Tested before the plain break because "<br" is also a prefix of "<br=".
    if (lower.startsWith(QLatin1String("<br="))) {
        // A break with a little room: a new paragraph a few pixels lower.
        return QStringLiteral("</p><p style=\"margin-top:6px;margin-bottom:0\">");
    }
    if (lower.startsWith(QLatin1String("<br"))) {
        return QStringLiteral("<br>");
    }
    if (lower.startsWith(QLatin1String("<table"))) {
        return QStringLiteral("<table width=\"100%\" cellspacing=\"0\" cellpadding=\"0\">");
    }
    if (lower == QLatin1String("<right>")) {
        return QStringLiteral("<div align=\"right\">");
    }
    if (lower == QLatin1String("</right>")) {
        return QStringLiteral("</div>");
    }
    if (lower.startsWith(QLatin1String("<hr"))) {
        // A one-pixel rule in the given colour.
        QString colour = Attribute(tag, QStringLiteral("color"));
        if (colour.isEmpty()) {
            colour = QStringLiteral("#999999");
        }
        return QStringLiteral("<table width=\"100%\" cellspacing=\"0\" cellpadding=\"0\" "
                              "style=\"margin-top:4px\"><tr><td bgcolor=\"%1\" "
                              "style=\"font-size:1px\">&nbsp;</td></tr></table>")
            .arg(colour.toHtmlEscaped());
    }
    if (lower.startsWith(QLatin1String("<icon"))) {
        const QString file = IconFile(Attribute(tag, QStringLiteral("idres")));
        if (file.isEmpty()) {
            return {};
        }
        const QString width = Attribute(tag, QStringLiteral("width"));
        const QString height = Attribute(tag, QStringLiteral("height"));
        return QStringLiteral(
                   "<img src=\"%1\" width=\"%2\" height=\"%3\" style=\"vertical-align:middle\">")
            .arg(file.toHtmlEscaped(), width.isEmpty() ? QStringLiteral("16") : width,
                 height.isEmpty() ? QStringLiteral("16") : height);
    }
    // The letter test keeps tags such as "<abbr>" from being read as links; <a msg=open> becomes
    // <a href="msg:open">.
    if (lower.startsWith(QLatin1String("<a")) && (lower.size() == 2 || !lower.at(2).isLetter())) {
        const QString message = Attribute(tag, QStringLiteral("msg"));
        return QStringLiteral("<a href=\"msg:%1\">").arg(message.toHtmlEscaped());
    }
    return tag; // table, tr, td, h3, b and their ends are Qt's own
}

} // namespace

CAlbumTip::CAlbumTip(QWidget* owner)
    : QFrame(owner, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus) {
    setObjectName(QStringLiteral("AlbumTip"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    // The balloon: light yellow, a white border.
    setStyleSheet(QStringLiteral("QFrame#AlbumTip{background:#ffe18f;border:1px solid white;}"
                                 "QLabel{background:transparent;color:black;}"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 6, 8, 8);
    m_text = new QLabel(this);
    m_text->setObjectName(QStringLiteral("AlbumTipText"));
    m_text->setTextFormat(Qt::RichText);
    m_text->setWordWrap(true);
    m_text->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    m_text->setOpenExternalLinks(false);
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSize(12);
    font.setStyleHint(QFont::SansSerif);
    m_text->setFont(font);
    connect(m_text, &QLabel::linkActivated, this,
            [this](const QString& link) { ClickLink(link.mid(4).toStdString()); });
    layout->addWidget(m_text);
    // Stays hidden until ShowAt.
    hide();
}

QString CAlbumTip::ToRichText(const std::string& markup) {
    const QString text = QString::fromStdString(markup);
    QString out = QStringLiteral(
        "<style>a{color:#6666cc;text-decoration:none;} h3{font-family:Verdana;font-size:13pt;"
        "font-weight:bold;margin:0;} table{margin:0;}</style><p style=\"margin:0\">");
    // "Hi <b>x</b>" copies "Hi ", then "<b>", "x" and "</b>", each tag passing through ConvertTag.
    int pos = 0;
    while (pos < text.size()) {
        const int open = text.indexOf('<', pos);
        if (open < 0) {
            out += text.mid(pos);
            break;
        }
        out += text.mid(pos, open - pos);
        const int close = text.indexOf('>', open);
        // A '<' with no closing '>' is escaped and shown as text, and the scan ends there.
        if (close < 0) {
            out += text.mid(open).toHtmlEscaped();
            break;
        }
        out += ConvertTag(text.mid(open, close - open + 1));
        pos = close + 1;
    }
    return out + QStringLiteral("</p>");
}

void CAlbumTip::ShowAt(const std::string& markup, const QPoint& anchor) {
    ORVANTA_ASSERT_UI_THREAD();
    m_text->setText(ToRichText(markup));
    // The width is fixed first so that adjustSize knows the wrapped text's height.
    m_text->setFixedWidth(kMaxWidth - 16);
    adjustSize();
    // Centred vertically on the anchor: height 80 at anchor y 500 puts the top at 460.
    QPoint at(anchor.x(), anchor.y() - height() / 2);
    // Kept on the screen the anchor is on.
    if (const QScreen* screen = QGuiApplication::screenAt(anchor)) {
        const QRect area = screen->availableGeometry();
        // The max keeps the upper bound at least the lower one when the tip is wider than the
        // area; x 1800 with right 1919 and width 330 becomes 1589.
        at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() - width())));
        at.setY(std::clamp(at.y(), area.top(), std::max(area.top(), area.bottom() - height())));
    }
    move(at);
    show();
    raise();
}

QString CAlbumTip::ShownText() const {
    // A hidden tip reports no text.
    return isVisible() ? m_text->text() : QString();
}

void CAlbumTip::ClickLink(const std::string& message) {
    // Hidden before the handler runs, so a tip the handler shows stays visible.
    hide();
    if (m_onLink) {
        m_onLink(message);
    }
}

} // namespace ui
