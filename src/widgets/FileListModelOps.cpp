// The file list's operations on the selection, its clipboard and drops,
// and its tooltip's text and links.

#include "widgets/FileListModel.h"

#include "catalogue/Catalog.h"
#include "files/objects/FileObjectRegistry.h"
#include "files/operations/FileOperations.h"
#include "platform/MessageBox.h"
#include "platform/Paths.h"
#include "platform/ThreadChecks.h"
#include "widgets/FileDropPayload.h"
#include "widgets/FileListCtrl.h"
#include "widgets/FileListTip.h"
#include "widgets/Strings.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace {

// The location kinds of FileListLocation that the operations below test for.
constexpr int kFolder = 0;
constexpr int kAlbum = 1;
constexpr int kBasket = 2;

// Keeps the trailing slash: "/a/b.jpg" gives "/a/", and a path with no slash gives "", which
// DropPaths then hands to FolderIdForPath.
std::string ParentFolder(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Adds a slash so that DropPaths can build destination plus file name; an empty path stays empty.
std::string WithSlash(std::string path) {
    if (!path.empty() && path.back() != '/') {
        path.push_back('/');
    }
    return path;
}

// The size is passed explicitly, so zero bytes inside the text are kept.
QByteArray Bytes(const std::string& text) {
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

// ---- The selection ----

CFileObjectRefTable CFileListModel::Selection() const {
    // The selection belongs to the control. Until SetControl is called, every selection-based
    // operation sees an empty table and does nothing.
    return m_control != nullptr ? m_control->Selection() : CFileObjectRefTable();
}

CFileObjectPtr CFileListModel::Focused() const {
    return m_control != nullptr ? m_control->Focused() : CFileObjectPtr();
}

void CFileListModel::SelectAsset(const CFileObject& object) {
    if (m_control != nullptr) {
        m_control->SelectAsset(object);
    }
}

void CFileListModel::BeginRename() {
    // Renaming is refused in read-only mode, while zooming is not.
    if (m_control != nullptr && !m_readOnly) {
        m_control->BeginRename();
    }
}

void CFileListModel::ZoomIn() {
    if (m_control != nullptr) {
        m_control->ZoomIn();
    }
}

void CFileListModel::ZoomOut() {
    if (m_control != nullptr) {
        m_control->ZoomOut();
    }
}

bool CFileListModel::Ask(const char* question) const {
    // A modal Yes/No question; only the Yes answer returns true.
    return platform::ShowMessageBox(question, platform::MessageBoxButtons::YesNo,
                                    platform::MessageBoxIcon::Question) ==
           platform::MessageBoxAnswer::Yes;
}

// Deletes each selected entry in turn, without asking and without checking read-only mode;
// AskDeleteSelected does both of those first.
void CFileListModel::DeleteSelected() {
    ORVANTA_ASSERT_UI_THREAD();
    if (m_registry == nullptr) {
        return;
    }
    const CFileObjectRefTable selection = Selection();
    for (const CFileObjectPtr& entry : selection) {
        DeleteFile(*m_registry, entry);
    }
    // A folder's listing follows through its watcher; the others are listed again.
    if (!selection.IsEmpty() && Location().kind != kFolder && m_owner.refresh) {
        m_owner.refresh();
    }
}

void CFileListModel::RemoveSelectedFromAlbum() {
    // Works only in an album location with a valid id. The owner refreshes even when the selection
    // was empty.
    ORVANTA_ASSERT_UI_THREAD();
    const FileListLocation location = Location();
    if (m_registry == nullptr || location.kind != kAlbum || location.albumId < 0) {
        return;
    }
    const CFileObjectRefTable selection = Selection();
    for (const CFileObjectPtr& entry : selection) {
        m_registry->Catalog().RemoveFromAlbum(entry.get(), location.albumId);
    }
    if (m_owner.refresh) {
        m_owner.refresh();
    }
}

void CFileListModel::RemoveSelectedFromAllAlbums() {
    // Unlike RemoveSelectedFromAlbum, this works in any location and ignores read-only mode.
    ORVANTA_ASSERT_UI_THREAD();
    if (m_registry == nullptr) {
        return;
    }
    const CFileObjectRefTable selection = Selection();
    for (const CFileObjectPtr& entry : selection) {
        m_registry->Catalog().RemoveFromAllAlbums(entry.get());
    }
    if (m_owner.refresh) {
        m_owner.refresh();
    }
}

void CFileListModel::AddSelectedToBasket() {
    // The owner receives the whole selection at once. Nothing happens when the selection is empty
    // or the owner has no basket.
    const CFileObjectRefTable selection = Selection();
    if (m_owner.addToBasket && !selection.IsEmpty()) {
        m_owner.addToBasket(selection);
    }
}

void CFileListModel::RemoveSelectedFromBasket() {
    const CFileObjectRefTable selection = Selection();
    if (m_owner.removeFromBasket && !selection.IsEmpty()) {
        m_owner.removeFromBasket(selection);
    }
}

void CFileListModel::AskDeleteSelected() {
    // Read-only mode and an empty selection are checked before the question, so no box appears
    // when there is nothing to do. The selection is read again after the box closes.
    if (m_readOnly || Selection().IsEmpty() || !Ask(widgets::kAskDelete)) {
        return;
    }
    DeleteSelected();
}

void CFileListModel::AskRemoveSelectedFromAllAlbums() {
    if (m_readOnly || Selection().IsEmpty() || !Ask(widgets::kAskRemoveFromAllAlbums)) {
        return;
    }
    RemoveSelectedFromAllAlbums();
}

void CFileListModel::AskRemoveSelectedFromAlbum() {
    // The album question is asked only in an album location; RemoveSelectedFromAlbum checks the
    // album id again.
    if (m_readOnly || Location().kind != kAlbum || Selection().IsEmpty() ||
        !Ask(widgets::kAskRemoveFromAlbum)) {
        return;
    }
    RemoveSelectedFromAlbum();
}

void CFileListModel::AskRemoveSelectedFromBasket() {
    // The owner's basket callback is required too, so the user is never asked a question whose Yes
    // could do nothing.
    if (m_readOnly || Location().kind != kBasket || !m_owner.removeFromBasket ||
        Selection().IsEmpty() || !Ask(widgets::kAskRemoveFromBasket)) {
        return;
    }
    RemoveSelectedFromBasket();
}

// ---- Clipboard and drops ----

QMimeData* CFileListModel::MakeFileListData(const std::vector<std::string>& paths) {
    // Every format holds the same paths. The caller owns the new object; CopySelected hands it to
    // the clipboard, which takes ownership of it.
    auto* data = new QMimeData;
    data->setData(QString::fromLatin1(widgets::kHarbinorFileFormat),
                  Bytes(widgets::EncodeFileDrop(paths)));
    data->setData(QString::fromLatin1(widgets::kUriListFormat),
                  Bytes(widgets::EncodeUriList(paths)));
    data->setData(QString::fromLatin1(widgets::kGnomeCopiedFilesFormat),
                  Bytes(widgets::EncodeGnomeCopiedFiles(paths)));
    return data;
}

std::vector<std::string> CFileListModel::PathsOf(const QMimeData& data) {
    const QString own = QString::fromLatin1(widgets::kHarbinorFileFormat);
    // The list's own format wins whenever it is present, and MakeFileListData always writes it
    // next to the URI list.
    if (data.hasFormat(own)) {
        const QByteArray bytes = data.data(own);
        return widgets::DecodeFileDrop(std::string_view(bytes.constData(), bytes.size()));
    }
    const QByteArray bytes = data.data(QString::fromLatin1(widgets::kUriListFormat));
    return widgets::DecodeUriList(std::string_view(bytes.constData(), bytes.size()));
}

// The desktop's copied-files format is written but never checked for here.
bool CFileListModel::HoldsFiles(const QMimeData& data) {
    return data.hasFormat(QString::fromLatin1(widgets::kHarbinorFileFormat)) ||
           data.hasFormat(QString::fromLatin1(widgets::kUriListFormat));
}

bool CFileListModel::ClipboardHoldsFiles() const {
    // The clipboard may hold no data at all.
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return data != nullptr && HoldsFiles(*data);
}

std::vector<std::string> CFileListModel::SelectedPaths() const {
    std::vector<std::string> paths;
    for (const CFileObjectPtr& entry : Selection()) {
        paths.push_back(entry->GetFullPath());
    }
    return paths;
}

void CFileListModel::CopySelected() {
    ORVANTA_ASSERT_UI_THREAD();
    const std::vector<std::string> paths = SelectedPaths();
    // An empty selection leaves the clipboard as it was.
    if (paths.empty()) {
        return;
    }
    QGuiApplication::clipboard()->setMimeData(MakeFileListData(paths));
}

void CFileListModel::Paste() {
    ORVANTA_ASSERT_UI_THREAD();
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    // The message box appears both when the clipboard holds no files and when its data decodes to
    // no paths.
    const std::vector<std::string> paths =
        data != nullptr && HoldsFiles(*data) ? PathsOf(*data) : std::vector<std::string>();
    if (paths.empty()) {
        platform::ShowMessageBox(widgets::kNothingToPaste);
        return;
    }
    // A paste is a copy (move false) with row -1, which names no entry. DropPaths returns silently
    // when the shown location takes no drops.
    DropPaths(paths, -1, false);
}

bool CFileListModel::AcceptsDrops() const {
    const FileListLocation location = Location();
    // Only a folder location whose path is a directory on disk takes drops. Albums, the basket and
    // searches never do.
    return !m_readOnly && location.kind == kFolder && !location.folder.empty() &&
           platform::IsDirectory(location.folder);
}

std::string CFileListModel::DropDestination(int row) const {
    const CFileObjectPtr entry = m_shown.GetAt(row);
    // A folder entry under the pointer receives the drop itself. A drive entry, or any other
    // entry, falls back to the shown folder.
    if (entry && entry->isfolder && !entry->IsDrive()) {
        return WithSlash(entry->GetFullPath());
    }
    return WithSlash(Location().folder);
}

void CFileListModel::SetDropHighlight(int row) {
    // Both the old row and the new row are redrawn, so that the previous highlight disappears.
    if (row == m_dropHighlight) {
        return;
    }
    const int old = m_dropHighlight;
    m_dropHighlight = row;
    if (m_control != nullptr) {
        m_control->RedrawItem(old);
        m_control->RedrawItem(row);
    }
}

// PlanDrop turns the paths into steps, and only Move and Copy steps are carried out. Each step's
// file object is found through its parent folder's id. The failures gathered here, together with
// every step, make up DropReport.
void CFileListModel::DropPaths(const std::vector<std::string>& paths, int row, bool move) {
    ORVANTA_ASSERT_UI_THREAD();
    if (m_registry == nullptr || !AcceptsDrops()) {
        return;
    }
    const std::string destination = DropDestination(row);
    const std::vector<widgets::DropStep> steps = widgets::PlanDrop(paths, destination, move);
    std::vector<std::string> failed;
    for (const widgets::DropStep& step : steps) {
        if (step.kind != widgets::DropStep::Move && step.kind != widgets::DropStep::Copy) {
            continue;
        }
        const std::string folder = ParentFolder(step.path);
        CFileObjectPtr object =
            m_registry->GetFileObject(step.path, m_registry->FolderIdForPath(folder));
        // A file already at the destination is asked about; declining is no failure.
        const bool asked = platform::PathExists(destination + object->GetFileName()) &&
                           destination + object->GetFileName() != step.path;
        // A result of 0 counts as a failure only when no other file already had that name at the
        // destination. For example, dropping /a/x.jpg on /b/ while /b/x.jpg exists sets asked, so
        // a declined overwrite is not reported.
        const int done = step.kind == widgets::DropStep::Move
                             ? MoveFileTo(*m_registry, object, destination)
                             : CopyFileTo(*m_registry, object, destination);
        if (done == 0 && !asked) {
            failed.push_back(step.path);
        }
    }
    // The report is built first but shown after the refresh, so the list is already up to date
    // behind the warning.
    const std::string report = widgets::DropReport(steps, failed, move);
    if (m_owner.refresh) {
        m_owner.refresh();
    }
    if (!report.empty()) {
        platform::ShowMessageBox(report, platform::MessageBoxButtons::Ok,
                                 platform::MessageBoxIcon::Warning);
    }
}

// ---- Tooltip ----

std::string CFileListModel::TipTextFor(int row) const {
    const CFileObjectPtr entry = m_shown.GetAt(row);
    // Only image entries get a tooltip. Album lists are looked up only when there is a registry
    // and the asset id is 0 or above; otherwise both lists show "None".
    if (!entry || !entry->isimage) {
        return {};
    }
    std::vector<AlbumRef> published;
    std::vector<AlbumRef> unpublished;
    if (m_registry != nullptr && entry->assetId >= 0) {
        m_registry->Catalog().ListAlbumsOfAsset(entry.get(), true, published);
        m_registry->Catalog().ListAlbumsOfAsset(entry.get(), false, unpublished);
    }
    return widgets::FileTipText(*entry, published, unpublished);
}

void CFileListModel::OnTipLink(const std::string& message) {
    ORVANTA_ASSERT_UI_THREAD();
    const widgets::TipLink link = widgets::ParseTipLink(message);
    // An album link opens the album only when its record is read and has a name. The return after
    // it keeps an album message from ever being treated as a folder.
    if (link.kind == widgets::TipLink::Album) {
        AlbumInfo album;
        if (m_registry != nullptr && m_registry->Catalog().ReadAlbum(link.albumId, album) &&
            !album.name.empty() && m_owner.browseAlbum) {
            m_owner.browseAlbum(album);
        }
        return;
    }
    if (link.kind == widgets::TipLink::Folder && m_owner.browseFolder) {
        m_owner.browseFolder(link.folder);
    }
}
