#pragma once

// CRichToolTip: a tooltip that shows a small markup with tables, bold,
// underlined headings, lists, line breaks and links. A link is written
// <a msg='TEXT'>; clicking it sends the owner window a message (1922 for
// the file list, 1923 for the album tree) whose payload is TEXT as a
// std::string. The tip stays while the mouse is on it, so its links can be
// reached, and goes when the mouse leaves it. Dark colours, a style sheet
// of the owner's choosing. User-interface thread.

#include "platform/MessageLoop.h"

#include <QColor>
#include <QWidget>

#include <string>
#include <string_view>

class QLabel;

namespace widgets {

// The markup as Qt rich text: <a msg='X'> becomes a link to "msg:" + X
// (percent-encoded, so any bytes survive), <br=N> N line breaks, a <ul>
// that holds no list item an underline; the link `hovered` is underlined.
std::string RichTipHtml(std::string_view markup, std::string_view hovered = {});

// The link's message text back from its target ("" when it is no tip link).
std::string TipLinkMessage(const std::string& href);

} // namespace widgets

class CRichToolTip : public QWidget {
public:
    CRichToolTip(platform::WindowHandle owner, unsigned linkMessage, QWidget* parent = nullptr);

    void SetStyleSheetText(const std::string& css);
    void SetColors(QColor top, QColor bottom);

    // Shows the markup with its top-left corner just below and right of the
    // global point, moved to stay on the point's screen.
    void ShowAt(const std::string& markup, const QPoint& global);
    void HideTip();
    const std::string& Markup() const { return m_markup; }
    QLabel* Label() const { return m_label; }
    // What a click on the link does (also used by tests).
    void ActivateLink(const QString& href);

protected:
    void paintEvent(QPaintEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void Render();

    platform::WindowHandle m_owner;
    unsigned m_linkMessage;
    QLabel* m_label;
    std::string m_markup;
    std::string m_hovered;
    QString m_sheet;
    QColor m_top{55, 55, 55};
    QColor m_bottom{30, 30, 30};
};
