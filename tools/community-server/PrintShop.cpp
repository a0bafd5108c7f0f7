/*
 * Serves a print-ordering site under /prints/ from page templates, and keeps what clients send in
 * one folder per order below the data folder's "prints" directory. The constructor carries on
 * order numbering from the folders already there, and the start page hands out new numbers.
 * Uploads store each file under a numbered name with a ".fields" sidecar of its other form parts,
 * and reports collect as "<kind>.txt" files. The result pages fill a template with texts for the
 * state and a list of the files received for the order. Upload and Report write under m_mutex, and
 * the upload route first asks the shared ServiceFaults whether to fail or exit.
 */
#include "PrintShop.h"

#include "PrintShopPages.h"
#include "platform/HtmlText.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <vector>

namespace community {
namespace {

namespace fs = std::filesystem;

// Each search resumes after the inserted text, so a replacement that itself contains the pattern
// is never replaced again; e.g. "a{{ORDER}}b" with "12" gives "a12b", and the search goes on at
// "b".
void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
    for (std::size_t pos = text.find(from); pos != std::string::npos;
         pos = text.find(from, pos + to.size())) {
        text.replace(pos, from.size(), to);
    }
}

// Orders are numbers; "hostile" is the hostile page's.
bool IsOrder(const std::string& order) {
    // At most nine digits keeps the std::stol in the constructor in range; "hostile" is the one
    // non-numeric name that passes.
    static const std::regex pattern("[0-9]{1,9}|hostile");
    return std::regex_match(order, pattern);
}

// A name the sender chose, made safe to keep as a file name here.
std::string SafeFileName(const std::string& given) {
    // Only the last path component is kept, so "../../escape.txt" becomes "escape.txt" before its
    // characters are checked.
    std::string name = fs::path(given).filename().string();
    for (char& c : name) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                           (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '_';
        // Every other character becomes '_', e.g. "my photo (1).jpg" turns into
        // "my_photo__1_.jpg".
        c = plain ? c : '_';
    }
    // Leading dots are dropped, so no "." or ".." name remains; a name made only of dots is erased
    // whole and then falls back to "photo".
    name.erase(0, name.find_first_not_of('.'));
    // Trimming from the front keeps the extension: a 120-character name keeps its last 100
    // characters.
    if (name.size() > 100) {
        name.erase(0, name.size() - 100);
    }
    return name.empty() ? "photo" : name;
}

void Html(httplib::Response& response, const std::string& page) {
    // Every HTML page is sent as no-store, so a browser fetches each start page anew and gets a
    // fresh order number.
    response.set_header("Cache-Control", "no-store");
    response.set_content(page, "text/html; charset=utf-8");
}

void Fail(httplib::Response& response, int status, const std::string& why) {
    response.status = status;
    response.set_content(why + "\n", "text/plain");
}

struct ResultTexts {
    const char* title;
    const char* subtitle;
    const char* text;
    const char* mark;
};

// Only "sent" and "cancelled" have their own texts; "failed" and any other state get the failure
// texts. The marks are HTML character references and go into the page unescaped.
ResultTexts TextsOf(const std::string& state) {
    if (state == "sent") {
        return {"Thank you for your order", "Your prints are on their way",
                "We have your photos and will post the prints within two days.", "&#10003;"};
    }
    if (state == "cancelled") {
        return {"Sending was cancelled", "Nothing more was sent",
                "The photos below had arrived before the cancel.", "&#8211;"};
    }
    return {"Your photos could not be sent", "Please try again later",
            "Something went wrong while the photos were sent. The photos below arrived.", "!"};
}

} // namespace

// The error_code overloads mean a folder that can't be created or read throws nothing; the scan is
// then simply empty.
PrintShop::PrintShop(const std::string& dataDirectory, std::shared_ptr<ServiceFaults> faults)
    : m_folder((fs::path(dataDirectory) / "prints").string()), m_faults(std::move(faults)) {
    std::error_code error;
    fs::create_directories(m_folder, error);
    // Order numbers go on from the highest one kept.
    for (const auto& entry : fs::directory_iterator(m_folder, error)) {
        const std::string name = entry.path().filename().string();
        // "hostile" passes IsOrder but is no number, so it is skipped before std::stol; with
        // folders "3" and "17", m_nextOrder ends at 18 or more.
        if (IsOrder(name) && name != "hostile") {
            m_nextOrder = std::max(m_nextOrder.load(), std::stol(name) + 1);
        }
    }
}

