// The real program signs with keys of its own: made at random on the first start in its data
// folder, readable by its user only, kept across restarts; none comes from the repository.
#include "ServerTestSupport.h"

#include "base/Crypto.h"
#include "base/Identity.h"
#include "base/ServerKeys.h"

#include <httplib.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

namespace gg::server::test {
namespace {

namespace fs = std::filesystem;

// The store key the development settings file used to carry.
constexpr const char* kFormerRepositoryStoreKey = "dev-store-key-9e8d7c6b5a4f3e2d1c0b9a8f7e6d5c4b";

// gemguard-server with the given options, on a free port; gives up after its first line.
class Program {
public:
    // Starts the server as a child process and reads its output until a line says "listening on"
    // or the output ends. When the constructor returns, the server has either announced its
    // address or closed its output, so tests need no sleeping or polling. Port() stays at -1 when
    // no address was printed.
    explicit Program(std::vector<std::string> options) {
        options.insert(options.begin(), GG_SERVER_BINARY);
        for (const auto& o : {"--port", "0", "--threads", "4", "--connections", "2"}) {
            options.push_back(o);
        }
        int out[2];
        if (pipe(out) != 0) throw std::runtime_error("pipe");
        pid_ = fork();
        if (pid_ == 0) {
            // Standard output and errors share one pipe, so the reason for a refused start also
            // ends up in Output().
            dup2(out[1], STDOUT_FILENO);
            dup2(out[1], STDERR_FILENO);
            close(out[0]);
            close(out[1]);
            // The pointers refer to the characters inside the strings of `options`, so that vector
            // must not change before execv. The null pointer at the end is how execv finds the end
            // of the list.
            std::vector<char*> argv;
            for (auto& o : options) argv.push_back(o.data());
            argv.push_back(nullptr);
            execv(GG_SERVER_BINARY, argv.data());
            // Reached when execv fails. _exit skips the exit handlers and buffered output the
            // child inherited from the test process, which would otherwise run or be written
            // twice.
            _exit(127);
        }
        // The parent must give up its copy of the writing end. While that stays open, read never
        // reports end of file, and a server that exits before listening would hang the loop below.
        close(out[1]);
        char c = 0;
        std::string line;
        while (read(out[0], &c, 1) == 1) {
            if (c != '\n') {
                line.push_back(c);
                continue;
            }
            output_ += line + "\n";
            if (line.find("listening on") != std::string::npos) break;
            line.clear();
        }
        // Keeps a last line that ended without a newline, as a dying program may leave one.
        output_ += line;
        // Nothing printed after this point is collected: Output() covers the start alone.
        close(out[0]);
        if (const auto at = output_.find("127.0.0.1:"); at != std::string::npos) {
            port_ = std::stoi(output_.substr(at + 10));
        }
    }
    // Waiting after the signal matters twice: it reaps the child, and it ensures the process is
    // gone before a test starts another one on the same database. A child that has already exited
    // stays reserved until waitpid, so the signal cannot reach an unrelated process.
    ~Program() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    int Port() const { return port_; }
    const std::string& Output() const { return output_; }

