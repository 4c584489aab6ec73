#pragma once

#include <optional>
#include <string>

namespace gg::server {

// Resolves a request path inside the web folder: nothing for a path that leaves the folder
// (.., backslashes, NUL, links pointing out) or names no file. "/" and folders give index.html.
std::optional<std::string> ResolveStaticFile(const std::string& root, const std::string& path);
std::string MimeTypeOf(const std::string& file);

}  // namespace gg::server
