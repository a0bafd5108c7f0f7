#pragma once

// The viewer's windows under test: the widget tests' offscreen QApplication, a folder of
// small one-colour pictures with their file objects, a stand-in for the
// main frame (a parent window, the listing, the title, full screen and the
// return to the browser it records), and a pump that delivers the loader's
// messages while waiting for a condition (a harness limit, not a timing).

#include "files/objects/FileObjectRegistry.h"
#include "imaging/Image.h"
#include "imaging/ImageFormats.h"
#include "platform/MessageBox.h"
#include "platform/MessageLoop.h"
#include "viewer/ViewerHost.h"
#include "viewer/ViewerNav.h"
#include "viewer/ViewerWnd.h"

#include "TestEnv.h"
#include "WidgetTestSupport.h"

#include <QApplication>
#include <QImage>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace viewer::testing {

using ::TestApplication;

// Delivers the workers' messages and Qt's events until `done` holds.
inline bool PumpUntil(const std::function<bool()>& done, int seconds = 60) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
        platform::MessageLoop::Instance().DrainPending();
        QCoreApplication::processEvents();
        if (done()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}

using ::At;
using ::Render;

inline bool Near(QRgb a, QRgb b, int tolerance = 12) {
    return std::abs(qRed(a) - qRed(b)) <= tolerance &&
           std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

// The colour of picture `i` of a folder.
inline QRgb ColourOf(int i) {
    return qRgb(40 + 50 * (i % 4), 200 - 40 * (i % 5), 60 + 45 * (i % 3));
}

inline void WritePicture(const std::string& path, int width, int height, QRgb colour) {
    CxImage picture(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height), 24);
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = picture.GetBits(static_cast<std::uint32_t>(y));
        for (int x = 0; x < width; ++x) {
            row[3 * x] = static_cast<std::uint8_t>(qBlue(colour));
            row[3 * x + 1] = static_cast<std::uint8_t>(qGreen(colour));
            row[3 * x + 2] = static_cast<std::uint8_t>(qRed(colour));
        }
    }
    picture.SaveFile(path, imaging::kFormatJpg);
}

// A stand-in main frame with a viewer and its strip over a folder of pictures.
struct ViewerFixture {
    testsupport::ScopedTestHome home;
    std::shared_ptr<platform::ScriptedMessageBoxes> boxes =
        std::make_shared<platform::ScriptedMessageBoxes>();
    CFileObjectRegistry registry;
    std::vector<CFileObjectPtr> listing;
    std::string title;
    std::vector<CFileObjectPtr> returned; // files handed back to the browser
    bool fullScreen = false;
    std::unique_ptr<QWidget> frame;
    CViewerWnd* viewer = nullptr;
    CViewerNav* strip = nullptr;

    explicit ViewerFixture(int count = 5, int width = 64, int height = 48) {
        TestApplication();
        platform::MessageLoop::Instance().SetUiThread();
        platform::SetMessageBoxPresenter(boxes);
        for (int i = 0; i < count; ++i) {
            listing.push_back(Picture("IMG_" + std::to_string(i) + ".JPG", width, height, i));
        }
        frame = std::make_unique<QWidget>();
        frame->resize(800, 600);
        viewer = new CViewerWnd(frame.get());
        viewer->setGeometry(0, 0, 800, 540);
        strip = new CViewerNav(frame.get());
        strip->SetRestGeometry(QRect(0, 540, 800, 60));
        viewer->SetStrip(strip);
        strip->SetViewer(viewer);
        viewer->SetHost(ViewerHost{
            [this] { return listing; },
            [this](const std::string& text) { title = text; },
            [this](const CFileObjectPtr& file) { returned.push_back(file); },
            [this] { fullScreen = !fullScreen; },
            [this] { return fullScreen; },
        });
        frame->show();
    }
    ~ViewerFixture() {
        frame.reset();
        platform::MessageLoop::Instance().DrainPending();
        platform::SetMessageBoxPresenter(nullptr);
    }

    CFileObjectPtr Picture(const std::string& name, int width, int height, int colour) {
        const std::string path = home.Root() + "/" + name;
        WritePicture(path, width, height, ColourOf(colour));
        CFileObjectPtr file = registry.GetFileObject(path, -1, true);
        file->isimage = true;
        file->width = width;
        file->height = height;
        return file;
    }

    // Opens listing[index] and waits for it and its neighbours.
    void OpenAndSettle(int index) {
        viewer->Open(listing[static_cast<std::size_t>(index)], true);
        SettleAll();
    }
    void SettleAll() {
        PumpUntil([this] {
            const PictureSlots& held = viewer->Slots();
            for (auto slot :
                 {PictureSlots::kCurrent, PictureSlots::kNext, PictureSlots::kPrevious}) {
                if (held.File(slot) && !held.IsSettled(slot)) {
                    return false;
                }
            }
            return true;
        });
    }
    int CurrentIndex() const {
        for (std::size_t i = 0; i < listing.size(); ++i) {
            if (listing[i] == viewer->CurrentFile()) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }
};

} // namespace viewer::testing
