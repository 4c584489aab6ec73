// Whole-file reading: bytes come back exactly, and what cannot be read says so.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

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

}  // namespace
