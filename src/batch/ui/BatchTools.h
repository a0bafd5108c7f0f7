#pragma once

// How the main window opens the batch tools. User-interface thread.
//
//   command 32836 "Batch Rename" (Ctrl+Shift+R; F2 with several items selected)
//       batchui::RunBatchRename(frame, selection, registry)
//   command 32844 "Batch Resize" (Ctrl+Alt+R)
//       batchui::RunBatchResize(frame, selection)
//
// The selection is the file list's, in selection order (a
// CFileObjectRefTable passes as it is). With nothing selected the caller
// shows message 154 instead of calling these.

#include "files/objects/FileObject.h"

#include <string>

class CFileObjectRegistry;
class QWidget;

namespace batchui {

// Runs "Batch Rename" modally; the worker uses a catalogue connection of its
// own on the program's catalogue. QDialog::Accepted when a run took place.
int RunBatchRename(QWidget* parent, const CFileObjectTable& selection,
                   CFileObjectRegistry& registry);

// Runs "Batch Resize" modally over the pictures of the selection; a
// selection without pictures gets a message instead of the dialog.
int RunBatchResize(QWidget* parent, const CFileObjectTable& selection);

} // namespace batchui
