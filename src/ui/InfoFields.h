#pragma once

// The info bar's fields apart from its window: the 29 fields with their
// labels and edit limits, the text each shows for one photo and for several
// ("Multiple Values" where they differ), the file-size text, and the rules
// that keep every value on one line. Plain C++ over file objects;
// user-interface thread (the keyword names come from the registry).

#include "files/objects/FileObject.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace ui {

inline constexpr int kInfoFieldCount = 29;

enum InfoFieldIndex : int {
    kFieldFileName,
    kFieldTags,
    kFieldTitle,
    kFieldDescription,
    kFieldComments,
    kFieldRating,
    kFieldArtist,
    kFieldCopyright,
    kFieldWidth,
    kFieldHeight,
    kFieldFileSize,
    kFieldEquipMake,
    kFieldEquipModel,
    kFieldOrientation,
    kFieldDateTaken,
    kFieldExposureTime,
    kFieldFNumber,
    kFieldExposureProgram,
    kFieldIso,
    kFieldShutterSpeed,
    kFieldAperture,
    kFieldBrightness,
    kFieldExposureBias,
    kFieldMaxAperture,
    kFieldMeteringMode,
    kFieldLightSource,
    kFieldFlash,
    kFieldFocalLength,
    kFieldMakerNotes,
};

// Fields up to Copyright can be edited (and always take their row); from
// Width on they are only shown, and an empty one takes no row.
inline constexpr int kLastEditableField = kFieldCopyright;

// The longest tag, in characters; a longer one is cut to this.
inline constexpr std::size_t kMaxTagLength = 32;

struct InfoFieldSpec {
    const char* label;
    bool typed;        // edited by typing (the rating is set by clicking a star)
    std::size_t limit; // in characters; 0: none
};

// The field's label, kind and limit; `field` is 0 .. kInfoFieldCount - 1.
const InfoFieldSpec& FieldSpec(int field);

using InfoValues = std::array<std::string, kInfoFieldCount>;

// The value one object shows in a field, as the catalogue holds it (the
// rating field shows stars, not text: empty). Width and height are decimal
// numbers, empty while unknown; the maker note reads as MakerNoteText.
std::string FieldValue(const CFileObject& object, int field);

// The metadata text behind a field, or null for the fields shown from
// something else (file name, tags, rating, pixel sizes, file size, maker note).
const std::string* FieldText(const CFileObject& object, int field);
std::string* FieldText(CFileObject& object, int field);

// The text of a field over several objects: the first value, or "Multiple
// Values" when any other differs from it ignoring letter case.
std::string MergeValues(const std::vector<std::string>& values);
// The same over `count` values made one by one, stopping at the first that
// differs (a large selection of differing names costs two values).
std::string MergeValues(std::size_t count, const std::function<std::string(std::size_t)>& valueAt);
// The common rating, or -1 (no stars) when they differ or there is none.
int MergeRatings(const std::vector<int>& ratings);

// A file size the way file managers have long shown it: below 1024 the
// number and "bytes"; above, three significant digits, truncated, with KB,
// MB, GB (and on, for sizes no photo reaches): 1340 bytes read "1.30 KB".
std::string FormatByteSize(std::uint64_t bytes);

// Every value is one line: control characters (C0, DEL and C1) become spaces.
std::string OneLine(std::string_view text);

// A maker note is the camera maker's binary block; shown as the name it
// usually starts with and its size ("Nikon (116 bytes)"), or only the size.
std::string MakerNoteText(std::string_view note);

// Characters are code points of UTF-8 text; a byte that is no valid
// sequence counts as one character.
std::size_t CharacterCount(std::string_view text);
std::string FirstCharacters(std::string_view text, std::size_t count);

// The extension: the text after the last dot, empty without a dot.
std::string_view Extension(std::string_view fileName);

} // namespace ui
