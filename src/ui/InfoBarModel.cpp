/*
 * Holds the selection handed in and the images among it that are shown and edited, and writes
 * text, tag, rating and rename edits to those objects and to the catalogue. SetSelection copies
 * the table and rebuilds m_shown through Reselect, and the Shown methods merge values across
 * m_shown for the bar. Text, tag and rating edits return Unchanged when every shown object already
 * holds the value. Otherwise they go through SaveEach, which saves object by object and puts an
 * object back when its catalogue save fails. Renames take their own path, and the Outcome tells
 * the bar whether to reopen the editor.
 */
#include "ui/InfoBarModel.h"

#include "catalogue/Catalog.h"
#include "files/objects/FileObjectRegistry.h"
#include "files/operations/FileOperations.h"
#include "platform/MessageBox.h"
#include "platform/Paths.h"
#include "platform/TextCase.h"
#include "platform/ThreadChecks.h"
#include "ui/Strings.h"
#include "ui/TagList.h"

#include <cstdio>

namespace ui {
namespace {

// What an edit may change, kept to be put back when its save fails.
struct Before {
    explicit Before(const CFileObject& o)
        : record(o), timescanned(o.timescanned), metaModified(o.metaModified),
          fileModified(o.fileModified) {}
    AssetRecord record;
    DateTime timescanned;
    bool metaModified;
    bool fileModified;
};

// Restores the fields an edit in SaveEach may change, plus the flags SaveEach sets. The file name,
// which CommitFileName changes, is not restored here.
void PutBack(CFileObject& object, const Before& before) {
    object.title = before.record.title;
    object.description = before.record.description;
    object.usercomment = before.record.usercomment;
    object.artist = before.record.artist;
    object.copyright = before.record.copyright;
    object.rating = before.record.rating;
    object.keywordIds = before.record.keywordIds;
    object.timescanned = before.timescanned;
    object.metaModified = before.metaModified;
    object.fileModified = before.fileModified;
}

std::string Format(const char* format, const std::string& a, const std::string& b = {}) {
    // Measures first with a null buffer, then writes into a string of that length; size + 1 leaves
    // room for the terminator snprintf writes. A negative result gives an empty string, and a
    // format with a single %s ignores `b`.
    const int size = std::snprintf(nullptr, 0, format, a.c_str(), b.c_str());
    std::string text(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
    std::snprintf(text.data(), text.size() + 1, format, a.c_str(), b.c_str());
    return text;
}

void Warn(const std::string& text) {
    platform::ShowMessageBox(text, platform::MessageBoxButtons::Ok,
                             platform::MessageBoxIcon::Warning);
}

bool IsUsableFileName(const std::string& name) {
    // Rejects an empty name, ".", ".." and anything with a slash, so the new name stays a single
    // entry in the same folder: "a/b.jpg" is refused.
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

std::string ParentFolder(const std::string& path) {
    // Keeps the trailing slash, so a name can be appended: "/photos/a.jpg" gives "/photos/". A
    // path without a slash gives "".
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

} // namespace

CInfoBarModel::CInfoBarModel(CFileObjectRegistry& registry) : m_registry(registry) {}

void CInfoBarModel::SetSelection(const CFileObjectTable& selection) {
    ORVANTA_ASSERT_UI_THREAD();
    m_selection = selection;
    // The pointer set answers IsSelected for every selected object, whether it is an image or not.
    m_selected.clear();
    for (const CFileObjectPtr& entry : m_selection) {
        m_selected.insert(entry.get());
    }
    Reselect();
}

void CInfoBarModel::Reselect() {
    m_shown.Clear();
    // Appended through the plain table: the shown table must not merge two
    // files that only share a name.
    CFileObjectTable& rows = m_shown;
    for (const CFileObjectPtr& entry : m_selection) {
        if (entry && entry->isimage) {
            rows.Add(entry);
        }
    }
}

bool CInfoBarModel::IsSelected(const CFileObject* object) const {
    return object != nullptr && m_selected.count(object) != 0;
}

std::string CInfoBarModel::ShownValue(int field) const {
    return MergeValues(static_cast<std::size_t>(m_shown.GetCount()), [&](std::size_t i) {
        return FieldValue(*m_shown.begin()[i], field); // no handle copy per value
    });
}

InfoValues CInfoBarModel::ShownValues() const {
    InfoValues values;
    for (int field = 0; field < kInfoFieldCount; ++field) {
        values[field] = ShownValue(field);
    }
    return values;
}

int CInfoBarModel::ShownRating() const {
    std::vector<int> ratings;
    for (const CFileObjectPtr& entry : m_shown) {
        ratings.push_back(entry->rating);
    }
    return MergeRatings(ratings);
}

bool CInfoBarModel::CanEdit(int field) const {
    // A field outside 0..kLastEditableField, one not marked typed, or an empty set cannot be
    // edited. The file name can be edited only when exactly one image is shown.
    if (field < 0 || field > kLastEditableField || !FieldSpec(field).typed || Count() == 0) {
        return false;
    }
    return field != kFieldFileName || Count() == 1;
}

std::string CInfoBarModel::EditText(int field) const {
    std::string shown = ShownValue(field);
    // The placeholder for differing values is never handed to the editor as text: in that case the
    // editor opens empty.
    return shown == kMultipleValuesText ? std::string() : shown;
}

CInfoBarModel::Outcome CInfoBarModel::CommitText(int field, const std::string& typed) {
    ORVANTA_ASSERT_UI_THREAD();
    if (!CanEdit(field)) {
        return Outcome::Unchanged;
    }
    // The fields are one line each; a pasted line break or tab would also
    // travel into every export of the catalogue.
    std::string text = OneLine(typed);
    // A limit of 0 means no limit. Otherwise the text is cut to that many characters after
    // flattening, so removed line breaks do not count against it.
    if (FieldSpec(field).limit != 0) {
        text = FirstCharacters(text, FieldSpec(field).limit);
    }
    if (field == kFieldFileName) {
        return CommitFileName(text);
    }
    if (field == kFieldTags) {
        return CommitTags(text);
    }
    // Compared exactly: a change of letter case is a change the user asked for.
    if (AllHold([&](const CFileObject& o) { return *FieldText(o, field) == text; })) {
        return Outcome::Unchanged;
    }
    return SaveEach([&](CFileObject& o) { *FieldText(o, field) = text; });
}

CInfoBarModel::Outcome CInfoBarModel::SetRating(int stars) {
    ORVANTA_ASSERT_UI_THREAD();
    // Zero stars is a rating the user can set; values below zero or above five are ignored.
    if (Count() == 0 || stars < 0 || stars > 5) {
        return Outcome::Unchanged;
    }
    if (AllHold([&](const CFileObject& o) { return o.rating == stars; })) {
        return Outcome::Unchanged;
    }
    return SaveEach([&](CFileObject& o) { o.rating = stars; });
}

CInfoBarModel::Outcome CInfoBarModel::CommitTags(const std::string& text) {
    const std::vector<TagToken> tokens = ParseTags(text);
    for (const TagToken& token : tokens) {
        if (token.truncated) {
            Warn(kTagTruncatedText);
        }
    }
    const std::vector<std::string> tags = DistinctTags(tokens);
    // Compared in order with the names of the current keyword ids, so the same tags in a different
    // order count as a change.
    if (AllHold([&](const CFileObject& o) { return KeywordNames(o) == tags; })) {
        return Outcome::Unchanged;
    }
    std::vector<std::int32_t> ids;
    for (const std::string& tag : tags) {
        const std::int32_t id = m_registry.KeywordIdForName(tag);
        // Every id is looked up before any object is touched, so a single unknown tag leaves all
        // images unchanged.
        if (id < 0) {
            // Without its keyword row a tag would be linked under no keyword.
            Warn(kTagsNotSavedText);
            return Outcome::Failed;
        }
        ids.push_back(id);
    }
    return SaveEach([&](CFileObject& o) { o.keywordIds = ids; });
}

CInfoBarModel::Outcome CInfoBarModel::CommitFileName(const std::string& name) {
    // CanEdit allows the file name only when a single image is shown, so the first entry is that
    // image.
    const CFileObjectPtr object = m_shown.GetAt(0);
    const std::string oldName = object->GetFileName();
    if (name == oldName) {
        return Outcome::Unchanged;
    }
    if (!IsUsableFileName(name)) {
        Warn(kRenameNameInvalid);
        return Outcome::Failed;
    }
    // Declined rather than Failed, so the bar closes the editor instead of offering the name
    // again.
    if (!ConfirmExtensionChange(oldName, name)) {
        return Outcome::Declined;
    }
    const std::string oldPath = object->GetFullPath();
    if (!platform::PathExists(oldPath)) {
        Warn(Format(kRenameSourceGone, oldName));
        return Outcome::Failed;
    }
    if (platform::PathExists(ParentFolder(oldPath) + name)) {
        Warn(Format(kRenameExists, name));
        return Outcome::Failed;
    }
    if (RenameFile(m_registry, object, name) == 0) {
        Warn(Format(kRenameFailed, oldName, name));
        return Outcome::Failed;
    }
    // The rename saves the object but does not say whether that reached the
    // catalogue; saving again tells (and writes nothing new when it did). A
    // name the catalogue does not know would orphan the photo's tags and
    // ratings at the next listing, so the file goes back to its old name.
    if (object->assetId == -1 || m_registry.Catalog().SaveAsset(object.get())) {
        return Outcome::Saved;
    }
    if (RenameFile(m_registry, object, oldName) == 0) {
        // Still under the new name: the registry writes it when the photo is let go.
        object->metaModified = true;
    }
    Warn(Format(kRenameNotRecorded, oldName));
    return Outcome::Failed;
}

bool CInfoBarModel::ConfirmExtensionChange(const std::string& oldName,
                                           const std::string& newName) const {
    // Extensions are compared ignoring case, so renaming "a.JPG" to "b.jpg" asks nothing. A
    // different extension asks, with No as the default.
    if (platform::EqualsIgnoringCase(Extension(oldName), Extension(newName))) {
        return true;
    }
    platform::MessageBoxRequest question;
    question.text = kExtensionChangeText;
    question.caption = kExtensionChangeCaption;
    question.buttons = platform::MessageBoxButtons::YesNo;
    question.icon = platform::MessageBoxIcon::Warning;
    question.defaultButton = platform::MessageBoxAnswer::No;
    return platform::ShowMessageBox(question) == platform::MessageBoxAnswer::Yes;
}

CInfoBarModel::Outcome CInfoBarModel::SaveEach(const std::function<void(CFileObject&)>& change) {
    std::vector<Failure> failures;
    for (const CFileObjectPtr& entry : m_shown) {
        CFileObject& object = *entry;
        // A file deleted outside keeps a catalogue row only until its folder
        // is listed again: an edit written there would vanish with it.
        if (!platform::PathExists(object.GetFullPath())) {
            failures.push_back({object.GetFileName(), kReasonFileGone});
            continue;
        }
        const Before before(object);
        change(object);
        // The flag and timestamp are set before SaveAsset. On success both modified flags are
        // cleared; on failure PutBack returns them to what they were before the edit.
        object.metaModified = true;
        object.timescanned = DateTime::Now();
        if (m_registry.Catalog().SaveAsset(&object)) {
            object.metaModified = false;
            object.fileModified = false;
            continue;
        }
        // After a failed save the object gets its old values back, so memory matches what the
        // catalogue holds.
        PutBack(object, before);
        failures.push_back({object.GetFileName(), kReasonCatalogBusy});
    }
    // Saved only when every object saved. With any failure the result is Failed, yet the objects
    // that did save keep their new values.
    if (failures.empty()) {
        return Outcome::Saved;
    }
    ShowFailures(failures);
    return Outcome::Failed;
}

bool CInfoBarModel::AllHold(const std::function<bool(const CFileObject&)>& holds) const {
    for (const CFileObjectPtr& entry : m_shown) {
        if (!holds(*entry)) {
            return false;
        }
    }
    return true;
}

std::vector<std::string> CInfoBarModel::KeywordNames(const CFileObject& object) const {
    std::vector<std::string> names;
    for (std::int32_t id : object.keywordIds) {
        names.push_back(m_registry.KeywordNameForId(id));
    }
    return names;
}

void CInfoBarModel::ShowFailures(const std::vector<Failure>& failures) {
    // At most ten failures are named: 13 failures give ten lines and then "and 3 more".
    constexpr std::size_t kListed = 10;
    std::string text = std::string(kSaveFailedText) + "\n\n";
    for (std::size_t i = 0; i < failures.size() && i < kListed; ++i) {
        text += OneLine(failures[i].name) + ": " + failures[i].reason + "\n";
    }
    if (failures.size() > kListed) {
        text += "and " + std::to_string(failures.size() - kListed) + " more\n";
    }
    text += "\n";
    text += kSaveFailedKeptText;
    Warn(text);
}

} // namespace ui
