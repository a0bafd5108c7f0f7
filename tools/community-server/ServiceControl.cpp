/*
 * Parses the control routes' parameters and turns them into calls on the shared photo store and
 * fault list: an account setup, a new fault, a release, a clear, a count of held requests or an
 * account's state as XML. Numbers come through NumberOr, which falls back to a default both when a
 * parameter is missing and when it does not parse. Sizes come through ParsePhotoSizes. Bad input
 * answers 400 with a plain-text reason, and an unknown account answers 404.
 */
#include "ServiceControl.h"

#include <cstdlib>

namespace community {
namespace {

// Accepts only text that strtoll reads to its very end, so "12x" stops at the x and gives nothing.
// At most 18 characters are allowed, so any accepted value fits in 64 bits and strtoll cannot
// overflow.
std::optional<std::int64_t> ParseNumber(const std::string& text) {
    if (text.empty() || text.size() > 18) {
        return std::nullopt;
    }
    char* end = nullptr;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    if (*end != '\0') {
        return std::nullopt;
    }
    return value;
}

// A parameter that is present but does not parse also gives the fallback, so verified=yes yields
// 1.
std::int64_t NumberOr(const httplib::Request& request, const char* name, std::int64_t fallback) {
    if (!request.has_param(name)) {
        return fallback;
    }
    return ParseNumber(request.get_param_value(name)).value_or(fallback);
}

void Fail(httplib::Response& response, const std::string& why) {
    response.status = 400;
    response.set_content(why + "\n", "text/plain");
}

} // namespace

// Splits on commas, then splits each item at its first colon. For "Large:1024,Original:0" the
// first item is "Large:1024", giving Large at 1024, and the second gives Original at 0. Empty text
// gives an empty list, not nothing. An empty item, as in "a:1,,b:2", has no colon and fails the
// whole list.
std::optional<std::vector<PhotoSize>> ParsePhotoSizes(const std::string& text) {
    std::vector<PhotoSize> sizes;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t comma = text.find(',', start);
        const std::string item =
            text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        const std::size_t colon = item.find(':');
        if (colon == std::string::npos) {
            return std::nullopt;
        }
        const std::string name = item.substr(0, colon);
        const std::optional<std::int64_t> size = ParseNumber(item.substr(colon + 1));
        if (!IsStorableSizeName(name) || !size || *size < 0) {
            return std::nullopt;
        }
        sizes.push_back({name, *size});
        if (comma == std::string::npos) {
            break;
        }
        start = comma + 1;
    }
    return sizes;
}

ServiceControl::ServiceControl(std::shared_ptr<PhotoStore> store,
                               std::shared_ptr<ServiceFaults> faults)
    : m_store(std::move(store)), m_faults(std::move(faults)) {}

void ServiceControl::Register(httplib::Server& server, const std::string&) {
    server.Post("/control/account",
                [this](const httplib::Request& request, httplib::Response& response) {
                    AccountSetup setup;
                    setup.email = request.get_param_value("email");
                    setup.password = request.get_param_value("password");
                    setup.firstname = request.get_param_value("firstname");
                    setup.lastname = request.get_param_value("lastname");
                    // Any parameter left out takes its default here, so an account is verified
                    // unless the number 0 is given.
                    setup.verified = NumberOr(request, "verified", 1) != 0;
                    setup.quota = NumberOr(request, "quota", 1000);
                    setup.jpegQuality = NumberOr(request, "jpeg_quality", 85);
                    // Only a missing sizes parameter gets the default; an empty one parses to no
                    // sizes at all and is still accepted.
                    const auto sizes = ParsePhotoSizes(request.has_param("sizes")
                                                           ? request.get_param_value("sizes")
                                                           : "Large:1024,Thumbnail:160");
                    if (setup.email.empty() || !sizes) {
                        Fail(response, "an e-mail and usable sizes are needed");
                        return;
                    }
                    setup.sizes = *sizes;
                    m_store->SetAccount(setup);
                    response.set_content("ok\n", "text/plain");
                });
    server.Post("/control/fault", [this](const httplib::Request& request,
                                         httplib::Response& response) {
        Fault fault;
        fault.step = request.get_param_value("step");
        if (fault.step.empty() || !ParseFaultKind(request.get_param_value("kind"), fault.kind)) {
            Fail(response, "a step and a kind are needed");
            return;
        }
        // With these left out, a fault hits the first request of its step once, with value 0.
        fault.skip = static_cast<int>(NumberOr(request, "skip", 0));
        fault.times = static_cast<int>(NumberOr(request, "times", 1));
        fault.value = static_cast<int>(NumberOr(request, "value", 0));
        m_faults->Add(fault);
        response.set_content("ok\n", "text/plain");
    });
    server.Post("/control/release", [this](const httplib::Request&, httplib::Response& response) {
        m_faults->Release();
        response.set_content("ok\n", "text/plain");
    });
    server.Post("/control/clear", [this](const httplib::Request&, httplib::Response& response) {
        m_faults->Clear();
        response.set_content("ok\n", "text/plain");
    });
    server.Get("/control/held", [this](const httplib::Request&, httplib::Response& response) {
        response.set_content(std::to_string(m_faults->Holding()) + "\n", "text/plain");
    });
    server.Get("/control/state",
               [this](const httplib::Request& request, httplib::Response& response) {
                   // An email with no account answers 404 rather than an empty state.
                   const std::optional<Account> account =
                       m_store->FindAccount(request.get_param_value("email"));
                   if (!account) {
                       response.status = 404;
                       response.set_content("no such account\n", "text/plain");
                       return;
                   }
                   response.set_content(m_store->StateXml(account->id), "text/xml; charset=utf-8");
               });
}

} // namespace community
