/*
 * Carries the file-list payload through QMimeData in both directions. MakeFileMimeData writes the
 * program's own format and text/uri-list side by side, so other programs get a URI list.
 * DroppedFiles prefers the program's format whenever it is present and reads the URI list only
 * when the caller allows it.
 */
#include "widgets/FileDropData.h"

#include "widgets/FileDropPayload.h"

#include <QByteArray>
#include <QMimeData>

namespace widgets {
namespace {

QByteArray Bytes(const std::string& text) {
    // The length is passed, so embedded zero bytes of the binary payload are copied too.
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

QMimeData* MakeFileMimeData(const std::vector<std::string>& paths) {
    auto* data = new QMimeData();
    data->setData(QString::fromLatin1(kHarbinorFileFormat), Bytes(EncodeFileDrop(paths)));
    data->setData(QString::fromLatin1(kUriListFormat), Bytes(EncodeUriList(paths)));
    return data;
}

bool HasProgramFiles(const QMimeData* data) {
    return data != nullptr && data->hasFormat(QString::fromLatin1(kHarbinorFileFormat));
}

bool HasAnyFiles(const QMimeData* data) {
    return HasProgramFiles(data) ||
           (data != nullptr && data->hasFormat(QString::fromLatin1(kUriListFormat)));
}

std::vector<std::string> DroppedFiles(const QMimeData* data, bool acceptUriList) {
    if (data == nullptr) {
        return {};
    }
    // When both formats are present only the program's own is read; the URI list is ignored.
    if (HasProgramFiles(data)) {
        const QByteArray bytes = data->data(QString::fromLatin1(kHarbinorFileFormat));
        return DecodeFileDrop(
            std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
    }
    if (!acceptUriList || !data->hasFormat(QString::fromLatin1(kUriListFormat))) {
        return {};
    }
    const QByteArray text = data->data(QString::fromLatin1(kUriListFormat));
    return DecodeUriList(std::string_view(text.constData(), static_cast<size_t>(text.size())));
}

} // namespace widgets
