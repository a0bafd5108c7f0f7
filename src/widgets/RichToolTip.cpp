/*
 * Turns the tip's small markup into Qt rich text and shows it in a frameless tool-tip window whose
 * label holds the HTML. RichTipHtml rewrites the tip links, line-break counts and item-less lists,
 * and CRichToolTip::Render wraps that output with the owner's style sheet. Render runs again
 * whenever the markup, the sheet or the hovered link changes, so the hovered link is underlined by
 * the markup itself. A click is mapped back through TipLinkMessage and posted to the owner window
 * as a string payload, after the tip is hidden.
 */
#include "widgets/RichToolTip.h"

#include "platform/TextCase.h"
#include "platform/ThreadChecks.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

namespace widgets {
namespace {

constexpr std::string_view kLinkScheme = "msg:";

// Keeps only letters, digits and "-_.~" as they are and writes every other byte as %XY in
// upper-case hex, so a space becomes "%20" and the result is pure ASCII.
std::string PercentEncode(std::string_view bytes) {
    // Indexed by the high and low nibbles of the unsigned byte, so both indexes stay within 0..15.
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                           (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.' || c == '~';
        if (plain) {
            out.push_back(ch);
            continue;
        }
        out.push_back('%');
        out.push_back(kHex[c >> 4]);
        out.push_back(kHex[c & 0xF]);
    }
    return out;
}

// The five entities the markup's writers use, back to their characters.
std::string DecodeEntities(std::string_view text) {
    static const std::pair<std::string_view, char> kEntities[] = {
        {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&#39;", '\''}};
    std::string out;
    // At each position the entities are tried in table order; a match emits one character and
    // skips the rest of the entity, so "&amp;lt;" decodes to "&lt;" and is not decoded a second
    // time.
    for (std::size_t i = 0; i < text.size(); ++i) {
        bool replaced = false;
        for (const auto& [entity, c] : kEntities) {
            if (text.substr(i, entity.size()) == entity) {
                out.push_back(c);
                i += entity.size() - 1;
                replaced = true;
                break;
            }
        }
        if (!replaced) {
            out.push_back(text[i]);
        }
    }
    return out;
}

bool StartsWithAt(std::string_view text, std::size_t at, std::string_view prefix) {
    // The length test comes first, so a prefix that would run past the end fails instead of
    // comparing a short substring; case is ignored, so "<UL>" matches too.
    return text.size() - at >= prefix.size() &&
           platform::EqualsIgnoringCase(text.substr(at, prefix.size()), prefix);
}

// Whether the <ul> at `at` holds a list item before it closes.
bool ListHasItems(std::string_view markup, std::size_t at) {
    // The scan starts just past "<ul>" and stops at the first "</ul>", so an item inside a nested
    // list is not seen when the nested list's close comes first.
    for (std::size_t i = at + 4; i < markup.size(); ++i) {
        if (StartsWithAt(markup, i, "</ul>")) {
            return false;
        }
        if (StartsWithAt(markup, i, "<li")) {
            return true;
        }
    }
    return false;
}

} // namespace

std::string RichTipHtml(std::string_view markup, std::string_view hovered) {
    std::string out;
    // A stack, so each "</ul>" closes with the same tag its "<ul>" was written as, even when lists
    // are nested.
    std::vector<bool> underlines; // per open <ul>: written as an underline
    for (std::size_t i = 0; i < markup.size();) {
        // The target runs from just after the opening quote to the next quote; any attributes
        // after it are skipped up to '>'. When either is missing, the text falls through and is
        // copied character by character.
        if (StartsWithAt(markup, i, "<a msg='")) {
            const std::size_t start = i + 8;
            const std::size_t quote = markup.find('\'', start);
            const std::size_t close =
                quote == std::string_view::npos ? quote : markup.find('>', quote);
            if (close != std::string_view::npos) {
                // Entities are decoded before encoding, so "<a msg='a &amp; b'>" links to
                // "msg:a%20%26%20b", and TipLinkMessage gives back "a & b".
                const std::string target =
                    std::string(kLinkScheme) +
                    PercentEncode(DecodeEntities(markup.substr(start, quote - start)));
                out += "<a href=\"" + target + "\"";
                // linkHovered reports the href string that was written here, so an exact match
                // picks out the one hovered link.
                if (target == hovered) {
                    out += " style=\"text-decoration:underline\"";
                }
                out += ">";
                i = close + 1;
                continue;
            }
        }
        if (StartsWithAt(markup, i, "<br=")) {
            const std::size_t close = markup.find('>', i);
            if (close != std::string_view::npos) {
                // The count is clamped to 1..10: "<br=3>" gives three breaks, while "<br=0>",
                // "<br=x>" (atoi gives 0) and "<br=50>" give one, one and ten.
                const int count = std::clamp(
                    std::atoi(std::string(markup.substr(i + 4, close - i - 4)).c_str()), 1, 10);
                for (int n = 0; n < count; ++n) {
                    out += "<br>";
                }
                i = close + 1;
                continue;
            }
        }
        if (StartsWithAt(markup, i, "<ul>")) {
            const bool underline = !ListHasItems(markup, i);
            underlines.push_back(underline);
            out += underline ? "<u>" : "<ul>";
            i += 4;
            continue;
        }
        if (StartsWithAt(markup, i, "</ul>")) {
            // A stray "</ul>" with nothing open is passed through as "</ul>" and leaves the stack
            // as it is.
            const bool underline = !underlines.empty() && underlines.back();
            if (!underlines.empty()) {
                underlines.pop_back();
            }
            out += underline ? "</u>" : "</ul>";
            i += 5;
            continue;
        }
        out.push_back(markup[i]);
        ++i;
    }
    return out;
}

std::string TipLinkMessage(const std::string& href) {
    // Anything that does not begin with "msg:" gives "", and so does "msg:" itself, since nothing
    // follows the scheme.
    if (href.compare(0, kLinkScheme.size(), kLinkScheme) != 0) {
        return {};
    }
    // Undoes PercentEncode: "msg:a%20b" gives "a b". The bytes are copied out with their length,
    // so an embedded NUL byte is kept.
    const QByteArray decoded = QByteArray::fromPercentEncoding(
        QByteArray(href.data() + kLinkScheme.size(),
                   static_cast<qsizetype>(href.size() - kLinkScheme.size())));
    return std::string(decoded.constData(), static_cast<std::size_t>(decoded.size()));
}

} // namespace widgets

// The label's links report clicks and hovers to this widget instead of opening anything, and the
// label's background is translucent so the gradient painted by paintEvent shows through it.
CRichToolTip::CRichToolTip(platform::WindowHandle owner, unsigned linkMessage, QWidget* parent)
    : QWidget(parent, Qt::ToolTip | Qt::FramelessWindowHint), m_owner(owner),
      m_linkMessage(linkMessage), m_label(new QLabel(this)) {
    setObjectName(QStringLiteral("RichToolTip"));
    // The tip appears without taking focus from the owner's window.
    setAttribute(Qt::WA_ShowWithoutActivating);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 6, 8, 6);
    layout->addWidget(m_label);
    m_label->setTextFormat(Qt::RichText);
    m_label->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    m_label->setOpenExternalLinks(false);
    m_label->setAttribute(Qt::WA_TranslucentBackground);
    connect(m_label, &QLabel::linkActivated, this,
            [this](const QString& href) { ActivateLink(href); });
    // A hover leaving a link reports an empty href, so the re-render drops the underline again.
    connect(m_label, &QLabel::linkHovered, this, [this](const QString& href) {
        m_hovered = href.toStdString();
        Render();
    });
}

void CRichToolTip::SetStyleSheetText(const std::string& css) {
    // Rich text knows no :link or :hover; plain "a" carries the link colour
    // and the hovered link is underlined by the markup itself.
    m_sheet = QString::fromStdString(css).replace(QStringLiteral("a:link"), QStringLiteral("a"));
    Render();
}

void CRichToolTip::SetColors(QColor top, QColor bottom) {
    m_top = top;
    m_bottom = bottom;
    update();
}

void CRichToolTip::Render() {
    const std::string html = widgets::RichTipHtml(m_markup, m_hovered);
    // The style sheet travels in the document's head, as QLabel has no
    // default sheet of its own.
    m_label->setText(
        QStringLiteral("<html><head><style>%1</style></head><body>%2</body></html>")
            .arg(m_sheet, QString::fromUtf8(html.data(), static_cast<qsizetype>(html.size()))));
    // The widget is resized to the new text here; ShowAt reads width() and height() after Render,
    // so it places the tip at its new size.
    adjustSize();
}

void CRichToolTip::ShowAt(const std::string& markup, const QPoint& global) {
    ORVANTA_ASSERT_UI_THREAD();
    m_markup = markup;
    m_hovered.clear();
    Render();
    // The tip opens 2 pixels below and right of the point. Where it would cross the screen's
    // available right or bottom edge, it flips to the other side of the point, but never past the
    // left or top edge.
    QPoint at = global + QPoint(2, 2);
    const QScreen* screen = QGuiApplication::screenAt(global);
    if (screen != nullptr) {
        const QRect area = screen->availableGeometry();
        // For example, with an area whose right edge is x = 1919, a point at x = 1800 and a tip
        // 200 wide: 1802 + 200 passes 1919, so x becomes max(left, 1800 - 200 - 2) = 1598.
        if (at.x() + width() > area.right()) {
            at.setX(std::max(area.left(), global.x() - width() - 2));
        }
        if (at.y() + height() > area.bottom()) {
            at.setY(std::max(area.top(), global.y() - height() - 2));
        }
    }
    move(at);
    show();
    raise();
}

void CRichToolTip::HideTip() {
    hide();
    m_hovered.clear();
}

void CRichToolTip::ActivateLink(const QString& href) {
    const std::string message = widgets::TipLinkMessage(href.toStdString());
    if (message.empty()) {
        return;
    }
    // The tip hides before the message is posted. The payload is a shared std::string copy of the
    // decoded text, and an empty result (no tip link) posts nothing.
    HideTip();
    platform::PostMessage(m_owner, m_linkMessage, 0, 0, std::make_shared<std::string>(message));
}

void CRichToolTip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // A vertical gradient from m_top at the top edge to m_bottom at the bottom; the outline uses
    // m_top lightened by 40%, inset by one pixel on the right and bottom so it stays inside the
    // widget.
    QLinearGradient fill(0, 0, 0, height());
    fill.setColorAt(0, m_top);
    fill.setColorAt(1, m_bottom);
    painter.fillRect(rect(), fill);
    painter.setPen(m_top.lighter(140));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

// Leaving the tip hides it, which is what lets the mouse move from the owner onto the tip to reach
// its links.
void CRichToolTip::leaveEvent(QEvent*) {
    HideTip();
}