std::string PrintShop::OrderFolder(const std::string& order) const {
    return (fs::path(m_folder) / order).string();
}

void PrintShop::Register(httplib::Server& server, const std::string&) {
    server.Get("/prints/", [this](const httplib::Request& request, httplib::Response& response) {
        StartPage(request, response);
    });
    server.Get("/prints/review", [](const httplib::Request& request, httplib::Response& response) {
        const std::string order = request.get_param_value("order");
        if (!IsOrder(order)) {
            Fail(response, 404, "No such order");
            return;
        }
        // Only the order's form is checked here, not that its folder exists.
        std::string page(kPrintPageReview);
        ReplaceAll(page, "{{ORDER}}", order);
        Html(response, page);
    });
    for (const auto& [path, state] :
         {std::pair{"/prints/done", "sent"}, std::pair{"/prints/failed", "failed"},
          std::pair{"/prints/cancelled", "cancelled"}}) {
        // The state is copied into a std::string, so each lambda holds its own state.
        const std::string which = state;
        server.Get(path,
                   [this, which](const httplib::Request& request, httplib::Response& response) {
                       ResultPage(which, request, response);
                   });
    }
    server.Get("/prints/order.js", [](const httplib::Request&, httplib::Response& response) {
        response.set_content(std::string(kPrintPageScript), "text/javascript; charset=utf-8");
    });
    server.Get("/prints/style.css", [](const httplib::Request&, httplib::Response& response) {
        response.set_content(std::string(kPrintPageStyle), "text/css; charset=utf-8");
    });
    server.Get("/prints/hostile", [](const httplib::Request&, httplib::Response& response) {
        Html(response, std::string(kPrintPageHostile));
    });
    // What the hostile page tries to have saved.
    server.Get("/prints/download", [](const httplib::Request&, httplib::Response& response) {
        // The suggested file name has two "../" steps before "escape.txt"; the body is one fixed
        // line.
        response.set_header("Content-Disposition", "attachment; filename=\"../../escape.txt\"");
        response.set_content("written by a page\n", "application/octet-stream");
    });
    server.Post("/prints/upload",
                [this](const httplib::Request& request, httplib::Response& response) {
                    Upload(request, response);
                });
    server.Post("/prints/report",
                [this](const httplib::Request& request, httplib::Response& response) {
                    Report(request, response);
                });
}

void PrintShop::StartPage(const httplib::Request& request, httplib::Response& response) {
    std::string order = request.get_param_value("order");
    // A valid number is reused, so reloading with ?order=7 stays on order 7; a missing or
    // malformed order, or "hostile", takes the next number, and the post-increment moves
    // m_nextOrder past it.
    if (!IsOrder(order) || order == "hostile") {
        order = std::to_string(m_nextOrder++);
    }
    std::string page(kPrintPageStart);
    ReplaceAll(page, "{{ORDER}}", order);
    Html(response, page);
}

void PrintShop::Upload(const httplib::Request& request, httplib::Response& response) {
    // Faults are checked before any parsing: exit ends the process at once through std::_Exit,
    // with no destructors or flushing, and status500 answers without storing anything.
    const FaultAction fault = m_faults->Before("printupload");
    if (fault.exit) {
        std::_Exit(0);
    }
    if (fault.status500) {
        Fail(response, 500, "Internal Server Error");
        return;
    }
    // The "name" part names the form field that carries the photo, and the "order" part carries
    // the order; both are read as multipart parts, not as query parameters.
    const std::string fieldName =
        request.has_file("name") ? request.get_file_value("name").content : std::string();
    const std::string order =
        request.has_file("order") ? request.get_file_value("order").content : std::string();
    if (fieldName.empty() || !request.has_file(fieldName) || !IsOrder(order)) {
        Fail(response, 400, "An order and a file are needed");
        return;
    }
    const httplib::MultipartFormData& file = request.get_file_value(fieldName);
    // A "filename" part takes precedence over the file part's own filename; either one goes
    // through SafeFileName.
    const std::string given =
        request.has_file("filename") ? request.get_file_value("filename").content : file.filename;

    // The lock is held while counting and writing, so two uploads to one order never get the same
    // number.
    std::lock_guard lock(m_mutex);
    const fs::path folder = OrderFolder(order);
    std::error_code error;
    fs::create_directories(folder, error);
    // The number is one more than the ".fields" sidecars present: with two files stored, the next
    // is "3-<name>".
    int number = 1;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        number += entry.path().extension() == ".fields" ? 1 : 0;
    }
    const std::string stored = std::to_string(number) + "-" + SafeFileName(given);
    std::ofstream(folder / stored, std::ios::binary) << file.content;
    std::ofstream fields(folder / (stored + ".fields"), std::ios::binary);
    // Every part except the file, including name, order and filename, is written as a name=value
    // line; a value that contains a newline spans several lines.
    for (const auto& [name, part] : request.files) {
        if (name != fieldName) {
            fields << name << '=' << part.content << '\n';
        }
    }
    fields << "part-filename=" << file.filename << '\n'
           << "part-type=" << file.content_type << '\n';
    response.set_content("ok\n", "text/plain");
}

