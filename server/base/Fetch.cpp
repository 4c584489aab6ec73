/*
 * Decides which provider addresses the server may call and encodes values for queries and form
 * bodies. The address check reads the text alone, with no name lookup: it takes off the scheme,
 * cuts out the authority, then the host, and holds plain http to loopback hosts. The encoder turns
 * each byte outside the unreserved set into a percent escape.
 */
#include "Fetch.h"

#include <cctype>

namespace gg::server {

namespace {

bool IsLoopbackHost(std::string_view host) {
    if (host == "localhost" || host == "[::1]") return true;
    if (host.substr(0, 4) != "127.") return false;
    int dots = 0;
    // Digits and dots only, so a DNS name such as 127.example.com does not pass for a loopback
    // address.
    for (char c : host) {
        if (c == '.') {
            ++dots;
        } else if (!std::isdigit(static_cast<unsigned char>(c))) {
            return false;
        }
    }
    return dots == 3;
}

}  // namespace

bool IsAllowedProviderUrl(std::string_view url, std::string* reason) {
    const auto refuse = [reason](std::string why) {
        if (reason) *reason = std::move(why);
        return false;
    };
    std::string_view rest;
    bool secure = false;
    if (url.substr(0, 8) == "https://") {
        rest = url.substr(8);
        secure = true;
    } else if (url.substr(0, 7) == "http://") {
        rest = url.substr(7);
    } else {
        return refuse(
            "the address must start with https:// (or http:// on the loopback interface)");
    }
    const size_t end = rest.find_first_of("/?#");
    std::string_view authority = rest.substr(0, end);
    if (authority.empty() || authority.find('@') != std::string_view::npos) {
        return refuse("the address has no plain host");
    }
    std::string_view host = authority;
    if (host.front() == '[') {
        const size_t close = host.find(']');
        if (close == std::string_view::npos) return refuse("the address has a broken host");
        // The brackets stay on to match "[::1]", and the colons inside them are not taken for a
        // port.
        host = host.substr(0, close + 1);
    } else if (const size_t colon = host.find(':'); colon != std::string_view::npos) {
        host = host.substr(0, colon);
    }
    for (char c : url) {
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7F) {
            return refuse("the address holds a blank or control character");
        }
    }
    if (!secure && !IsLoopbackHost(host)) {
        return refuse("plain http:// is accepted only on the loopback interface");
    }
    return true;
}

std::string UrlEncode(std::string_view value) {
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : value) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            // High half first: a slash, 0x2F, becomes %2F.
            out.push_back(digits[c >> 4]);
            out.push_back(digits[c & 15]);
        }
    }
    return out;
}

}  // namespace gg::server
