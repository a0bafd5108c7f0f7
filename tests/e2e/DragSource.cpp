// A second program for the end-to-end tests: a small window that, dragged
// with the mouse, offers files exactly as the program's file list offers
// them ("HarbinorFile" and text/uri-list; copy, move and link), so a test can
// drop photos onto the real program across the window system.
//
//     orvanta_drag_source X Y PATH...
//
// The window (160 x 100) is placed at X, Y and titled "Orvanta drag source".
// Each finished drag prints the action the target took.

#include "widgets/FileDropData.h"

#include <QApplication>
#include <QDrag>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

class DragSource : public QWidget {
public:
    explicit DragSource(std::vector<std::string> paths) : m_paths(std::move(paths)) {
        setWindowTitle(QStringLiteral("Orvanta drag source"));
        setFixedSize(160, 100);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(250, 250, 250));
        painter.drawText(rect(), Qt::AlignCenter,
                         QStringLiteral("%1 file(s)").arg(static_cast<int>(m_paths.size())));
    }
    void mousePressEvent(QMouseEvent* event) override {
        m_pressed = event->button() == Qt::LeftButton;
        m_pressPoint = event->position().toPoint();
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        if (!m_pressed || (event->position().toPoint() - m_pressPoint).manhattanLength() <
                              QApplication::startDragDistance()) {
            return;
        }
        m_pressed = false;
        auto* drag = new QDrag(this);
        drag->setMimeData(widgets::MakeFileMimeData(m_paths));
        const Qt::DropAction action =
            drag->exec(Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, Qt::CopyAction);
        std::printf("dropped %d\n", static_cast<int>(action));
        std::fflush(stdout);
    }
    void mouseReleaseEvent(QMouseEvent*) override { m_pressed = false; }

private:
    std::vector<std::string> m_paths;
    bool m_pressed = false;
    QPoint m_pressPoint;
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 4) {
        std::fprintf(stderr, "usage: orvanta_drag_source X Y PATH...\n");
        return 1;
    }
    DragSource window(std::vector<std::string>(argv + 3, argv + argc));
    window.move(std::atoi(argv[1]), std::atoi(argv[2]));
    window.show();
    return app.exec();
}
