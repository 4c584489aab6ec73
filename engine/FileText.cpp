#include "engine/FileText.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace eng {

namespace {

std::optional<std::string> Fail(std::string* error, const std::string& path, const char* what,
                                int code) {
    if (error) {
        *error = path + ": " + what;
        if (code != 0) *error += std::string(" (") + std::strerror(code) + ")";
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> ReadFileText(const std::string& path, std::string* error) {
    errno = 0;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return Fail(error, path, "cannot be opened", errno);
    std::string text;
    char buffer[65536];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
    const int code = errno;
    const bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed) return Fail(error, path, "cannot be read", code);
    return text;
}

}  // namespace eng
