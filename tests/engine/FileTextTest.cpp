// Whole-file reading: bytes come back exactly, and what cannot be read says so;
// folders are listed in one order; files handed in by a host without a file
// system read and list as the same files on disk do.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/FileText.h"

namespace {

std::string TempPath(const char* name) {
    return std::string("/tmp/gg-filetext-") + name;
}

void WriteBytes(const std::string& path, const std::string& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr) << path;
    ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
    std::fclose(f);
}

TEST(FileText, GivesBackEveryByteOfFilesOfAnySize) {
    // Larger than one read buffer, with NUL bytes, CR LF pairs and bytes above 0x7f,
    // none of which may be translated or cut.
    std::string large;
    for (int i = 0; i < 200000; ++i) large.push_back(static_cast<char>(i * 7 % 256));
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"utf8", "{\"TW\": \"寶石守衛\"}\r\n"},
        {"nul", std::string("a\0b\r\nc", 6)},
        {"large", large},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = TempPath(c.name);
        WriteBytes(path, c.bytes);
        std::string error;
        const std::optional<std::string> text = eng::ReadFileText(path, &error);
        ASSERT_TRUE(text.has_value()) << error;
        EXPECT_EQ(text->size(), c.bytes.size());
        EXPECT_TRUE(*text == c.bytes);
        EXPECT_TRUE(error.empty());
        std::remove(path.c_str());
    }
}

TEST(FileText, AFileThatCannotBeReadIsNothingWithTheReason) {
    const std::string missing = TempPath("does-not-exist");
    std::remove(missing.c_str());
    // A folder opens on some systems and then fails on the first read: it must not
    // pass for an empty file.
    const std::string folder = std::string(GG_SOURCE_DIR) + "/content";
    for (const std::string& path : {missing, folder}) {
        SCOPED_TRACE(path);
        std::string error;
        EXPECT_FALSE(eng::ReadFileText(path, &error).has_value());
        EXPECT_EQ(error.rfind(path + ": ", 0), 0u) << error;
        EXPECT_FALSE(eng::ReadFileText(path).has_value());
    }
}

TEST(FileText, FilesHandedInReadAndListAsTheSameFilesOnDisk) {
    // Names that sort differently as whole paths than name by name ("a-b" and
    // "a.json" before "a/", byte order otherwise), a folder inside a folder, a
    // file that is no content document.
    const std::vector<std::pair<std::string, std::string>> tree = {
        {"a/z.json", "1"},   {"a-b/x.json", "2"}, {"a.json", "3"},   {"a/b/c.json", "4"},
        {"a/B.json", "5"},   {"Z.txt", "6"},      {"a/b.json", "7"}, {"ab/.json", "8"},
        {"a/b/a.json", "9"}, {"b", "10"},
    };
    const std::string root = TempPath("tree");
    const std::string disk = root + "/content";
    for (const std::string& dir :
         {root, disk, disk + "/a", disk + "/a/b", disk + "/a-b", disk + "/ab"}) {
        ::mkdir(dir.c_str(), 0700);
    }
    for (const auto& [name, bytes] : tree) WriteBytes(disk + "/" + name, bytes);
    std::vector<std::string> onDisk = eng::ListFiles(disk);
    ASSERT_EQ(onDisk.size(), tree.size());
    EXPECT_TRUE(eng::IsFolder(disk + "/a"));

    const std::string mount = "/content";
    for (const auto& [name, bytes] : tree) eng::AddMemoryFile(mount + "/" + name, bytes);
    eng::AddMemoryFile("/contents.json", "outside");
    const std::vector<std::string> inMemory = eng::ListFiles(mount);
    ASSERT_EQ(inMemory.size(), onDisk.size());
    for (std::size_t i = 0; i < inMemory.size(); ++i) {
        EXPECT_EQ(inMemory[i].substr(mount.size()), onDisk[i].substr(disk.size())) << i;
    }
    for (const auto& [name, bytes] : tree) EXPECT_EQ(eng::ReadFileText(mount + "/" + name), bytes);
    EXPECT_TRUE(eng::IsFolder(mount));
    EXPECT_TRUE(eng::IsFolder(mount + "/a/b"));
    EXPECT_FALSE(eng::IsFolder(mount + "/a.json"));
    EXPECT_FALSE(eng::IsFolder("/cont"));
    // Only the files handed in exist now, the disk's are out of reach.
    std::string error;
    EXPECT_FALSE(eng::ReadFileText(disk + "/a.json", &error));
    EXPECT_EQ(error, disk + "/a.json: cannot be opened (No such file or directory)");
    EXPECT_FALSE(eng::ReadFileText(mount + "/a", &error));
    EXPECT_EQ(error, mount + "/a: cannot be opened (Is a directory)");
    EXPECT_TRUE(eng::ListFiles(disk).empty());

    eng::ClearMemoryFiles();
    EXPECT_EQ(eng::ReadFileText(disk + "/a.json"), "3");
    EXPECT_EQ(eng::ListFiles(disk), onDisk);
    for (const std::string& file : onDisk) std::remove(file.c_str());
    for (const std::string& dir : {disk + "/a/b", disk + "/a", disk + "/a-b", disk + "/ab", disk}) {
        ::rmdir(dir.c_str());
    }
}

}  // namespace
