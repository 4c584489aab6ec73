#pragma once
// Whole-file reads and crash-safe writes: a write goes to a new temporary file in
// the same folder (created with the given permissions), is flushed to disk and
// then renamed over the old file, so readers see either the old or the new text.
#include <string>

namespace gg::headless {

// false when the file does not exist or cannot be read.
bool ReadFile(const std::string& path, std::string& out);
// false (and the old file untouched) when any step fails; error says which.
bool WriteFileAtomically(const std::string& path, const std::string& data, unsigned mode,
                         std::string* error = nullptr);
// Creates the folder and its parents (mode for the new ones); true if it exists afterwards.
bool MakeFolders(const std::string& path, unsigned mode);
// A store name: letters, digits, '-', '_' and '.', not starting with '.'.
bool IsSafeName(const std::string& name);

}  // namespace gg::headless
