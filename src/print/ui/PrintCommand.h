#pragma once

// The entry point of printing for the main frame's Print command (32784,
// Ctrl+P): given the photos to print (the viewer's current file as stored
// on disk, or the file list's selected images, in order), it opens the
// print dialog modally; with no photos it says "Please select images for
// printing." and opens nothing. User-interface thread.

#include <string>
#include <vector>

class QWidget;

namespace print {

// QDialog::Accepted when a print job ran to its end, Rejected otherwise.
int RunPrintCommand(QWidget* parent, const std::vector<std::string>& imagePaths);

} // namespace print
