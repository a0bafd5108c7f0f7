#pragma once

// The printing companies the print ordering wizard offers: a list the
// installation ships (printproviders.xml among the program's resources),
// which a packager may replace and a user may override with a file of the
// same name in the configuration folder. Each entry has a display name and
// the company's ordering start page: an http or https address, or the
// program's own local test page (printorder/testpage.html, named relative
// to the resources). Any thread.
//
//     <printproviders>
//         <provider name="..." start="https://prints.example/order/"/>
//     </printproviders>

#include <string>
#include <string_view>
#include <vector>

namespace online {

struct PrintProvider {
    std::string name;
    std::string startPage;   // a web address, or the test page's full path
    bool isTestPage = false; // startPage is the local test page
};

inline constexpr const char* kPrintProvidersFile = "printproviders.xml";
inline constexpr const char* kPrintTestPage = "printorder/testpage.html";

// The shipped test page below a resource folder (ending in '/').
std::string PrintTestPagePath(const std::string& resourceDirectory);

// The start page as an address for the browser: a web address as it is,
// the test page as a file: URL.
std::string StartAddress(const PrintProvider& provider);

// Whether the wizard may show an address a page handed it: a web address,
// or a file: URL of the test page (with any query or fragment).
bool IsPrintPageAddress(std::string_view address, const std::string& testPagePath);

// A local path as a file: URL, and back ("" when it is not one).
std::string FileUrl(const std::string& path);
std::string FileUrlPath(std::string_view url);

// The entries of a list's text, in order. An entry without a name, or whose
// start page is neither a web address nor the test page, is left out (a
// list may only send the wizard to the web or to the page we ship).
std::vector<PrintProvider> ParsePrintProviders(std::string_view text,
                                               const std::string& resourceDirectory);

// The user's list when there is one, else the installation's; empty when
// neither can be read.
std::vector<PrintProvider> LoadPrintProviders();
std::vector<PrintProvider> LoadPrintProviders(const std::string& configDirectory,
                                              const std::string& resourceDirectory);

} // namespace online
