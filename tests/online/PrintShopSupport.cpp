/*
 * Creates photo files, reads back what the reference service's sample print company stored for an
 * order, and watches print uploads. WritePhotoFile makes content that can be reproduced, so tests
 * can compare it with the bytes ShopUploads returns. ShopUploads and ShopReport both read the
 * service's data directory under prints/<order>. ManifestForShop rewrites a manifest's text so
 * that each file element posts to that company. UploadWindow registers a handler with the
 * process-wide message loop and records file, progress and done messages; WaitForDone pumps the
 * loop until a result has arrived.
 */
#include "PrintShopSupport.h"

#include "TestEnv.h"
#include "online/PrintUpload.h"

#include <algorithm>
#include <filesystem>
#include <random>
#include <sstream>

namespace testsupport {

std::string WritePhotoFile(const std::string& folder, const std::string& name, std::size_t bytes,
                           unsigned seed) {
    // A fixed seed gives the same bytes on every run. Keeping the low eight bits of each 32-bit
    // draw lets every byte value appear, including zero.
    std::mt19937 random(seed);
    std::string content(bytes, '\0');
    for (char& c : content) {
        c = static_cast<char>(random() & 0xFF);
    }
    const std::string path = folder + "/" + name;
    WriteFile(path, content);
    return path;
}

// Returns the first value stored under the name, or "" when the name is missing, so a missing
// field and an empty field look the same.
std::string ShopUpload::Field(const std::string& name) const {
    for (const auto& [key, value] : fields) {
        if (key == name) {
            return value;
        }
    }
    return {};
}

std::vector<ShopUpload> ShopUploads(const PhotoServiceProcess& service, const std::string& order) {
    namespace fs = std::filesystem;
    std::vector<ShopUpload> uploads;
    const fs::path folder = fs::path(service.DataDirectory()) / "prints" / order;
    // With the error_code overload, a folder that does not exist, for example an order with
    // nothing uploaded, yields no entries instead of throwing. This lets tests check for an empty
    // result.
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        const fs::path& path = entry.path();
        // ".fields" files hold an upload's fields and ".txt" files hold the page reports read by
        // ShopReport; neither is an uploaded file.
        if (path.extension() == ".fields" || path.extension() == ".txt") {
            continue;
        }
        ShopUpload upload;
        upload.storedName = path.filename().string();
        upload.bytes = ReadFile(path.string());
        // Each line of the matching ".fields" file is "key=value", split at the first '='. A value
        // may therefore contain '='. On a line with no '=', npos + 1 wraps to 0, so the key and
        // the value are both the whole line.
        std::istringstream lines(ReadFile(path.string() + ".fields"));
        for (std::string line; std::getline(lines, line);) {
            const std::size_t equals = line.find('=');
            upload.fields.emplace_back(line.substr(0, equals), line.substr(equals + 1));
        }
        uploads.push_back(std::move(upload));
    }
    // Sorts by the number in front of the stored name. stoi stops at the first non-digit, so
    // "10-a.jpg" comes after "2-b.jpg", which a plain string comparison would reverse. A name that
    // does not start with a number makes stoi throw.
    std::sort(uploads.begin(), uploads.end(), [](const ShopUpload& a, const ShopUpload& b) {
        return std::stoi(a.storedName) < std::stoi(b.storedName);
    });
    return uploads;
}

std::string ShopReport(const PhotoServiceProcess& service, const std::string& order,
                       const std::string& kind) {
    // Each kind of page report is kept as <kind>.txt in the order's folder; a kind that never
    // reported gives "".
    const std::string path = service.DataDirectory() + "/prints/" + order + "/" + kind + ".txt";
    return std::filesystem::exists(path) ? ReadFile(path) : std::string();
}

std::string ManifestForShop(const online::CTransferManifest& manifest,
                            const PhotoServiceProcess& service, const std::string& order) {
    const std::string base = service.BaseUrl() + "/prints/";
    // Every file element gets the same part name "photo", the file name "f.jpg" and an order field
    // holding the order.
    const std::string post = "<post href=\"" + base +
                             "upload\" name=\"photo\" filename=\"f.jpg\">"
                             "<field name=\"order\">" +
                             order + "</field></post>";
    std::string text = manifest.Text();
    for (std::size_t at = text.find("</file>"); at != std::string::npos;
         at = text.find("</file>", at + post.size() + 7)) {
        text.insert(at, post);
    }
    const std::string pages = "<successpage href=\"" + base + "done?order=" + order +
                              "\"/><failurepage href=\"" + base + "failed?order=" + order +
                              "\"/><cancelledpage href=\"" + base + "cancelled?order=" + order +
                              "\"/>";
    // The pages go just before the last closing root tag. Without that tag, rfind returns npos,
    // and insert throws out_of_range.
    text.insert(text.rfind("</transfermanifest>"), pages);
    return text;
}

UploadWindow::UploadWindow() {
    // The handler captures this, so it must be unregistered before the window goes away, which the
    // destructor does. The handle that is returned is what uploads post their messages to.
    m_handle = platform::MessageLoop::Instance().Register([this](const platform::Message& m) {
        switch (m.id) {
        case online::kMsgPrintUploadFile:
            // wParam is the file's 1-based number, lParam is the element count, and the payload is
            // read as a std::string holding the path.
            m_files.push_back({static_cast<int>(m.wParam), static_cast<int>(m.lParam),
                               *static_cast<std::string*>(m.payload.get())});
            break;
        case online::kMsgPrintUploadProgress:
            // Each progress message overwrites the previous one, so only the latest pair of bytes
            // sent and length is kept.
            m_progress = {m.wParam, static_cast<std::uint64_t>(m.lParam)};
            break;
        case online::kMsgPrintUploadDone:
            // Any result of zero or more ends WaitForDone's wait.
            m_result = static_cast<int>(m.wParam);
            break;
        default:
            break;
        }
        // forward runs after the window's own state is updated, so a forwarded handler already
        // sees this message recorded.
        if (forward) {
            forward(m);
        }
        return std::intptr_t{0};
    });
}

UploadWindow::~UploadWindow() {
    platform::MessageLoop::Instance().Unregister(m_handle);
}

bool UploadWindow::WaitForDone() {
    RecordingWindow pump;
    // The RecordingWindow is used only for PumpUntil, which drives the shared loop until the done
    // message sets m_result. It returns false if its bounded wait runs out first.
    return pump.PumpUntil([this] { return m_result >= 0; });
}

} // namespace testsupport
