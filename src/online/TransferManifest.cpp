/*
 * Builds an XML transfer manifest that lists image files with each file's size and pixel
 * dimensions, and checks and reads a manifest sent back. Build writes one file element per
 * readable image and numbers the ids in the order the paths are recorded in m_photos. Put accepts
 * a returned text only if every file element's id indexes m_photos and its source matches that
 * path. Files and ResultPage parse the stored text again on each call into a tree of Node values,
 * so they see whatever Build or Put stored last. Parsing refuses texts over kMaxTextBytes or
 * deeper than kMaxDepth before any tree is built.
 */
#include "online/TransferManifest.h"

#include "online/XmlDocument.h"
#include "online/XmlText.h"
#include "platform/TextCase.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <system_error>

namespace online {
namespace {

// The source name the trace gives for the manifest's calls.
constexpr const char* kTraceSource = "OnlinePrintWizard";
// These two codes have texts in CodeText; any other nonzero code is reported as unknown. Traced
// treats only zero as success.
constexpr std::uint32_t kInvalidArgument = 0x80070057;
constexpr std::uint32_t kFailed = 0x80004005;

const char* CodeText(std::uint32_t code) {
    switch (code) {
    case kInvalidArgument:
        return "The parameter is incorrect.";
    case kFailed:
        return "Unspecified error";
    default:
        return "Unknown error";
    }
}

// Writes the trace of a failed call and tells whether the call went through.
bool Traced(std::uint32_t code, int line, const char* call) {
    // A zero code is not traced.
    if (code == 0) {
        return true;
    }
    const std::string trace = FormatFailedCall(kTraceSource, line, call, code);
    std::fputs(trace.c_str(), stderr);
    return false;
}

// The call expression is evaluated once, and its source text and line go into the trace, so the
// message names the expression that failed.
#define HRCALL(call) Traced((call), __LINE__, #call)

// Turns a boolean outcome into the code Traced expects.
std::uint32_t Succeeded(bool ok) {
    return ok ? 0 : kFailed;
}

// The attributes of a file element, in the order the manifest gives them.
struct FileAttributes {
    std::string id, source, extension, contentType, destination, size;
};

std::uint32_t CheckValues(const FileAttributes& a) {
    // Stops at the first value that IsXmlAttributeText rejects.
    for (const std::string* value :
         {&a.id, &a.source, &a.extension, &a.contentType, &a.destination, &a.size}) {
        if (!IsXmlAttributeText(*value)) {
            return kInvalidArgument;
        }
    }
    return 0;
}

// With the file element as the document's child position.
std::uint32_t SetFileAttributes(CXmlDocument& doc, const FileAttributes& a) {
    // The chain stops at the first attribute that fails, so the later attributes stay unset.
    const bool ok = doc.SetChildAttribute("id", a.id) &&
                    doc.SetChildAttribute("source", a.source) &&
                    doc.SetChildAttribute("extension", a.extension) &&
                    doc.SetChildAttribute("contenttype", a.contentType) &&
                    doc.SetChildAttribute("destination", a.destination) &&
                    doc.SetChildAttribute("size", a.size);
    return Succeeded(ok);
}

// With the file element as the document's current element.
std::uint32_t AppendMetadata(CXmlDocument& doc, std::int64_t width, std::int64_t height) {
    // An early return here never entered the metadata element, so there is nothing to leave.
    if (!doc.AppendChildElement("metadata") || !doc.EnterElement()) {
        return kFailed;
    }
    // Negative dimensions are written as 0; for example, a width of -1 gives "0".
    const bool ok =
        doc.AppendChildElement("imageproperty", std::to_string(std::max<std::int64_t>(width, 0))) &&
        doc.SetChildAttribute("id", "cx") &&
        doc.AppendChildElement("imageproperty",
                               std::to_string(std::max<std::int64_t>(height, 0))) &&
        doc.SetChildAttribute("id", "cy");
    // Runs even when an append failed, so the caller stays positioned at the file element.
    doc.LeaveElement();
    return Succeeded(ok);
}

// An element of a document read back, with the attributes the upload and
// the checks look at.
struct Node {
    std::string name;
    std::string id, source, href, fieldName, filename;
    std::string text;
    std::vector<Node> children;
};

void ReadAttributes(const CXmlDocument& doc, Node& node, bool child) {
    // The child flag chooses between the child position and the current element.
    auto get = [&](const char* name) {
        return child ? doc.GetChildAttribute(name) : doc.GetAttribute(name);
    };
    node.id = get("id");
    node.source = get("source");
    node.href = get("href");
    node.fieldName = get("name");
    node.filename = get("filename");
}

// The children of the current element (depth is bounded by the caller).
void ReadChildren(CXmlDocument& doc, Node& parent) {
    // The recursion depth is limited by the Depth check in ReadManifest, which runs before this.
    while (doc.FindChildElement()) {
        Node node;
        node.name = doc.GetChildTagName();
        ReadAttributes(doc, node, true);
        node.text = doc.GetChildElementText();
        if (doc.EnterElement()) {
            ReadChildren(doc, node);
            doc.LeaveElement();
        }
        parent.children.push_back(std::move(node));
    }
}

std::uint32_t Depth(const CXmlDocument& doc) {
    // Gives 0 for a document with no indexed elements.
    std::uint32_t deepest = 0;
    for (const CXmlDocument::ElementView& element : doc.IndexSnapshot()) {
        deepest = std::max(deepest, element.depth);
    }
    return deepest;
}

// The document element of a manifest text, or nothing when the text is no manifest.
std::optional<Node> ReadManifest(std::string_view text) {
    // The size is checked before any parsing.
    if (text.size() > CTransferManifest::kMaxTextBytes) {
        return std::nullopt;
    }
    CXmlDocument doc(text);
    // The checks go in order: well-formed, within depth, then the document element must be named
    // transfermanifest.
    if (!doc.IsWellFormedDocument() || Depth(doc) > CTransferManifest::kMaxDepth ||
        !doc.FindElement() || doc.GetTagName() != "transfermanifest") {
        return std::nullopt;
    }
    Node root;
    root.name = doc.GetTagName();
    ReadAttributes(doc, root, false);
    ReadChildren(doc, root);
    return root;
}

void Visit(const Node& node, const std::function<void(const Node&)>& visit) {
    // Pre-order: the node itself comes before its children, in document order.
    visit(node);
    for (const Node& child : node.children) {
        Visit(child, visit);
    }
}

// A file element's id as an index, -1 unless it is plain decimal digits.
int ParseId(const std::string& text) {
    // Nine digits at most keeps stoi within int. For example, "12" and "0012" give 12, while "",
    // "-1" and "1a" give -1.
    if (text.empty() || text.size() > 9 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return -1;
    }
    return std::stoi(text);
}

ManifestFile FileOf(const Node& node) {
    ManifestFile file;
    file.id = ParseId(node.id);
    file.source = node.source;
    // Only the first child named post, matched without regard to case, is used. Without one,
    // hasPost stays false and only the id and source are filled.
    const auto post = std::find_if(node.children.begin(), node.children.end(), [](const Node& c) {
        return platform::EqualsIgnoringCase(c.name, "post");
    });
    if (post == node.children.end()) {
        return file;
    }
    file.hasPost = true;
    file.href = post->href;
    file.name = post->fieldName;
    file.filename = post->filename;
    for (const Node& field : post->children) {
        // Fields without a name attribute are dropped.
        if (!field.fieldName.empty()) {
            file.fields.push_back({field.fieldName, field.text});
        }
    }
    return file;
}

} // namespace

std::string FormatFailedCall(const char* source, int line, const char* call, std::uint32_t code) {
    const char* text = CodeText(code);
    // The first call only measures. The buffer gets one extra byte for the terminator, which
    // resize then trims.
    const int size = std::snprintf(nullptr, 0, "%s:%d  HRCALL Failed: %s\n  0x%.8x = %s\n", source,
                                   line, call, code, text);
    std::string out(static_cast<std::size_t>(size) + 1, '\0');
    std::snprintf(out.data(), out.size(), "%s:%d  HRCALL Failed: %s\n  0x%.8x = %s\n", source, line,
                  call, code, text);
    out.resize(static_cast<std::size_t>(size));
    return out;
}

std::string ManifestExtension(const std::string& path) {
    // Only the file name is searched, so a dot in a directory name is ignored. For example,
    // "a.b/photo.tar.JPG" gives ".JPG", and a name without a dot gives "".
    const std::string name = std::filesystem::path(path).filename().string();
    const std::size_t dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : name.substr(dot);
}

std::string ManifestContentType(const std::string& extension) {
    // Drops the dot and keeps the case, so ".JPG" gives "image/JPG".
    return extension.empty() ? std::string() : "image/" + extension.substr(1);
}

bool CTransferManifest::Build(const std::vector<ManifestPhoto>& photos) {
    // Clearing first means a failure in the skeleton leaves no text and no photos.
    Clear();
    CXmlDocument doc("<transfermanifest></transfermanifest>");
    if (!HRCALL(Succeeded(doc.FindElement("transfermanifest"))) ||
        !HRCALL(Succeeded(doc.AppendChildElement("filelist"))) ||
        !HRCALL(Succeeded(doc.EnterElement()))) {
        return false;
    }
    for (const ManifestPhoto& photo : photos) {
        // Non-images take no id.
        if (!photo.isImage) {
            continue;
        }
        std::error_code error;
        const std::uintmax_t size = std::filesystem::file_size(photo.path, error);
        // An unreadable size leaves the photo out, with a message, and uses no id.
        if (error) {
            std::fprintf(stderr, "transfermanifest: %s left out: %s\n", photo.path.c_str(),
                         error.message().c_str());
            continue;
        }
        FileAttributes a;
        // The id is the number of photos already listed, so ids run 0, 1, 2 in the same order as
        // m_photos, which Put relies on.
        a.id = std::to_string(m_photos.size());
        a.source = photo.path;
        a.extension = ManifestExtension(photo.path);
        a.contentType = ManifestContentType(a.extension);
        a.destination = std::filesystem::path(photo.path).filename().string();
        a.size = std::to_string(size);
        if (!HRCALL(CheckValues(a)) || !HRCALL(Succeeded(doc.AppendChildElement("file"))) ||
            !HRCALL(SetFileAttributes(doc, a)) || !HRCALL(Succeeded(doc.EnterElement()))) {
            // A file that fails here is left out and takes no id.
            continue;
        }
        // A metadata failure is traced, but the photo stays listed.
        HRCALL(AppendMetadata(doc, photo.width, photo.height));
        doc.LeaveElement();
        m_photos.push_back(photo.path);
    }
    m_text = doc.GetDocumentText();
    return true;
}

void CTransferManifest::Clear() {
    m_text.clear();
    m_photos.clear();
}

// A rejected text leaves the previously stored text unchanged.
ManifestPutResult CTransferManifest::Put(std::string_view text) {
    const std::optional<Node> root = ReadManifest(text);
    if (!root) {
        return ManifestPutResult::NotAManifest;
    }
    bool foreign = false;
    Visit(*root, [&](const Node& node) {
        if (node.name != "file") {
            return;
        }
        const int id = ParseId(node.id);
        // The short-circuit keeps m_photos from being indexed out of range. One mismatch rejects
        // the whole text, but a manifest with no file elements is accepted.
        foreign = foreign || id < 0 || id >= static_cast<int>(m_photos.size()) ||
                  m_photos[static_cast<std::size_t>(id)] != node.source;
    });
    if (foreign) {
        return ManifestPutResult::ForeignFile;
    }
    m_text.assign(text);
    return ManifestPutResult::Accepted;
}

// Gives an empty list when nothing is stored or the stored text is not a manifest.
std::vector<ManifestFile> CTransferManifest::Files() const {
    std::vector<ManifestFile> files;
    const std::optional<Node> root = ReadManifest(m_text);
    if (!root) {
        return files;
    }
    Visit(*root, [&](const Node& node) {
        if (node.name == "file") {
            files.push_back(FileOf(node));
        }
    });
    return files;
}

std::optional<std::string> CTransferManifest::ResultPage(std::string_view name) const {
    const std::optional<Node> root = ReadManifest(m_text);
    if (!root) {
        return std::nullopt;
    }
    int count = 0;
    std::string href;
    Visit(*root, [&](const Node& node) {
        if (node.name == name) {
            ++count;
            href = node.href;
        }
    });
    // Exactly one element with that name, the root included, and a non-empty href are required;
    // two matches give nothing.
    if (count != 1 || href.empty()) {
        return std::nullopt;
    }
    return href;
}

} // namespace online
