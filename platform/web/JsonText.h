#pragma once
// Small helpers that write JSON text by hand for the page: the frame's draw list
// is written every frame, so it avoids building a document tree first.
#include <cstdio>
#include <string>
#include <string_view>

namespace gg::web {

// Appends s as a JSON string literal (quotes included).
inline void AppendJsonString(std::string& out, std::string_view s) {
    out += '"';
    for (unsigned char c : s) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (c < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    out += buf;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    out += '"';
}

// Appends a number with up to `decimals` decimals; non-finite values become 0 so
// the text stays valid JSON.
inline void AppendJsonNumber(std::string& out, double v, int decimals = 2) {
    if (!(v == v) || v > 1e30 || v < -1e30) v = 0;
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    // Trim trailing zeros ("12.50" -> "12.5", "3.00" -> "3").
    std::string_view t(buf);
    if (t.find('.') != std::string_view::npos) {
        while (!t.empty() && t.back() == '0') t.remove_suffix(1);
        if (!t.empty() && t.back() == '.') t.remove_suffix(1);
    }
    if (t == "-0") t = "0";
    out += t;
}

}  // namespace gg::web
