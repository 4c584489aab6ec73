// The headless host's file stores: values survive a restart, writes are atomic,
// a damaged file is kept aside, and the credential file is its owner's alone.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "engine/Log.h"
#include "engine/Storage.h"
#include "platform/headless/AtomicFile.h"
#include "platform/headless/FileStores.h"
#include "platform/headless/HeadlessHost.h"

namespace {

using gg::headless::FileCredentialStore;
using gg::headless::FileKeyValueStore;

// Checks the stores against real files, each test in a fresh folder under /tmp that is deleted
// afterwards. A restart is played by opening a second store object on the same folder, since the
// file is what the two have in common. Tests also reach behind the stores, damaging, blocking or
// opening up the file, and then look at what the next store or write makes of it. Warnings are
// collected globally, so tests that judge them as a whole clear them first.
class Stores : public ::testing::Test {
protected:
    void SetUp() override {
        // A writable array, because mkdtemp puts the generated name over the X characters in
        // place.
        char tmpl[] = "/tmp/gg-stores-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        root = tmpl;
        folder = root + "/data";  // created by the stores
    }
    void TearDown() override { std::system(("rm -rf '" + root + "'").c_str()); }
    static unsigned Mode(const std::string& path) {
        struct stat st {};
        EXPECT_EQ(stat(path.c_str(), &st), 0) << path;
        // Masks off the file type bits and leaves the permissions, so the result compares directly
        // with values such as 0600.
        return st.st_mode & 0777;
    }
    static std::string Read(const std::string& path) {
        std::string s;
        gg::headless::ReadFile(path, s);
        return s;
    }
    std::string root, folder;
};

TEST_F(Stores, ValuesSurviveARestart) {
    {
        FileKeyValueStore kv(folder);
        EXPECT_TRUE(kv.loadError().empty());
        EXPECT_FALSE(kv.HasKey("save"));
        ASSERT_TRUE(kv.SetString("save", "<SaveState musicValue=\"0.5\"/>"));
        ASSERT_TRUE(kv.SetString("other", "x\ny \"quoted\" \xE4\xB8\xAD"));
        kv.DeleteKey("other");
        ASSERT_TRUE(kv.SetString("third", ""));
    }
    // The first store went out of scope above, so whatever this one knows was read from disk,
    // including that "other" was deleted.
    FileKeyValueStore again(folder);
    EXPECT_EQ(again.GetString("save"), "<SaveState musicValue=\"0.5\"/>");
    EXPECT_FALSE(again.HasKey("other"));
    EXPECT_EQ(again.GetString("third"), "");
    EXPECT_EQ(Mode(folder), 0700u);
}

// An unreadable file is moved to a .corrupt name and the store starts empty but usable. Later
// saves go to a new prefs.json and leave the set-aside file as it was.
TEST_F(Stores, DamagedFileIsKeptAsideAndNeverOverwritten) {
    // No store has run yet to create the folder, and the damaged file needs it.
    gg::headless::MakeFolders(folder, 0700);
    const std::string damaged = "{\"save\": \"half-writ";
    ASSERT_TRUE(gg::headless::WriteFileAtomically(folder + "/prefs.json", damaged, 0644));
    eng::Debug::ClearWarnings();
    FileKeyValueStore kv(folder);
    EXPECT_NE(kv.loadError().find("not valid JSON"), std::string::npos);
    EXPECT_FALSE(kv.HasKey("save"));
    EXPECT_EQ(Read(folder + "/prefs.json.corrupt"), damaged);
    ASSERT_TRUE(kv.SetString("save", "fresh"));
    EXPECT_EQ(Read(folder + "/prefs.json.corrupt"), damaged);
    EXPECT_FALSE(eng::Debug::Warnings().empty());
    // A second damaged file does not replace the first one kept aside.
    ASSERT_TRUE(gg::headless::WriteFileAtomically(folder + "/prefs.json", "[1]", 0644));
    // "[1]" is well-formed JSON but not an object of keys and values, so it counts as damaged too.
    // With .corrupt taken, it goes to .corrupt-1.
    FileKeyValueStore again(folder);
    EXPECT_EQ(Read(folder + "/prefs.json.corrupt"), damaged);
    EXPECT_EQ(Read(folder + "/prefs.json.corrupt-1"), "[1]");
}

TEST_F(Stores, FailedWriteChangesNothing) {
    FileKeyValueStore kv(folder);
    ASSERT_TRUE(kv.SetString("save", "one"));
    // Something that cannot be replaced stands where the file goes (works for root too).
    std::string path = folder + "/prefs.json";
    // A folder with something in it now has the file's name, and rename cannot put a file over it.
    ASSERT_EQ(unlink(path.c_str()), 0);
    ASSERT_EQ(mkdir(path.c_str(), 0700), 0);
    ASSERT_EQ(mkdir((path + "/x").c_str(), 0700), 0);
    EXPECT_FALSE(kv.SetString("save", "two"));
    // The value in memory must stay in step with the last successful write, so the failed "two" is
    // not kept.
    EXPECT_EQ(kv.GetString("save"), "one");
    EXPECT_NE(eng::Debug::Warnings().back().find("rename"), std::string::npos);
    // No temporary file is left behind.
    EXPECT_EQ(std::system(("test -z \"$(ls '" + folder + "' | grep tmp)\"").c_str()), 0);
}

TEST_F(Stores, CredentialFileIsReadableByItsOwnerOnly) {
    // With nothing masked off, the 0600 has to come from the mode the store itself asks for.
    umask(0);  // the mode must not depend on the process umask
    {
        FileCredentialStore cs(folder);
        ASSERT_TRUE(cs.Set("customId", "secret-1"));
        EXPECT_EQ(Mode(cs.path()), 0600u);
        // The second write replaces the file, and the replacement needs the narrow mode as well.
        ASSERT_TRUE(cs.Set("ticket", "secret-2"));
        EXPECT_EQ(Mode(cs.path()), 0600u);
    }
    umask(022);
    std::string path = folder + "/credentials.json";
    // Opens the file to other users while no store is using it; constructing the next store must
    // narrow it again before any write.
    ASSERT_EQ(chmod(path.c_str(), 0644), 0);
    eng::Debug::ClearWarnings();
    FileCredentialStore cs(folder);
    EXPECT_EQ(Mode(path), 0600u) << "opened permissions are closed again";
    EXPECT_EQ(cs.Get("customId"), "secret-1");
    cs.Erase("customId");
    EXPECT_FALSE(cs.Get("customId"));
    // Both stored values contain "secret", so this finds either of them in a warning.
    for (const auto& w : eng::Debug::Warnings())
        EXPECT_EQ(w.find("secret"), std::string::npos) << w;
}

// The second argument is a file name inside the folder. Path separators and an empty name are
// refused in the constructor.
TEST_F(Stores, NamesThatAreNotPlainFileNamesAreRefused) {
    EXPECT_THROW(FileKeyValueStore(folder, "../outside"), std::invalid_argument);
    EXPECT_THROW(FileCredentialStore(folder, "a/b"), std::invalid_argument);
    EXPECT_THROW(FileKeyValueStore(folder, ""), std::invalid_argument);
}

// The host puts its file stores behind eng::Platform while it lives, and its destructor brings the
// in-memory ones back. The saved value is then missing from the platform storage but still in the
// folder.
TEST_F(Stores, HostInstallsItsStoresAsTheDeviceStorage) {
    {
        gg::headless::HeadlessHost host(folder);
        ASSERT_TRUE(eng::Platform::Storage().SetString("save", "v"));
        ASSERT_TRUE(eng::Platform::Credentials().Set("k", "s"));
        EXPECT_EQ(host.storage().GetString("save"), "v");
    }
    EXPECT_FALSE(eng::Platform::Storage().HasKey("save")) << "in-memory stores are back";
    EXPECT_EQ(FileKeyValueStore(folder).GetString("save"), "v");
}

}  // namespace
