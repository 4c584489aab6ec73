#include "StaticFiles.h"

#include <algorithm>
#include <filesystem>
#include <map>

namespace gg::server {

namespace fs = std::filesystem;

std::optional<std::string> ResolveStaticFile(const std::string& root, const std::string& path) {
    if (root.empty() || path.empty() || path[0] != '/' || path.size() > 1024) return std::nullopt;
    if (path.find('\\') != std::string::npos || path.find('\0') != std::string::npos) {
        return std::nullopt;
    }
    fs::path relative;
    size_t start = 1;
    while (start <= path.size()) {
        const size_t end = std::min(path.find('/', start), path.size());
        const std::string segment = path.substr(start, end - start);
        if (segment == "..") return std::nullopt;
        if (!segment.empty() && segment != ".") relative /= segment;
        start = end + 1;
    }
    std::error_code error;
    const fs::path base = fs::canonical(root, error);
    if (error) return std::nullopt;
    fs::path file = fs::weakly_canonical(base / relative, error);
    if (error) return std::nullopt;
    if (fs::is_directory(file, error)) file /= "index.html";
    file = fs::weakly_canonical(file, error);
    if (error) return std::nullopt;
    const auto [baseEnd, fileIt] =
        std::mismatch(base.begin(), base.end(), file.begin(), file.end());
    if (baseEnd != base.end()) return std::nullopt;
    if (!fs::is_regular_file(file, error)) return std::nullopt;
    return file.string();
}

std::string MimeTypeOf(const std::string& file) {
    static const std::map<std::string, std::string> types = {
        {".html", "text/html; charset=utf-8"},
        {".htm", "text/html; charset=utf-8"},
        {".js", "text/javascript; charset=utf-8"},
        {".mjs", "text/javascript; charset=utf-8"},
        {".css", "text/css; charset=utf-8"},
        {".json", "application/json; charset=utf-8"},
        {".wasm", "application/wasm"},
        {".png", "image/png"},
        {".jpg", "image/jpeg"},
        {".jpeg", "image/jpeg"},
        {".gif", "image/gif"},
        {".svg", "image/svg+xml"},
        {".ico", "image/x-icon"},
        {".webp", "image/webp"},
        {".mp3", "audio/mpeg"},
        {".ogg", "audio/ogg"},
        {".wav", "audio/wav"},
        {".txt", "text/plain; charset=utf-8"},
        {".data", "application/octet-stream"},
        {".woff2", "font/woff2"},
        {".ttf", "font/ttf"},
    };
    const auto ext = fs::path(file).extension().string();
    const auto it = types.find(ext);
    return it == types.end() ? "application/octet-stream" : it->second;
}

}  // namespace gg::server
