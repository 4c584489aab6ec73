// The player's content as the page hands it over (the site's gemguard_web.data,
// written by make-content-bundle.mjs): both browser programs, the game and the
// battle simulation, read their files from it alone, having no file system.
#include <emscripten.h>

#include <cstddef>
#include <string>
#include <utility>

#include "engine/FileText.h"

extern "C" {

// Records of a path's length (4 bytes, little end first), the path, the file's
// length and its bytes. Returns the number of files, or -1 when the bundle is
// cut short.
EMSCRIPTEN_KEEPALIVE int gg_content(const unsigned char* bundle, int length) {
    const auto size = static_cast<std::size_t>(length > 0 ? length : 0);
    const auto word = [bundle](std::size_t at) {
        return static_cast<std::size_t>(bundle[at]) |
               static_cast<std::size_t>(bundle[at + 1]) << 8 |
               static_cast<std::size_t>(bundle[at + 2]) << 16 |
               static_cast<std::size_t>(bundle[at + 3]) << 24;
    };
    const auto* text = reinterpret_cast<const char*>(bundle);
    int files = 0;
    for (std::size_t at = 0; at < size; ++files) {
        if (size - at < 4 || size - at - 4 < word(at)) return -1;
        const std::size_t nameLength = word(at);
        std::string path(text + at + 4, nameLength);
        at += 4 + nameLength;
        if (size - at < 4 || size - at - 4 < word(at)) return -1;
        const std::size_t fileLength = word(at);
        eng::AddMemoryFile(std::move(path), std::string(text + at + 4, fileLength));
        at += 4 + fileLength;
    }
    return files;
}

}  // extern "C"
