#pragma once

// File names between the disk's bytes and Qt's text. Names on this system
// are bytes, usually UTF-8: shown, a byte that is no UTF-8 becomes U+FFFD;
// edited, it travels as the lone surrogate U+DC80 + byte, so the parts of a
// name the user did not touch come back byte for byte. User-interface thread.

#include <QString>

#include <string>

namespace widgets {

QString NameForDisplay(const std::string& name);
QString NameForEditing(const std::string& name);
std::string NameFromEditing(const QString& text);

} // namespace widgets
