/*
 * Fills the settings from the argument list in one pass from left to right, where each option but
 * --log also consumes the argument after it. Settings start from their defaults and a repeated
 * option overwrites the earlier one. The first bad argument ends the pass, leaving in out what was
 * read before it.
 */
#include "tools/battle-sim/SimArguments.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace gg::sim {

namespace {

bool ToInt(const std::string& s, long long lo, long long hi, long long& out) {
    if (s.empty()) return false;
    // strtoll sets errno on overflow but never clears it, so an old error would otherwise reject a
    // good number.
    errno = 0;
    char* end = nullptr;
    const long long v = std::strtoll(s.c_str(), &end, 10);
    // The whole text must be used up: "12x" stops at x and fails, as does "abc", where nothing is
    // read.
    if (errno != 0 || end == s.c_str() || *end != '\0' || v < lo || v > hi) return false;
    out = v;
    return true;
}

bool ToSeconds(const std::string& s, double& out) {
    if (s.empty()) return false;
    errno = 0;
    char* end = nullptr;
    const double v = std::strtod(s.c_str(), &end);
    // strtod also accepts "inf" and "nan", hence the finite test.
    if (errno != 0 || end == s.c_str() || *end != '\0' || !std::isfinite(v) || v < 0.0 ||
        v > 1.0e6) {
        return false;
    }
    out = v;
    return true;
}

}  // namespace

bool ParseSimArguments(const std::vector<std::string>& args, SimArguments& out,
                       std::string& error) {
    out = SimArguments{};
    bool haveLevel = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--log") {
            out.log = true;
            continue;
        }
        const bool takesValue = a == "--level" || a == "--id" || a == "--round" || a == "--seed" ||
                                a == "--script" || a == "--seconds" || a == "--frames";
        if (!takesValue) {
            error = "unknown argument: " + a;
            return false;
        }
        if (i + 1 >= args.size()) {
            error = a + " needs a value";
            return false;
        }
        // Taken as the value whatever it looks like: "--script --log" names a script file "--log"
        // and leaves logging off.
        const std::string& v = args[++i];
        long long n = 0;
        if (a == "--level") {
            out.levelFile = v;
            // An empty path counts as no level, even after an earlier valid one.
            haveLevel = !v.empty();
        } else if (a == "--id") {
            if (v.empty()) {
                error = "--id needs a level id";
                return false;
            }
            out.levelId = v;
        } else if (a == "--round") {
            if (!ToInt(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), n)) {
                error = "--round needs a whole number: " + v;
                return false;
            }
            out.roundTime = static_cast<int>(n);
        } else if (a == "--seed") {
            // Parsed as signed, so seeds reach only the long long maximum, half the range of the
            // field.
            if (!ToInt(v, 0, std::numeric_limits<long long>::max(), n)) {
                error = "--seed needs a whole number from 0: " + v;
                return false;
            }
            out.seed = static_cast<std::uint64_t>(n);
        } else if (a == "--script") {
            out.scriptFile = v;
        } else if (a == "--frames") {
            if (!ToInt(v, 1, std::numeric_limits<long long>::max(), n)) {
                error = "--frames needs a whole number from 1: " + v;
                return false;
            }
            out.maxFrames = n;
        } else if (a == "--seconds") {
            if (!ToSeconds(v, out.seconds)) {
                error = "--seconds needs a number of seconds from 0: " + v;
                return false;
            }
        }
    }
    // Checked after the loop because --level may stand anywhere.
    if (!haveLevel) {
        error = "--level FILE is required";
        return false;
    }
    return true;
}

}  // namespace gg::sim
