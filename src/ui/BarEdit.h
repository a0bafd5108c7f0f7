#pragma once

// CBarEdit: the common part of the address bar and the search box, the two
// single-line edits on the title band. Draws its own background (BASE with
// a light upper half and the edit's pictures), keeps the text inside its
// text rectangle, shows the text cursor only there, and submits its text
// on Enter or a release on its "go" button while it holds text.
// User-interface thread.

#include <QLineEdit>

#include <functional>

namespace ui {

class CBarEdit : public QLineEdit {
public:
    explicit CBarEdit(QWidget* parent);

    void SetOnSubmit(std::function<void(const QString&)> onSubmit) {
        m_onSubmit = std::move(onSubmit);
    }

    // The two rectangles of the client area.
    virtual QRect TextRect() const = 0;
    virtual QRect GoRect() const = 0;

    // The whole control as it paints itself: background, pictures, text.
    void ApplyThemeColors();

protected:
    // The control's pictures, over the background.
    virtual void DrawPictures(QPainter& painter) = 0;

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void ApplyTextRect();
    void Submit();

    std::function<void(const QString&)> m_onSubmit;
};

// CNavBarCtrl: the address bar (id 1234). Enter or its go button browses
// to the typed folder; the folders of the file system are suggested while
// typing. Keeps the exact bytes of the path it was given, so a folder whose
// name is not valid UTF-8 can be browsed again from the bar.
class CNavBarCtrl : public CBarEdit {
public:
    explicit CNavBarCtrl(QWidget* parent);

    // Shows a location: a path or a text such as "Search: beach".
    void SetLocationText(const std::string& text);
    // The location to browse: the bytes given to SetLocationText while the
    // text is unchanged, else the typed text.
    std::string LocationToBrowse() const;

    QRect TextRect() const override { return QRect(QPoint(20, 3), QPoint(width() - 31, 18)); }
    QRect GoRect() const override {
        return QRect(QPoint(width() - 20, 3), QPoint(width() - 1, 17));
    }

protected:
    void DrawPictures(QPainter& painter) override;

private:
    std::string m_bytes;
    QString m_shown;
};

// CQuickSearchCtrl: the search box (id 1235). Enter or its go button runs
// the quick search; the picture shows whether the box holds text.
class CQuickSearchCtrl : public CBarEdit {
public:
    explicit CQuickSearchCtrl(QWidget* parent);

    QRect TextRect() const override { return QRect(QPoint(20, 3), QPoint(119, 18)); }
    QRect GoRect() const override { return QRect(QPoint(128, 3), QPoint(142, 17)); }

protected:
    void DrawPictures(QPainter& painter) override;
};

} // namespace ui
