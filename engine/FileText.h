#pragma once
// Reading a whole file into memory: content documents, levels, settings files.
// Built for every host (the browser reads through its virtual file system).
#include <optional>
#include <string>

namespace eng {

// The file's bytes exactly as stored (no newline translation, NUL bytes kept).
// Nothing when the file cannot be opened or a read fails part way (a folder, a
// device error); `error`, when given, then names the path and the reason.
std::optional<std::string> ReadFileText(const std::string& path, std::string* error = nullptr);

}  // namespace eng
