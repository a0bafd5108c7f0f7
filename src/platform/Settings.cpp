/*
 * Keeps an INI file in memory as a list of sections, each a list of name/value entries, and
 * rereads it whenever the file's stat stamp differs from the one last seen. Every read and write
 * takes the store's mutex and calls ReloadIfChanged before searching the list. Writes go through
 * Store, which edits the list and calls Save. Save rewrites the whole file atomically and
 * remembers the new stamp, so the store's own write causes no reread. Values are escaped onto one
 * line in the file and unescaped on load, and binary values travel as Base64 text.
 */
#include "platform/Settings.h"

#include "platform/Paths.h"
#include "platform/TextCase.h"
#include "platform/WholeFile.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <span>
#include <sstream>
#include <sys/stat.h>

namespace platform {
namespace {

// Values are kept on one line: backslash, line breaks and tabs are escaped.
std::string EscapeValue(std::string_view value) {
    std::string out;
    out.reserve(value.size());
    for (char c : value) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// Reverses EscapeValue: a backslash takes the next byte, with n, r and t mapped to their control
// characters and any other byte kept as it is. A backslash that ends the text is kept literally.
// Example: the bytes a, backslash, t, b become a, tab, b.
std::string UnescapeValue(std::string_view value) {
    std::string out;
    out.reserve(value.size());
    for (size_t i = 0; i < value.size(); ++i) {
        char c = value[i];
        if (c != '\\' || i + 1 == value.size()) {
            out += c;
            continue;
        }
        char next = value[++i];
        switch (next) {
        case 'n':
            out += '\n';
            break;
        case 'r':
            out += '\r';
            break;
        case 't':
            out += '\t';
            break;
        default:
            out += next;
        }
    }
    return out;
}

// Identifies one version of the file by inode, size and modification time to the nanosecond. The
// atomic write in Save puts a new inode in place, so a replacement shows even when size and time
// match. The result is empty when stat fails, as for a missing file.
std::string FileStamp(const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) {
        return {};
    }
    return std::to_string(st.st_ino) + ":" + std::to_string(st.st_size) + ":" +
           std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec);
}

// Strips whatever isspace counts as whitespace from both ends; the cast keeps bytes above 127 from
// reaching isspace as negative values.
std::string Trim(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) {
        ++b;
    }
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) {
        --e;
    }
    return std::string(s.substr(b, e - b));
}

constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

} // namespace

SettingsStore::SettingsStore(std::string path) : m_path(std::move(path)) {}

// An empty stamp never counts as unchanged, so while the file is missing, each call rebuilds the
// list as one empty general section.
void SettingsStore::ReloadIfChanged() const {
    std::string stamp = FileStamp(m_path);
    if (stamp == m_stamp && !stamp.empty()) {
        return;
    }
    m_stamp = stamp;
    // The general section always comes first, so lines before any header land in it, and Save
    // writes them without a header.
    m_sections.clear();
    m_sections.push_back(Section{});
    std::ifstream in(m_path);
    std::string line;
    while (std::getline(in, line)) {
        // The value is taken from the untrimmed line, so without this step a file with CRLF line
        // ends would leave a carriage return at the end of every value.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        std::string trimmed = Trim(line);
        if (trimmed.empty() || trimmed[0] == ';' || trimmed[0] == '#') {
            continue;
        }
        // A repeated header makes a second section of the same name rather than joining the first.
        if (trimmed.front() == '[' && trimmed.back() == ']') {
            m_sections.push_back(Section{trimmed.substr(1, trimmed.size() - 2), {}});
            continue;
        }
        // The name is trimmed, but the value is everything after the first equals sign, changed
        // only by unescaping: in name = x the value is a space followed by x.
        size_t eq = line.find('=');
        if (eq == std::string::npos) {
            continue;
        }
        m_sections.back().entries.push_back(
            Entry{Trim(std::string_view(line).substr(0, eq)),
                  UnescapeValue(std::string_view(line).substr(eq + 1))});
    }
}

// Searches in file order with names compared regardless of case, and returns the first match. When
// a section name repeats, later sections are searched after earlier ones come up empty.
std::optional<std::string> SettingsStore::Lookup(std::string_view section,
                                                 std::string_view name) const {
    std::lock_guard lock(m_mutex);
    ReloadIfChanged();
    for (const Section& s : m_sections) {
        if (!EqualsIgnoringCase(s.name, section)) {
            continue;
        }
        for (const Entry& e : s.entries) {
            if (EqualsIgnoringCase(e.name, name)) {
                return e.value;
            }
        }
    }
    return std::nullopt;
}

// A null value removes the entry. Only the first section with a matching name is edited, and a new
// section or entry goes at the end. Every path except removing from a section that does not exist
// rewrites the file, even when no entry was found. The result is Save's.
bool SettingsStore::Store(std::string_view section, std::string_view name,
                          std::optional<std::string> value) {
    std::lock_guard lock(m_mutex);
    ReloadIfChanged();
    auto sit = std::find_if(m_sections.begin(), m_sections.end(),
                            [&](const Section& s) { return EqualsIgnoringCase(s.name, section); });
    if (sit == m_sections.end()) {
        if (!value) {
            return true;
        }
        m_sections.push_back(Section{std::string(section), {}});
        sit = std::prev(m_sections.end());
    }
    auto eit = std::find_if(sit->entries.begin(), sit->entries.end(),
                            [&](const Entry& e) { return EqualsIgnoringCase(e.name, name); });
    if (!value) {
        if (eit != sit->entries.end()) {
            sit->entries.erase(eit);
        }
    } else if (eit == sit->entries.end()) {
        sit->entries.push_back(Entry{std::string(name), std::move(*value)});
    } else {
        eit->value = std::move(*value);
    }
    return Save();
}

