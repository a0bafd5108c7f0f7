/*
 * Reads the print provider list and keeps only entries whose start page may be loaded. A web
 * address passes as it is; any other start must resolve, after symlinks and dots, to the shipped
 * test page, or the entry is dropped. LoadPrintProviders tries the configuration folder and then
 * the resource folder, and hands each file's text to ParsePrintProviders. FileUrl and FileUrlPath
 * convert between the test page's path and a file: URL, and IsPrintPageAddress applies the same
 * rule to addresses a page hands back.
 */
#include "online/PrintProviders.h"

#include "online/WebAddress.h"
#include "online/XmlDocument.h"
#include "platform/Paths.h"
#include "platform/TextCase.h"
#include "platform/WholeFile.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace online {
namespace {

// A provider list is a few lines; anything far larger is not one.
constexpr std::uint64_t kMaxListBytes = 1 << 20;

// Resolves symlinks, '.' and '..', so the path must exist; any error gives "", which callers treat
// as no match.
std::string Canonical(const std::string& path) {
    std::error_code error;
    const std::filesystem::path canonical = std::filesystem::canonical(path, error);
    return error ? std::string() : canonical.string();
}

// The start page as the wizard will load it, or "" when it may not go there.
std::string ResolveStartPage(const std::string& start, const std::string& resourceDirectory,
                             bool& isTestPage) {
    isTestPage = false;
    if (IsWebAddress(start)) {
        return start;
    }
    if (start.empty() || resourceDirectory.empty()) {
        return {};
    }
    const std::filesystem::path given(start);
    // A relative start is taken below the resource folder. It is accepted only when it
    // canonicalises to the test page, and the canonical path is what gets stored.
    const std::string path =
        given.is_absolute() ? start : platform::JoinPath(resourceDirectory, start);
    const std::string testPage = Canonical(PrintTestPagePath(resourceDirectory));
    // The empty test matters because two missing files would both give "" and so compare equal.
    if (testPage.empty() || Canonical(path) != testPage) {
        return {};
    }
    isTestPage = true;
    return testPage;
}

bool ReadText(const std::string& path, std::string& text) {
    std::vector<std::uint8_t> bytes;
    if (!platform::ReadWholeFile(path, kMaxListBytes, bytes)) {
        return false;
    }
    text.assign(bytes.begin(), bytes.end());
    return true;
}

} // namespace

std::string FileUrl(const std::string& path) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string url = "file://";
    for (const char c : path) {
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) || std::strchr("/-._~", c) != nullptr) {
            url += c;
            continue;
        }
        url += '%';
        url += kHex[byte >> 4];
        url += kHex[byte & 0xF];
    }
    return url;
}

std::string FileUrlPath(std::string_view url) {
    constexpr std::string_view kScheme = "file://";
    if (!platform::StartsWithIgnoringCase(url, kScheme)) {
        return {};
    }
    url.remove_prefix(kScheme.size());
    url = url.substr(0, url.find_first_of("?#"));
    // Only the local host: file://localhost/x or file:///x.
    if (platform::StartsWithIgnoringCase(url, "localhost/")) {
        url.remove_prefix(std::string_view("localhost").size());
    }
    if (url.empty() || url.front() != '/') {
        return {};
    }
    std::string path;
    for (std::size_t i = 0; i < url.size(); ++i) {
        if (url[i] != '%') {
            path += url[i];
            continue;
        }
        // A '%' needs two hex digits after it; "/a%4" or "/a%zz" rejects the whole URL.
        if (i + 2 >= url.size() || !std::isxdigit(static_cast<unsigned char>(url[i + 1])) ||
            !std::isxdigit(static_cast<unsigned char>(url[i + 2]))) {
            return {};
        }
        path += static_cast<char>(std::stoi(std::string(url.substr(i + 1, 2)), nullptr, 16));
        i += 2;
    }
    // A decoded %00 would put a NUL inside the path, so the URL is refused.
    if (path.find('\0') != std::string::npos) {
        return {};
    }
    return path;
}

std::string StartAddress(const PrintProvider& provider) {
    return provider.isTestPage ? FileUrl(provider.startPage) : provider.startPage;
}

bool IsPrintPageAddress(std::string_view address, const std::string& testPagePath) {
    if (IsWebAddress(address)) {
        return true;
    }
    const std::string path = FileUrlPath(address);
    if (path.empty()) {
        return false;
    }
    // Both sides are canonicalised, so an address spelled with '..' or through a symlink still
    // matches, while a missing file never does.
    const std::string testPage = Canonical(testPagePath);
    return !testPage.empty() && Canonical(path) == testPage;
}

std::string PrintTestPagePath(const std::string& resourceDirectory) {
    return platform::JoinPath(resourceDirectory, kPrintTestPage);
}

std::vector<PrintProvider> ParsePrintProviders(std::string_view text,
                                               const std::string& resourceDirectory) {
    std::vector<PrintProvider> providers;
    CXmlDocument document(text);
    // Without a printproviders element the result is empty; each loop pass reads the attributes of
    // the next provider child.
    if (!document.FindElement("printproviders")) {
        return providers;
    }
    while (document.FindChildElement("provider")) {
        PrintProvider provider;
        provider.name = document.GetChildAttribute("name");
        const std::string start = document.GetChildAttribute("start");
        provider.startPage = ResolveStartPage(start, resourceDirectory, provider.isTestPage);
        // A dropped entry is reported on stderr with its name and raw start, and parsing goes on
        // with the next one.
        if (provider.name.empty() || provider.startPage.empty()) {
            std::fprintf(stderr, "printproviders: entry \"%s\" left out: \"%s\" is no start page\n",
                         provider.name.c_str(), start.c_str());
            continue;
        }
        providers.push_back(std::move(provider));
    }
    return providers;
}

std::vector<PrintProvider> LoadPrintProviders(const std::string& configDirectory,
                                              const std::string& resourceDirectory) {
    // A user's list that offers nothing (unreadable, broken) does not hide
    // the installation's.
    for (const std::string& folder : {configDirectory, resourceDirectory}) {
        std::string text;
        // An empty folder name or an unreadable file moves on to the next folder; ReadText caps
        // the read at kMaxListBytes.
        if (folder.empty() || !ReadText(platform::JoinPath(folder, kPrintProvidersFile), text)) {
            continue;
        }
        // The test page is always resolved against the resource folder, even for the user's list,
        // and a list that yields no entries falls through to the next folder.
        std::vector<PrintProvider> providers = ParsePrintProviders(text, resourceDirectory);
        if (!providers.empty()) {
            return providers;
        }
    }
    return {};
}

std::vector<PrintProvider> LoadPrintProviders() {
    return LoadPrintProviders(platform::ConfigDirectory(), platform::ResourceDirectory());
}

} // namespace online
