#pragma once

// The texts of the commands: the menu text, the status description and the
// tooltip of each id (the string table's "description\ntip"), and the
// keyboard shortcuts of the main window's accelerator table. Plain data;
// the windows turn it into actions.

#include <string>
#include <vector>

namespace widgets {

struct CommandText {
    int id = 0;
    const char* menuText = "";    // "&Copy", or "" when the command has no menu item
    const char* description = ""; // the status line
    const char* tip = "";         // the tooltip
    // Portable key sequences separated by ';' ("Ctrl+C;Ctrl+Ins"), or "".
    const char* shortcuts = "";
};

// Every command's texts; ids without an entry have none.
const std::vector<CommandText>& CommandTexts();
// The entry of `id`, or an entry with id 0 when there is none.
const CommandText& CommandTextFor(int id);
// The menu text without its tab and accelerator ("&Print\tCtrl - P" -> "&Print").
std::string MenuLabel(const CommandText& text);

} // namespace widgets
