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

// Appends a number with up to `decimals` (0..6) decimals, trailing zeros
// dropped; non-finite values become 0 so the text stays valid JSON. Written
// by hand: the draw list writes thousands of numbers every frame.
inline void AppendJsonNumber(std::string& out, double v, int decimals = 2) {
    if (!(v == v) || v > 1e15 || v < -1e15) v = 0;
    if (decimals < 0) decimals = 0;
    if (decimals > 6) decimals = 6;
    long long scale = 1;
    for (int i = 0; i < decimals; ++i) scale *= 10;
    const double scaled = v * static_cast<double>(scale);
    if (scaled >= 9.0e18 || scaled <= -9.0e18) {
        char big[48];
        std::snprintf(big, sizeof big, "%.0f", v);
        out += big;
        return;
    }
    long long n = static_cast<long long>(scaled < 0 ? scaled - 0.5 : scaled + 0.5);
    if (n == 0) {
        out += '0';
        return;
    }
    if (n < 0) {
        out += '-';
        n = -n;
    }
    long long whole = n / scale;
    long long frac = n % scale;
    char buf[32];
    int len = 0;
    do {
        buf[len++] = static_cast<char>('0' + whole % 10);
        whole /= 10;
    } while (whole > 0);
    while (len > 0) out += buf[--len];
    if (frac == 0) return;
    int digits = decimals;
    while (frac % 10 == 0) {
        frac /= 10;
        --digits;
    }
    out += '.';
    for (int i = digits - 1; i >= 0; --i) {
        buf[i] = static_cast<char>('0' + frac % 10);
        frac /= 10;
    }
    out.append(buf, static_cast<std::size_t>(digits));
}

}  // namespace gg::web
