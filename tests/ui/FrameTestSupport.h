#pragma once

// A main frame for widget tests: a private HOME with a catalogue from the
// template, scripted message boxes, folders of real pictures, and a pump
// that delivers the workers' messages while waiting for a condition.

#include "ui/MainFrame.h"

#include "catalogue/Catalog.h"
#include "files/thumbnails/CachePaths.h"
#include "imaging/Image.h"
#include "imaging/ImageFormats.h"
#include "platform/MessageBox.h"
#include "platform/MessageLoop.h"
#include "platform/Paths.h"
#include "platform/Settings.h"

#include "CatalogFixture.h"

#include <QApplication>
#include <QCoreApplication>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>

inline QApplication& TestApplication() {
    static int argc = 1;
    static char name[] = "orvanta_ui_tests";
    static char* argv[] = {name, nullptr};
    // Never destroyed: tearing Qt down among the other statics is not safe.
    static QApplication* application = [] {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        return new QApplication(argc, argv);
    }();
    return *application;
}

struct FrameFixture {
    testsupport::ScopedTestHome home;
    std::string catalog = testsupport::CopyTemplateCatalog(home);
    std::string thumbs = home.Root() + "/Thumbs";
    platform::SettingsStore settings{home.ConfigHome() + "/Orvanta/Orvanta.conf"};
    std::shared_ptr<platform::ScriptedMessageBoxes> boxes =
        std::make_shared<platform::ScriptedMessageBoxes>();
    std::unique_ptr<ui::CMainFrame> frame;

    FrameFixture() {
        TestApplication();
        platform::MessageLoop::Instance().SetUiThread();
        catalogue::SetCatalogPath(catalog);
        platform::CreateDirectories(thumbs);
        files::SetThumbnailDir(thumbs);
        platform::SetMessageBoxPresenter(boxes);
        // Not the first start: no first-run dialog waits in RestoreState.
        settings.WriteInt("", "HasRun", 1);
        // Other tests mount card images meanwhile, and every frame sees them:
        // no acquire wizard waits for an answer unless a test switches it on.
        settings.WriteInt("", "ShowAquire", 0);
    }
    ~FrameFixture() {
        frame.reset();
        platform::MessageLoop::Instance().DrainPending();
        platform::SetMessageBoxPresenter(nullptr);
    }

    ui::CMainFrame& Make(int width = 1000, int height = 700) {
        frame = std::make_unique<ui::CMainFrame>(settings, platform::ResourceDirectory(), thumbs);
        frame->resize(width, height);
        return *frame;
    }

    // Delivers posted messages and Qt events until `done` holds; false
    // when it never does (a harness time-out, not a timing assertion).
    static bool PumpUntil(const std::function<bool()>& done, int seconds = 60) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (std::chrono::steady_clock::now() < deadline) {
            platform::MessageLoop::Instance().DrainPending();
            QCoreApplication::processEvents();
            if (done()) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }

    // A folder of small JPEG pictures (and whatever else the test adds).
    std::string MakePictures(const std::string& name, int count) {
        const std::string folder = home.Root() + "/" + name;
        std::filesystem::create_directories(folder);
        for (int i = 0; i < count; ++i) {
            WritePicture(folder + "/IMG_" + std::to_string(i) + ".JPG", i);
        }
        return folder;
    }

    static void WritePicture(const std::string& path, int shade) {
        CxImage picture(64, 48, 24);
        for (std::uint32_t y = 0; y < 48; ++y) {
            std::uint8_t* row = picture.GetBits(y);
            for (std::uint32_t x = 0; x < 64 * 3; ++x) {
                row[x] = static_cast<std::uint8_t>(40 * shade + x);
            }
        }
        picture.SaveFile(path, imaging::kFormatJpg);
    }
};
