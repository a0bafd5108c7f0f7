/*
 * Converts file names between their bytes on disk and Qt text. NameForDisplay simply decodes the
 * name as UTF-8 for showing. NameForEditing keeps each byte that does not start a valid sequence
 * as the code unit 0xDC00 plus that byte. NameFromEditing turns those units back into bytes, so
 * bytes 0x80 and above survive a round trip through the editor.
 */
#include "widgets/FileNameText.h"

#include "platform/Utf8.h"

namespace widgets {

QString NameForDisplay(const std::string& name) {
    return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
}

QString NameForEditing(const std::string& name) {
    QString text;
    std::size_t pos = 0;
    while (pos < name.size()) {
        const std::size_t length = platform::Utf8SequenceLength(name, pos);
        if (length == 0) {
            // For example, a lone byte 0xE9 becomes U+DCE9.
            text.append(
                QChar(static_cast<char16_t>(0xDC00 + static_cast<unsigned char>(name[pos]))));
            ++pos;
            continue;
        }
        text.append(QString::fromUtf8(name.data() + pos, static_cast<qsizetype>(length)));
        pos += length;
    }
    return text;
}

std::string NameFromEditing(const QString& text) {
    std::string name;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text.at(i).unicode();
        // Only units from 0xDC80 to 0xDCFF that do not follow a high surrogate become bytes again:
        // U+DCE9 gives 0xE9. A real surrogate pair is encoded as one character.
        if (unit >= 0xDC80 && unit <= 0xDCFF &&
            (i == 0 || !QChar::isHighSurrogate(text.at(i - 1).unicode()))) {
            name.push_back(static_cast<char>(unit - 0xDC00));
            continue;
        }
        if (QChar::isHighSurrogate(unit) && i + 1 < text.size() &&
            QChar::isLowSurrogate(text.at(i + 1).unicode())) {
            name += text.mid(i, 2).toStdString();
            ++i;
            continue;
        }
        name += QString(QChar(unit)).toStdString();
    }
    return name;
}

} // namespace widgets
