#pragma once

// What the info bar shows and what its edits write, apart from its window.
// It holds the images of the selection (handles, so they stay registered
// while shown), merges their values field by field, and commits an edit to
// every shown image: the file object first, then the catalogue at once
// through the registry's catalogue object, with `timescanned` set and the
// asset marked as changed; a file name goes through the file operations'
// rename. A save that does not reach the catalogue (busy past its time-out,
// or the file gone from the disk) puts the object back as it was and is
// told to the user; nothing is reported as saved that was not. Questions
// and messages go through the platform's message boxes. User-interface
// thread only.

#include "files/objects/FileObject.h"
#include "ui/InfoFields.h"

#include <functional>
#include <string>
#include <unordered_set>
#include <vector>

class CFileObjectRegistry;

namespace ui {

class CInfoBarModel {
public:
    enum class Outcome {
        Unchanged, // every shown image already holds the value: nothing written
        Saved,
        Declined, // the user said No to the extension question
        Failed,   // shown to the user; nothing changed where it failed
    };

    explicit CInfoBarModel(CFileObjectRegistry& registry);

    // Shows the image entries of the selection, in its order (two files of
    // one name in different folders are two entries).
    void SetSelection(const CFileObjectTable& selection);
    // Looks at the selection again: a picture is known as an image only once
    // the thumbnail job has read it, which may be after it was selected.
    void Reselect();
    // True when `object` is in the selection, image or not.
    bool IsSelected(const CFileObject* object) const;
    const CFileObjectRefTable& Shown() const { return m_shown; }
    int Count() const { return m_shown.GetCount(); }

    // The merged text of every field ("Multiple Values" where they differ).
    InfoValues ShownValues() const;
    std::string ShownValue(int field) const;
    // The common rating, or -1 for no stars.
    int ShownRating() const;

    // Typed fields with at least one image; the file name only with exactly one.
    bool CanEdit(int field) const;
    // What the editor starts with: the shown value, or nothing in place of
    // "Multiple Values".
    std::string EditText(int field) const;

    // The typed text of a field, written to every shown image.
    Outcome CommitText(int field, const std::string& typed);
    // The stars clicked (0 to 5) as the rating of every shown image.
    Outcome SetRating(int stars);

private:
    struct Failure {
        std::string name;
        const char* reason;
    };
    // Applies `change` to every shown image and saves it; an image whose
    // save fails gets its old values back.
    Outcome SaveEach(const std::function<void(CFileObject&)>& change);
    bool AllHold(const std::function<bool(const CFileObject&)>& holds) const;
    Outcome CommitTags(const std::string& text);
    Outcome CommitFileName(const std::string& text);
    bool ConfirmExtensionChange(const std::string& oldName, const std::string& newName) const;
    std::vector<std::string> KeywordNames(const CFileObject& object) const;
    static void ShowFailures(const std::vector<Failure>& failures);

    CFileObjectRegistry& m_registry;
    CFileObjectTable m_selection;
    std::unordered_set<const CFileObject*> m_selected; // the selection's objects, to look up
    CFileObjectRefTable m_shown;
};

} // namespace ui
