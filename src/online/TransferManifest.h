#pragma once

// CTransferManifest: the "transfermanifest" document of print ordering. The
// wizard builds it from the selected photos; the print company's pages read
// it, add to each file element where it goes (a post element with the
// upload address, the form field name and the file name, and extra form
// fields as its children) and name the pages to show afterwards
// (successpage, cancelledpage, failurepage); the upload reads it back.
//
//     <transfermanifest>
//       <filelist>
//         <file id="0" source="/photos/a.jpg" extension=".jpg" contenttype="image/jpg"
//               destination="a.jpg" size="123456">
//           <metadata>
//             <imageproperty id="cx">4000</imageproperty>
//             <imageproperty id="cy">3000</imageproperty>
//           </metadata>
//         </file>
//       </filelist>
//     </transfermanifest>
//
// The pages are outside content: a document they hand back replaces this
// one only when every file element in it is one of the photos the manifest
// was built for (same id, same source), so a page can drop photos and
// describe where they go, but never name another file. User-interface
// thread; the upload works on a copy of Files().

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace online {

// A selected file as the manifest takes it.
struct ManifestPhoto {
    std::string path;
    bool isImage = false;
    // Pixels; -1 when not known (written as 0).
    std::int64_t width = -1;
    std::int64_t height = -1;
};

struct PostField {
    std::string name;
    std::string value;
    friend bool operator==(const PostField&, const PostField&) = default;
};

// A file element as the upload reads it.
struct ManifestFile {
    int id = -1; // the photo's place in Photos()
    std::string source;
    bool hasPost = false;
    std::string href;     // where the file goes
    std::string name;     // the form field of the file
    std::string filename; // sent in a form field of its own
    std::vector<PostField> fields;
};

enum class ManifestPutResult {
    Accepted,
    NotAManifest, // not well-formed, too large or deep, or not a transfermanifest
    ForeignFile,  // a file element that is not one of the manifest's photos
};

class CTransferManifest {
public:
    static constexpr std::size_t kMaxTextBytes = 8u << 20;
    static constexpr std::uint32_t kMaxDepth = 32;

    // A fresh manifest of the image files among the photos (ids count the
    // files taken). A file whose path an XML attribute cannot hold, or that
    // cannot be read, is left out; a failed call is traced. False when the
    // document could not be made.
    bool Build(const std::vector<ManifestPhoto>& photos);
    // Drops the manifest (the wizard then has none to hand out).
    void Clear();

    bool HasRoot() const { return !m_text.empty(); }
    const std::string& Text() const { return m_text; }
    // The paths of the files in the manifest, by id.
    const std::vector<std::string>& Photos() const { return m_photos; }

    // A page's version of the document.
    ManifestPutResult Put(std::string_view text);

    // Every file element, in document order, wherever it stands.
    std::vector<ManifestFile> Files() const;
    // The href of the one element with this name; nothing when there is
    // none, more than one, or its href is empty.
    std::optional<std::string> ResultPage(std::string_view name) const;

private:
    std::string m_text;
    std::vector<std::string> m_photos;
};

// The failed-call trace: "%s:%d  HRCALL Failed: %s\n  0x%.8x = %s\n" with
// the source name, line, call, code and the code's text.
std::string FormatFailedCall(const char* source, int line, const char* call, std::uint32_t code);

// What a file element of a photo says about it: its extension (from the
// last "." of the file name on, empty without one) and content type
// ("image/" and the extension without its dot, empty without one).
std::string ManifestExtension(const std::string& path);
std::string ManifestContentType(const std::string& extension);

} // namespace online