bool SettingsStore::Save() const {
    // Creates the folder above the file first. A path with no slash, or whose only slash leads,
    // has no folder to create.
    size_t slash = m_path.rfind('/');
    if (slash != std::string::npos && slash > 0) {
        CreateDirectories(m_path.substr(0, slash));
    }
    std::ostringstream out;
    for (const Section& s : m_sections) {
        // Sections without entries are dropped, so removing a section's last entry also removes
        // its header.
        if (s.entries.empty()) {
            continue;
        }
        if (!s.name.empty()) {
            out << '[' << s.name << "]\n";
        }
        for (const Entry& e : s.entries) {
            out << e.name << '=' << EscapeValue(e.value) << '\n';
        }
        out << '\n';
    }
    const std::string text = out.str();
    const std::span bytes(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    // The file may hold a remembered password (when no keyring runs):
    // readable by its owner only, before anything is written into it.
    const auto fill = [bytes](int fd) {
        return ::fchmod(fd, S_IRUSR | S_IWUSR) == 0 && WriteAll(fd, bytes);
    };
    if (!WriteFileAtomically(m_path, Durability::Unsynced, Existing::Replace, fill)) {
        return false;
    }
    // Remembering the stamp of the file just written keeps the next call from rereading it.
    m_stamp = FileStamp(m_path);
    return true;
}

// A missing value gives the default, but a present value without leading digits gives 0, not the
// default.
int SettingsStore::GetInt(std::string_view section, std::string_view name, int defaultValue) const {
    std::optional<std::string> text = Lookup(section, name);
    if (!text) {
        return defaultValue;
    }
    // Like the profile reader it stands in for: leading digits, 0 when there are none.
    return static_cast<int>(std::strtol(text->c_str(), nullptr, 10));
}

std::string SettingsStore::GetString(std::string_view section, std::string_view name,
                                     std::string_view defaultValue) const {
    std::optional<std::string> text = Lookup(section, name);
    return text ? *text : std::string(defaultValue);
}

// Null both when the value is missing and when its text is not valid Base64.
std::optional<std::vector<std::uint8_t>> SettingsStore::GetBinary(std::string_view section,
                                                                  std::string_view name) const {
    std::optional<std::string> text = Lookup(section, name);
    if (!text) {
        return std::nullopt;
    }
    return DecodeBase64(*text);
}

bool SettingsStore::WriteInt(std::string_view section, std::string_view name, int value) {
    return Store(section, name, std::to_string(value));
}

bool SettingsStore::WriteString(std::string_view section, std::string_view name,
                                std::string_view value) {
    return Store(section, name, std::string(value));
}

bool SettingsStore::WriteBinary(std::string_view section, std::string_view name,
                                const std::vector<std::uint8_t>& value) {
    return Store(section, name, EncodeBase64(value));
}

bool SettingsStore::Remove(std::string_view section, std::string_view name) {
    return Store(section, name, std::nullopt);
}

namespace {

// One store per file for the life of the process; the file follows the
// environment, so a test that points XDG_CONFIG_HOME elsewhere gets a new store.
SettingsStore& StoreFor(const std::string& path) {
    // This mutex guards only which store belongs to a path; each store has its own mutex for its
    // contents. Stores are never erased, so the returned references stay valid for the life of the
    // process.
    static std::mutex mutex; // guards stores
    static std::map<std::string, std::unique_ptr<SettingsStore>> stores;
    std::lock_guard lock(mutex);
    auto& slot = stores[path];
    if (!slot) {
        slot = std::make_unique<SettingsStore>(path);
    }
    return *slot;
}

} // namespace

// ConfigDirectory is asked on every call, so a changed configuration folder reaches a different
// store.
SettingsStore& AppSettings() {
    return StoreFor(JoinPath(ConfigDirectory(), "Orvanta.conf"));
}

SettingsStore& ProfileSettings() {
    return StoreFor(JoinPath(ConfigDirectory(), ExecutableBaseName() + ".INI"));
}

// Each 3 bytes become 4 characters, with = filling the places a short final group lacks; the
// reserve is that rounded-up size. Example: the bytes of Ma make n 0x4D6100, which gives TWE=.
std::string EncodeBase64(const std::vector<std::uint8_t>& bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (size_t i = 0; i < bytes.size(); i += 3) {
        unsigned n = bytes[i] << 16;
        if (i + 1 < bytes.size()) {
            n |= bytes[i + 1] << 8;
        }
        if (i + 2 < bytes.size()) {
            n |= bytes[i + 2];
        }
        out += kBase64[(n >> 18) & 63];
        out += kBase64[(n >> 12) & 63];
        out += i + 1 < bytes.size() ? kBase64[(n >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? kBase64[n & 63] : '=';
    }
    return out;
}

// Decoding stops at the first =. Each character adds 6 bits, and a byte is emitted once 8 are
// waiting; fewer than 8 bits left at the end are dropped. Example: in TWE, W completes 0x4D and E
// completes 0x61, with 2 bits left over.
std::optional<std::vector<std::uint8_t>> DecodeBase64(std::string_view text) {
    std::vector<std::uint8_t> out;
    unsigned buffer = 0;
    int bits = 0;
    for (char c : text) {
        if (c == '=') {
            break;
        }
        // strchr also matches the terminating NUL of kBase64, so without the extra check a NUL
        // byte would be taken as index 64.
        const char* p = std::strchr(kBase64, c);
        if (p == nullptr || c == '\0') {
            return std::nullopt;
        }
        buffer = (buffer << 6) | static_cast<unsigned>(p - kBase64);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<std::uint8_t>((buffer >> bits) & 0xFF));
        }
    }
    return out;
}

} // namespace platform
