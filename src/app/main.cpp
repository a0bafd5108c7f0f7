// The orvanta executable: the Qt application around the application object.
//
//   orvanta [FILE-OR-FOLDER]
//
// A folder is listed; a picture's folder is listed with the picture chosen.
// SIGTERM and SIGINT close the main window as its close button does, so the
// layout and the last location are saved. For benchmarks and installation
// checks, --exit-after-first-paint prints "first-paint-ms N" (milliseconds
// from the start of main to the first painted frame) and quits.

#include "app/HarbinorApp.h"
#include "files/thumbnails/ThumbnailCache.h"
#include "online/UpdateChecker.h"
#include "ui/MainFrame.h"
#include "widgets/ProgramImages.h"
#include "widgets/web/HtmlCtrl.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QIcon>
#include <QObject>
#include <QSocketNotifier>
#include <QTimer>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

int g_signalPipe[2] = {-1, -1};

void OnTerminate(int) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = write(g_signalPipe[1], &byte, 1);
}

// Termination requests arrive as a byte on a pipe the event loop watches.
void CloseOnTerminate(CHarbinorApp& app) {
    if (pipe(g_signalPipe) != 0) {
        return;
    }
    auto* notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, qApp);
    QObject::connect(notifier, &QSocketNotifier::activated, [&app] {
        char byte;
        [[maybe_unused]] const ssize_t n = read(g_signalPipe[0], &byte, 1);
        if (QWidget* window = app.MainWindow()) {
            window->close();
        } else {
            QApplication::quit();
        }
    });
    struct sigaction action = {};
    action.sa_handler = OnTerminate;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

// The arguments as the system gave them (a name need not be valid UTF-8),
// made absolute against the directory the program was started in: start-up
// moves the working directory to the program's own.
std::vector<std::string> CommandLine(int argc, char** argv, bool& exitAfterFirstPaint) {
    std::vector<std::string> arguments;
    std::error_code error;
    const std::filesystem::path start = std::filesystem::current_path(error);
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--exit-after-first-paint") {
            exitAfterFirstPaint = true;
            continue;
        }
        std::filesystem::path path(argument);
        if (path.is_relative() && !error && !argument.empty() && argument.front() != '"') {
            path = start / path;
        }
        arguments.push_back(path.string());
    }
    return arguments;
}

// Prints the time to the first painted frame, then quits.
class FirstPaintProbe : public QObject {
public:
    explicit FirstPaintProbe(std::chrono::steady_clock::time_point start) : m_start(start) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !m_seen) {
            m_seen = true;
            // After the paint event has been handled.
            QTimer::singleShot(0, [this] {
                const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                                    std::chrono::steady_clock::now() - m_start)
                                    .count();
                std::printf("first-paint-ms %lld\n", static_cast<long long>(ms));
                std::fflush(stdout);
                if (QWidget* window = qobject_cast<QWidget*>(parent())) {
                    window->close();
                }
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::chrono::steady_clock::time_point m_start;
    bool m_seen = false;
};

} // namespace

int main(int argc, char** argv) {
    const auto start = std::chrono::steady_clock::now();
    // The embedded browser (the help window, print ordering) needs its
    // settings before the application object exists.
    web::PrepareProcess();
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Orvanta"));
    QApplication::setApplicationVersion(QStringLiteral(ORVANTA_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("net.orvantaphoto.orvanta"));
    QApplication::setWindowIcon(
        QIcon::fromTheme(QStringLiteral("net.orvantaphoto.orvanta"),
                         QIcon(widgets::ImageDirectory() + QStringLiteral("Atom.png"))));

    bool exitAfterFirstPaint = false;
    CHarbinorApp app;
    app.SetUpdateCheck(online::RunUpdateCheck);
    app.SetCommandLine(CommandLine(argc, argv, exitAfterFirstPaint));
    if (!app.InitInstance()) {
        return app.ExitInstance();
    }
    CloseOnTerminate(app);
    if (exitAfterFirstPaint) {
        auto* probe = new FirstPaintProbe(start);
        probe->setParent(app.MainWindow());
        app.MainWindow()->installEventFilter(probe);
    }
    // Idle processing: once each time the event loop is about to wait.
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock,
                     [&app] { app.OnIdle(0); });
    int code = QApplication::exec();
    int exitCode = app.ExitInstance();
    const int status = code != 0 ? code : exitCode;
    // Everything is saved by now. A picture read given up on may still be
    // running inside a library: ending without the static destructors (and
    // the application object's) leaves it nothing to trip on.
    if (thumbnails::UnfinishedPictureReads() > 0) {
        std::fflush(nullptr);
        std::_Exit(status);
    }
    return status;
}
