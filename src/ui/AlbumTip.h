#pragma once

// CAlbumTip: the balloon the album tree shows its tips in. It renders the
// tips' small markup (tables, headings, bold, rules, right-aligned parts,
// the program's icons by resource id, links carrying a message) on a
// light yellow ground with a white border, and hands a clicked link's
// message to its owner. A frameless tool window of the main window, shown
// on demand. User-interface thread.

#include <QFrame>

#include <functional>
#include <string>

class QLabel;

namespace ui {

class CAlbumTip : public QFrame {
public:
    explicit CAlbumTip(QWidget* owner);

    // The tip's markup as the window shows it (Qt rich text).
    static QString ToRichText(const std::string& markup);

    // Shows the tip with its left edge at `anchor` (global), vertically
    // centred on it.
    void ShowAt(const std::string& markup, const QPoint& anchor);
    // A link was clicked: its message ("" for a link without one).
    void SetOnLink(std::function<void(const std::string&)> onLink) { m_onLink = std::move(onLink); }
    QString ShownText() const;
    // As a click on the link with this message would.
    void ClickLink(const std::string& message);

private:
    QLabel* m_text = nullptr;
    std::function<void(const std::string&)> m_onLink;
};

} // namespace ui
