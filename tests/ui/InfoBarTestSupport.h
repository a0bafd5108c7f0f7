#pragma once

// Photos for the info bar's tests: a private HOME whose catalogue sits
// where the program and orvanta-cli look for it, a registry on it, scripted
// message boxes, and picture files recorded as image assets. Another
// connection can hold the catalogue's write lock, as a second program would.

#include "files/objects/FileObjectRegistry.h"
#include "files/thumbnails/CachePaths.h"
#include "platform/MessageBox.h"

#include "CatalogFixture.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

struct InfoPhotos {
    testsupport::ScopedTestHome home;
    std::string catalog = [this] {
        const std::string folder = home.DataHome() + "/Orvanta";
        std::filesystem::create_directories(folder);
        std::filesystem::copy_file(testsupport::TemplateCatalogPath(), folder + "/db.db3");
        return folder + "/db.db3";
    }();
    std::string pics = home.Root() + "/pics";
    std::shared_ptr<platform::ScriptedMessageBoxes> boxes =
        std::make_shared<platform::ScriptedMessageBoxes>();
    std::unique_ptr<CFileObjectRegistry> registry = std::make_unique<CFileObjectRegistry>(catalog);

    InfoPhotos() {
        std::filesystem::create_directories(pics);
        std::filesystem::create_directories(home.Root() + "/Thumbs");
        files::SetThumbnailDir(home.Root() + "/Thumbs");
        platform::SetMessageBoxPresenter(boxes);
    }
    ~InfoPhotos() {
        ReleaseLock();
        platform::SetMessageBoxPresenter(nullptr);
    }

    // A picture file recorded in the catalogue as an image with a title.
    CFileObjectPtr Photo(const std::string& name, const std::string& title = {}) {
        const std::string path = pics + "/" + name;
        testsupport::WriteFile(path, "jpeg:" + name);
        CFileObjectPtr photo = registry->GetFileObject(path, registry->FolderIdForPath(pics), true);
        photo->isimage = true;
        photo->title = title;
        photo->SetSize(testsupport::ReadFile(path).size());
        registry->Catalog().InsertAsset(photo.get());
        return photo;
    }
    CFileObjectPtr Folder(const std::string& name) {
        const std::string path = pics + "/" + name;
        std::filesystem::create_directories(path);
        CFileObjectPtr folder = registry->GetFileObject(path, registry->FolderIdForPath(pics));
        folder->isfolder = true;
        return folder;
    }

    // Column 0 of the first row of a statement on a connection of its own.
    std::string Sql(const std::string& statement) const {
        const std::vector<std::string> rows = testsupport::RawColumn(catalog, statement);
        return rows.empty() ? std::string() : rows[0];
    }
    std::vector<std::string> SqlColumn(const std::string& statement) const {
        return testsupport::RawColumn(catalog, statement);
    }
    std::string Of(const CFileObjectPtr& photo, const std::string& column) const {
        return Sql("SELECT " + column +
                   " FROM image WHERE assetid=" + std::to_string(photo->assetId));
    }
    std::string AssetColumn(const CFileObjectPtr& photo, const std::string& column) const {
        return Sql("SELECT " + column + " FROM assets WHERE id=" + std::to_string(photo->assetId));
    }
    // The photo's tags in the catalogue, sorted.
    std::vector<std::string> Tags(const CFileObjectPtr& photo) const {
        return SqlColumn("SELECT keywords.keyword FROM keywords, assettokeyword WHERE "
                         "keywords.id = assettokeyword.keywordid AND assettokeyword.assetid=" +
                         std::to_string(photo->assetId) + " ORDER BY keywords.keyword");
    }

    // Another program takes the catalogue's write lock and keeps it; the
    // registry waits only briefly for it, so a test need not wait a minute.
    void HoldLock() {
        ASSERT_EQ(sqlite3_open(catalog.c_str(), &m_holder), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(m_holder, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
        registry->Catalog().MainDb().SetBusyTimeout(50);
    }
    void ReleaseLock() {
        if (m_holder != nullptr) {
            sqlite3_exec(m_holder, "ROLLBACK", nullptr, nullptr, nullptr);
            sqlite3_close(m_holder);
            m_holder = nullptr;
        }
    }

    // What `orvanta-cli show` prints for the file: a second process reading
    // the catalogue.
    std::string CliShow(const std::string& path) const {
        std::string quoted = "'";
        for (char c : path) {
            quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
        }
        quoted += "'";
        const std::string command = testsupport::BinDir() + "/orvanta-cli show " + quoted + " 2>&1";
        std::string out;
        FILE* pipe = ::popen(command.c_str(), "r");
        if (pipe == nullptr) {
            return out;
        }
        char buffer[4096];
        while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
            out += buffer;
        }
        ::pclose(pipe);
        return out;
    }

    std::vector<std::string> Messages() const {
        std::vector<std::string> texts;
        for (const platform::MessageBoxRequest& request : boxes->Shown()) {
            texts.push_back(request.text);
        }
        return texts;
    }

private:
    sqlite3* m_holder = nullptr;
};

inline CFileObjectRefTable Selection(const std::vector<CFileObjectPtr>& entries) {
    CFileObjectRefTable table;
    CFileObjectTable& rows = table;
    for (const CFileObjectPtr& entry : entries) {
        rows.Add(entry);
    }
    return table;
}
