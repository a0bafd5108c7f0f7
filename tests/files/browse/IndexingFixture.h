/*
 * Reports records what reaches its window: the row and lParam of each kMsgItemReady, the folder
 * string of each kMsgScanningFolder, and a count of kMsgListingReady. Indexing builds its members
 * in declaration order, so the catalogue is copied into the home before the registry opens it. The
 * manager is made last, once the thumbnail directory exists and is set. Jobs run in the
 * background, and WaitIdle waits on the manager's running counter and then drains the loop, so
 * Reports has everything the jobs posted before a test inspects it.
 */
#pragma once

// A browse manager over a catalogue of the test's own, and a window that
// keeps what the jobs report to it.

#include "files/browse/BrowseManager.h"
#include "files/objects/FileObjectRegistry.h"
#include "files/thumbnails/CachePaths.h"
#include "imaging/Image.h"
#include "imaging/ImageFormats.h"
#include "platform/Messages.h"

#include "CatalogFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

struct Reports {
    platform::WindowHandle handle = 0;
    std::vector<std::uintptr_t> itemsReady;
    std::vector<std::intptr_t> itemsReadyLParams;
    std::vector<std::string> scannedFolders;
    int listingsReady = 0;

    Reports() {
        platform::MessageLoop::Instance().SetUiThread();
        handle = platform::MessageLoop::Instance().Register([this](const platform::Message& m) {
            if (m.id == platform::kMsgItemReady) {
                itemsReady.push_back(m.wParam);
                itemsReadyLParams.push_back(m.lParam);
            } else if (m.id == platform::kMsgScanningFolder) {
                // The payload's address also travels as wParam; the check ties the two together.
                EXPECT_EQ(m.wParam, reinterpret_cast<std::uintptr_t>(m.payload.get()));
                // Copies the string, so the record does not depend on the payload once the handler
                // returns.
                scannedFolders.push_back(*static_cast<const std::string*>(m.payload.get()));
            } else if (m.id == platform::kMsgListingReady) {
                ++listingsReady;
            }
            return 0;
        });
    }
    // Unregistered so that the callback, which captures this, cannot run after the object is gone.
    ~Reports() { platform::MessageLoop::Instance().Unregister(handle); }
};

struct Indexing {
    testsupport::ScopedTestHome home;
    std::string catalog = testsupport::CopyTemplateCatalog(home);
    std::string thumbs = home.Root() + "/Thumbs";
    CFileObjectRegistry registry{catalog};
    Reports reports;
    std::unique_ptr<CBrowseManager> manager;

    Indexing() {
        // The directory must exist and be set globally before the manager is built over it.
        std::filesystem::create_directories(thumbs);
        files::SetThumbnailDir(thumbs);
        manager = std::make_unique<CBrowseManager>(registry, reports.handle, thumbs);
    }
    // Ends the manager and its jobs before the reports window and the registry it was given are
    // destroyed.
    ~Indexing() { manager.reset(); }

    static void Picture(const std::string& path, std::uint32_t w = 8, std::uint32_t h = 6) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        CxImage image(w, h, 24);
        ASSERT_TRUE(image.SaveFile(path, imaging::kFormatPng)) << path;
    }
    void WaitIdle() {
        using namespace std::chrono_literals;
        // A sixty-second bound; if the counter is not back at zero by then, the test stops here.
        ASSERT_TRUE(manager->RunningCounter().IsZeroEvent().Wait(60s));
        // Messages posted by the jobs reach Reports only when the loop is drained.
        platform::MessageLoop::Instance().DrainPending();
    }
    // Returns the first column of the first row, so the query must return at least one row.
    std::string Value(const std::string& sql) { return testsupport::RawColumn(catalog, sql)[0]; }
};
