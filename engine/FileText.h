#pragma once
// Reading whole files into memory: content documents, levels, settings files,
// and the folders of content files. Built for every host. A host without a file
// system (the browser page) hands the files in instead (AddMemoryFile): from
// the first one on, every read and listing is served from those files only.
#include <optional>
#include <string>
#include <vector>

namespace eng {

// The file's bytes exactly as stored (no newline translation, NUL bytes kept).
// Nothing when the file cannot be opened or a read fails part way (a folder, a
// device error); `error`, when given, then names the path and the reason.
std::optional<std::string> ReadFileText(const std::string& path, std::string* error = nullptr);

// Whether the path names a folder.
bool IsFolder(const std::string& path);

// Every file below the folder, as dir + "/" + name paths: a folder's names in
// byte order, each subfolder's files in its place among them.
std::vector<std::string> ListFiles(const std::string& dir);

// A file held in memory under its absolute path ("/content/ui/texts.json").
void AddMemoryFile(std::string path, std::string bytes);

// Forgets the files handed in: reads go to the file system again.
void ClearMemoryFiles();

}  // namespace eng