    // The result is empty when no answer came, so it has to be checked before it is dereferenced
    // wherever that can happen. An empty ticket sends no Authorization header.
    httplib::Result Post(const std::string& path, const json& body,
                         const std::string& ticket = "") {
        httplib::Client client("127.0.0.1", port_);
        httplib::Headers headers;
        if (!ticket.empty()) headers.emplace("Authorization", "Bearer " + ticket);
        return client.Post(path.c_str(), headers, body.dump(), "application/json");
    }
    httplib::Result Get(const std::string& path) {
        return httplib::Client("127.0.0.1", port_).Get(path.c_str());
    }
    // Signs a new player in; their id goes to `playerId`.
    std::string Ticket(std::string* playerId) {
        const auto reply =
            Post("/api/login/custom", {{"customId", "buyer"}, {"createAccount", true}});
        // Without an answer the ticket is empty and `playerId` keeps its old value.
        if (!reply) return "";
        const json body = json::parse(reply->body);
        *playerId = body.value("playerId", "");
        return body.value("sessionTicket", "");
    }

private:
    pid_t pid_ = -1;
    int port_ = -1;
    std::string output_;
};

std::string ReadText(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class ServerKeysTest : public ::testing::Test {
protected:
    // Members are initialised in declaration order, and `db` is built from `folder`, so `folder`
    // has to stay first.
    fs::path folder = fs::temp_directory_path() / ("gg-keys-" + RandomHex(6));
    std::string db = "sqlite:" + (folder / "game.db").string();
    void SetUp() override { fs::create_directories(folder); }
    // Runs after the test body has ended, when the Program objects local to it have already
    // stopped their servers.
    void TearDown() override { fs::remove_all(folder); }
};

TEST_F(ServerKeysTest, WithoutSettingsTheServerMakesAndKeepsItsOwnKeys) {
    std::string keysText;
    {
        // The enclosing block ends this server before the next one opens the same database, which
        // makes the second start a real restart.
        Program server({"--db", db});
        ASSERT_GT(server.Port(), 0) << server.Output();
        const fs::path keys = folder / kServerKeysFile;
        ASSERT_TRUE(fs::exists(keys));
        struct stat info {};
        ASSERT_EQ(stat(keys.c_str(), &info), 0);
        // The mask drops the file type bits that st_mode also carries: 0100600 becomes 0600,
        // reading and writing for the owner alone.
        EXPECT_EQ(info.st_mode & 0777, 0600);
        keysText = ReadText(keys);
        const json doc = json::parse(keysText);

        std::string buyer;
        const std::string ticket = server.Ticket(&buyer);
        ASSERT_FALSE(ticket.empty());
        // Both purchases name the same product, amount and buyer. Besides the order name only the
        // signing key differs, so the two statuses below show the effect of the key.
        const auto buy = [&](const std::string& key, const std::string& order) {
            return server.Post("/api/cloud/makeAddUserDimondVirtualCurrency",
                               {{"amount", "10000"},
                                {"receipt", MintDevReceipt(key, order, "diamond_10000", buyer)}},
                               ticket);
        };
        // A receipt signed with the key that once sat in the repository buys nothing.
        EXPECT_EQ(buy(kFormerRepositoryStoreKey, "forged")->status, 402);
        // Taking the key from the file proves that the running server checks receipts with the key
        // it wrote there.
        EXPECT_EQ(buy(doc["storeKey"].get<std::string>(), "real")->status, 200);
        // No identity provider is on without settings: social sign-in is refused with a reason.
        const auto google = server.Post("/api/login/google", {{"serverAuthCode", "4/x"}});
        EXPECT_EQ(google->status, 401);
        EXPECT_NE(google->body.find("not available"), std::string::npos) << google->body;
        EXPECT_EQ(server.Get("/dev-idp/authorize")->status, 404);
        EXPECT_EQ(server.Get("/identity/pages")->body, "{}");
    }
    {
        Program again({"--db", db});
        ASSERT_GT(again.Port(), 0) << again.Output();
        // Comparing the whole text catches a change to any key, not just to the store key used
        // above.
        EXPECT_EQ(ReadText(folder / kServerKeysFile), keysText);
    }
    // A key file others may read is not used.
    fs::permissions(folder / kServerKeysFile, fs::perms::group_read, fs::perm_options::add);
    // The added permission turns 0600 into 0640. The server then ends without listening, so the
    // constructor returns at end of file and the port is still -1.
    Program refused({"--db", db});
    EXPECT_LT(refused.Port(), 0);
    EXPECT_NE(refused.Output().find("chmod 600"), std::string::npos) << refused.Output();
}

TEST_F(ServerKeysTest, TheDevelopmentProviderPageHandsOutCredentialsTheServerVerifies) {
    Program server({"--db", db, "--config", SourceDir() + "/server/config/development.json"});
    ASSERT_GT(server.Port(), 0) << server.Output();
    EXPECT_EQ(json::parse(server.Get("/identity/pages")->body)["google"],
              "/dev-idp/authorize?provider=google");
    const auto page = server.Get("/dev-idp/authorize?provider=google");
    ASSERT_EQ(page->status, 200);
    for (const char* name : {"devIdpName", "devIdpConfirm", "devIdpCancel"}) {
        EXPECT_NE(page->body.find(std::string("id=\"") + name + "\""), std::string::npos) << name;
    }
    // Each call asks for a new credential. If the answer holds none, the result is an empty
    // string, which makes the login that uses it fail.
    const auto credential = [&](const std::string& provider, const std::string& name) {
        const auto reply = server.Post("/dev-idp/issue", {{"provider", provider}, {"name", name}});
        return json::parse(reply->body).value("credential", "");
    };
    // Each provider's login route expects the credential under a field name of its own.
    const struct {
        const char* provider;
        const char* field;
    } providers[] = {
        {"google", "serverAuthCode"}, {"apple", "identityToken"}, {"facebook", "accessToken"}};
    std::string googlePlayer;
    for (const auto& p : providers) {
        const auto login =
            server.Post(std::string("/api/login/") + p.provider,
                        {{p.field, credential(p.provider, "Tester")}, {"createAccount", true}});
        ASSERT_EQ(login->status, 200) << p.provider << " " << login->body;
        // The second login uses a freshly issued credential and does not ask for an account to be
        // created. Getting the same player back shows that the account is found by who signed in,
        // not by the credential's text.
        const auto again = server.Post(std::string("/api/login/") + p.provider,
                                       {{p.field, credential(p.provider, "Tester")}});
        EXPECT_EQ(json::parse(again->body)["playerId"], json::parse(login->body)["playerId"]);
    }
    // A Google code is not an Apple token, nor the other way round.
    EXPECT_EQ(server.Post("/api/login/apple", {{"identityToken", credential("google", "Tester")}})
                  ->status,
              401);
    EXPECT_EQ(server.Post("/api/login/google", {{"serverAuthCode", credential("apple", "Tester")}})
                  ->status,
              401);
    EXPECT_EQ(server.Post("/dev-idp/issue", {{"provider", "google"}, {"name", ""}})->status, 400);
    // The provider's key set is served too.
    const auto jwks = json::parse(server.Get("/dev-idp/jwks")->body);
    EXPECT_EQ(jwks["keys"][0]["kid"], "dev-1");
}

}  // namespace
}  // namespace gg::server::test