void PrintShop::Report(const httplib::Request& request, httplib::Response& response) {
    // The kind is limited to 1 to 20 lower-case letters, so it can hold no path separator or dot.
    static const std::regex kind("[a-z]{1,20}");
    const std::string order = request.get_param_value("order");
    const std::string what = request.get_param_value("kind");
    if (!IsOrder(order) || !std::regex_match(what, kind)) {
        Fail(response, 400, "An order and a kind are needed");
        return;
    }
    std::lock_guard lock(m_mutex);
    std::error_code error;
    fs::create_directories(OrderFolder(order), error);
    // A manifest is kept as read; the other reports add up.
    const auto mode = what == "manifest" ? std::ios::trunc : std::ios::app;
    // Reports are stored as "<kind>.txt", which ReceivedList leaves out along with the ".fields"
    // sidecars.
    std::ofstream(fs::path(OrderFolder(order)) / (what + ".txt"), std::ios::binary | mode)
        << request.body;
    response.set_content("ok\n", "text/plain");
}

std::string PrintShop::ReceivedList(const std::string& order) const {
    std::vector<std::pair<std::string, std::uintmax_t>> files;
    std::error_code error;
    // A missing order folder sets error and ends the loop at once, giving an empty list.
    for (const auto& entry : fs::directory_iterator(OrderFolder(order), error)) {
        const fs::path& path = entry.path();
        if (path.extension() != ".fields" && path.extension() != ".txt") {
            files.emplace_back(path.filename().string(), entry.file_size(error));
        }
    }
    // Sorting by the numeric prefix puts "10-a" after "9-b", which string order would reverse;
    // std::stoi reads the digits up to the '-'.
    std::sort(files.begin(), files.end(),
              [](const auto& a, const auto& b) { return std::stoi(a.first) < std::stoi(b.first); });
    std::string list;
    for (const auto& [name, size] : files) {
        const std::string shown = name.substr(name.find('-') + 1);
        // Sizes are rounded up to whole KB: 1 byte gives 1 KB, 1025 bytes give 2 KB, 0 bytes give
        // 0 KB.
        list += "<li><span>" + platform::EscapeHtml(shown) + "</span><span>" +
                std::to_string((size + 1023) / 1024) + " KB</span></li>";
    }
    return list;
}

void PrintShop::ResultPage(const std::string& state, const httplib::Request& request,
                           httplib::Response& response) {
    const std::string order = request.get_param_value("order");
    if (!IsOrder(order)) {
        Fail(response, 404, "No such order");
        return;
    }
    const ResultTexts texts = TextsOf(state);
    std::string page(kPrintPageResult);
    ReplaceAll(page, "{{ORDER}}", order);
    ReplaceAll(page, "{{STATE}}", state);
    ReplaceAll(page, "{{TITLE}}", texts.title);
    ReplaceAll(page, "{{SUBTITLE}}", texts.subtitle);
    ReplaceAll(page, "{{TEXT}}", texts.text);
    ReplaceAll(page, "{{MARK}}", texts.mark);
    // The received list goes in last, and ReplaceAll skips its own insertions, so placeholder-like
    // text in a file name is left as it is.
    ReplaceAll(page, "{{RECEIVED}}", ReceivedList(order));
    Html(response, page);
}

} // namespace community
