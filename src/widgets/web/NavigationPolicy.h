#pragma once

// Where an embedded browser may go. Every navigation of a CHtmlCtrl (and,
// when confined, every request a page makes) is judged here: "app:" links
// never navigate but go to the window that hosts the page; files load only
// from the folders the host allowed; web pages load only from the origins
// it allowed, and a link the user clicks to any other web page (or a mail
// address) opens in the desktop's own browser or mail program. Everything
// else is refused. Plain C++ over addresses the Qt side has already taken
// apart, so the rules are tested without a browser; any thread.

#include <string>
#include <vector>

namespace web {

// An address taken apart (by QUrl on the Qt side).
struct Address {
    std::string text;      // the whole address, as handed to the desktop's opener
    std::string scheme;    // lower case: "file", "https", "app", ...
    std::string host;      // lower case, for web addresses
    int port = -1;         // -1: the scheme's default
    std::string localPath; // the file's path, for "file:"
    std::string rest;      // what follows "scheme:" (the name of an "app:" link)
};

enum class NavigationAction {
    Load,           // the page goes there
    AppLink,        // not a navigation: the host acts on the link's name
    OpenExternally, // the desktop's browser or mail program opens it
    Refuse,         // nothing happens
};

struct NavigationDecision {
    NavigationAction action = NavigationAction::Refuse;
    std::string target; // the link's name for AppLink, the address for OpenExternally

    friend bool operator==(const NavigationDecision&, const NavigationDecision&) = default;
};

class NavigationPolicy {
public:
    // Files at or below this folder load inside (symbolic links are
    // followed before judging, so a link cannot lead out of it).
    void AllowLocalFolder(const std::string& folder);
    // This one file loads inside (after its symbolic links are followed),
    // whatever its query or fragment.
    void AllowLocalFile(const std::string& path);
    // Web pages of this origin load inside: scheme, host and port as in
    // "https://prints.example.com" or "http://127.0.0.1:8080".
    void AllowOrigin(const std::string& origin);
    // Every http and https page loads inside, as for a site that is itself
    // the content (a print company's pages, which may span its hosts).
    void AllowAnyWebOrigin() { m_anyWebOrigin = true; }
    // Whether the pages' own requests (pictures, style sheets, scripts,
    // frames) are held to the same places as navigations. On by default: a
    // page of ours reaches nothing outside the allowed folders. A host that
    // shows outside pages with content from elsewhere turns it off.
    void SetConfineRequests(bool confine) { m_confineRequests = confine; }

    // A navigation of the page or one of its frames. `userClick`: the
    // user followed a link (only then does a web address leave for the
    // desktop's browser; a page cannot send the user away by itself).
    NavigationDecision Decide(const Address& address, bool userClick) const;
    // A request the page makes while loading (frames, pictures, scripts).
    bool MayRequest(const Address& address) const;

    bool IsAllowedFile(const std::string& path) const;
    bool IsAllowedOrigin(const Address& address) const;

private:
    std::vector<std::string> m_folders; // canonical, ending in '/'
    std::vector<std::string> m_files;   // canonical
    bool m_anyWebOrigin = false;
    std::vector<std::string> m_origins; // "scheme://host:port", lower case
    bool m_confineRequests = true;
};

// "scheme://host:port" with the scheme's default port filled in; "" for
// addresses that have no origin.
std::string OriginOf(const Address& address);

} // namespace web
