/*
 * Checks service responses before anything else reads them. Numbers are parsed digit by digit,
 * with no whitespace or "+" accepted, and size names are limited to a small character set.
 * ReadResponse decodes the body and traces it on request, then parses it and refuses it when it
 * nests too deeply or has no response root, before reading resultcode. Every refusal empties the
 * document, so no caller sees part of a bad answer.
 */
#include "online/ServiceResponse.h"

#include "online/NetworkText.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>

namespace online {
namespace {

// The trace of every response, on request: it holds the account's authcode,
// so it is never written unless asked for.
void TraceResponse(std::string_view text) {
    // Read once, on the first traced response; setting the variable later in the run changes
    // nothing.
    static const bool enabled = std::getenv("ORVANTA_PROTOCOL_TRACE") != nullptr;
    if (enabled) {
        std::fprintf(stderr, "%.*s\n", static_cast<int>(text.size()), text.data());
    }
}

std::uint32_t Depth(const CXmlDocument& document) {
    std::uint32_t deepest = 0;
    for (const CXmlDocument::ElementView& element : document.IndexSnapshot()) {
        deepest = std::max(deepest, element.depth);
    }
    return deepest;
}

} // namespace

std::optional<std::int32_t> ParseInt32(std::string_view text) {
    const bool negative = !text.empty() && text.front() == '-';
    const std::string_view digits = negative ? text.substr(1) : text;
    // At most ten digits keeps the value below 10^10, so the 64-bit sum cannot overflow before the
    // range check; "-" alone and "+5" both fail.
    if (digits.empty() || digits.size() > 10) {
        return std::nullopt;
    }
    std::int64_t value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + (c - '0');
    }
    value = negative ? -value : value;
    // Example: "2147483648" has ten digits but exceeds INT32_MAX and is refused, while
    // "-2147483648" is accepted.
    if (value < INT32_MIN || value > INT32_MAX) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(value);
}

std::optional<std::int32_t> ParseRowId(std::string_view text) {
    if (text.empty() || text.front() == '-') {
        return std::nullopt;
    }
    const std::optional<std::int32_t> value = ParseInt32(text);
    // "0" parses but is refused here, since row ids start at 1.
    if (!value || *value <= 0) {
        return std::nullopt;
    }
    return value;
}

bool IsUsableSizeName(std::string_view name) {
    if (name.empty() || name.size() > 64) {
        return false;
    }
    return std::all_of(name.begin(), name.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.';
    });
}

int ReadResponse(std::string_view body, CXmlDocument& response) {
    // The body is text up to its first zero byte, as a terminated string.
    body = body.substr(0, body.find('\0'));
    const std::string text = DecodeNetworkText(body);
    TraceResponse(text);
    if (text.empty()) {
        response.SetDocumentText({});
        return kResultEmptyBody;
    }
    // Order matters: depth is measured only on a document that parsed, and the root is looked up
    // only after both earlier checks pass.
    if (!response.SetDocumentText(text) || Depth(response) > kMaxResponseDepth ||
        !response.FindElement("response")) {
        response.SetDocumentText({});
        return kResultNotXml;
    }
    const std::string code = response.GetAttribute("resultcode");
    if (code.empty()) {
        return kResultOk;
    }
    const std::optional<std::int32_t> value = ParseInt32(code);
    if (!value) {
        // A resultcode such as "ok" or " 5" is handled like malformed text, not as success.
        response.SetDocumentText({});
        return kResultNotXml;
    }
    return *value;
}

} // namespace online
