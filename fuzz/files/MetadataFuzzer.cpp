// A libFuzzer target for the metadata read: any bytes either give property
// items whose display texts can all be made, or the error state with none.

#include "files/properties/ImageProperties.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ImageMetadata metadata;
    if (!metadata.ReadBytes(std::span<const std::uint8_t>(data, size))) {
        if (!metadata.HasError() || !metadata.Items().empty()) {
            std::abort();
        }
        return 0;
    }
    volatile std::size_t length = 0;
    for (const PropertyItem& item : metadata.Items()) {
        length = length + CImageProperties::ItemText(item).size();
    }
    const CImageProperties properties(metadata);
    for (std::uint32_t tag : metadata.PropertyIds()) {
        length = length + properties.PropertyText(tag).size();
    }
    return 0;
}
