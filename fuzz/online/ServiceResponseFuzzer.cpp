// libFuzzer target for what the online photo service answers: the response
// reading and the login's account, with the promises the protocol makes
// about a response it accepts checked after each input.

#include "online/AccountInfo.h"
#include "online/NetworkText.h"
#include "online/ServerRequestLogin.h"
#include "online/ServiceResponse.h"
#include "online/XmlDocument.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view body(reinterpret_cast<const char*>(data), size);
    online::CXmlDocument response;
    if (online::ReadResponse(body, response) != online::kResultOk) {
        return 0;
    }
    online::AccountInfo account;
    std::string view;
    if (!online::CServerRequestLogin::ReadAccount(response, account, view)) {
        return 0;
    }
    // An accepted account holds only values the rest of the program can use.
    const bool sane = account.photos_quota >= 0 && account.photos_used >= 0 &&
                      account.photos_used_compid >= 0 && account.jpeg_quality >= 0 &&
                      account.jpeg_quality <= 100 &&
                      account.photoSizes.size() <= online::kMaxPhotoSizes &&
                      account.authcode.size() <= online::kMaxAccountTextLength &&
                      (view.empty() || online::IsWebAddress(view));
    for (const auto& [name, pixels] : account.photoSizes) {
        if (!online::IsUsableSizeName(name) || pixels < 0) {
            std::abort();
        }
    }
    if (!sane) {
        std::abort();
    }
    return 0;
}
