// The real gemguard-server program: killed with SIGKILL in the middle of a write load it
// loses no change it had acknowledged; SIGTERM stops it cleanly.
#include "ServerTestSupport.h"

#include "base/Crypto.h"
#include "storage/PostgresConnection.h"

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <fstream>

namespace gg::server::test {
namespace {

namespace fs = std::filesystem;

// Runs the real server program as a child process and stops it with signals. ServerProcess starts
// it and learns its port from the first line of output, and the fixture gives each test its own
// database and settings file. One test kills the server under a write load, starts a second one on
// the same database and compares the stored names with the last ones acknowledged. The other
// checks that unfinished connections do not hold up a SIGTERM.
class ServerProcess {
public:
    ServerProcess(const std::string& db, const fs::path& config) {
        int out[2];
        if (pipe(out) != 0) throw std::runtime_error("pipe");
        pid_ = fork();
        if (pid_ == 0) {
            // The child's standard output becomes the pipe, where the parent waits for the line
            // with the port.
            dup2(out[1], STDOUT_FILENO);
            close(out[0]);
            close(out[1]);
            // Port 0 lets the system choose a free port, so test runs do not collide. The cast at
            // the end matters because a variadic call needs a real null pointer to end the list.
            execl(GG_SERVER_BINARY, GG_SERVER_BINARY, "--db", db.c_str(), "--port", "0", "--config",
                  config.c_str(), "--threads", "16", "--connections", "4",
                  static_cast<char*>(nullptr));
            // Reached only if execl failed. _exit leaves at once, without running the exit
            // handlers copied from the test process; 127 is the shell's status for a command that
            // was not found.
            _exit(127);
        }
        // The parent must close its own write end: otherwise the read below would never see the
        // end of the pipe if the child died before printing a line.
        close(out[1]);
        // The first line names the port: "gemguard-server: listening on http://127.0.0.1:PORT ..."
        std::string line;
        char c = 0;
        while (read(out[0], &c, 1) == 1 && c != '\n') line.push_back(c);
        close(out[0]);
        // The address with its colon is 10 characters long, so the number starts at colon + 10,
        // and stoi stops at the first character that is no digit. Without a match port_ stays -1,
        // which the tests check for.
        const auto colon = line.find("127.0.0.1:");
        if (colon != std::string::npos) port_ = std::stoi(line.substr(colon + 10));
    }
    ~ServerProcess() {
        // Covers a test that ends early on a failed assertion: the server is killed, and waiting
        // for it leaves no zombie behind.
        if (pid_ > 0 && !reaped_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    int Port() const { return port_; }
    // Sends the signal and gives the exit status (or the signal number + 128).
    int Signal(int signal) {
        kill(pid_, signal);
        int status = 0;
        // Blocks until the process has ended, so callers can rely on it being gone, and can time
        // the shutdown.
        waitpid(pid_, &status, 0);
        // Once waited for, the process id may be given to another process, so the destructor must
        // not signal it again.
        reaped_ = true;
        // Follows the shell's convention: SIGKILL is 9, so a killed server gives 137, while a
        // clean stop gives 0.
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

private:
    pid_t pid_ = -1;
    int port_ = -1;
    bool reaped_ = false;
};

// Prepares a folder, a settings file and an empty database for each test, once with SQLite and
// once with PostgreSQL. db is the text passed to --db, so a second server started with it finds
// the same data.
class CrashRecoveryTest : public ::testing::TestWithParam<std::string> {
protected:
    // Made afresh with a random name for each test, since a test object lives for one test.
    fs::path folder = fs::temp_directory_path() / ("gg-crash-" + RandomHex(6));
    fs::path config = folder / "server.json";
    std::string db;
    std::string schema;

    void SetUp() override {
        // A missing PostgreSQL is a failure on CI, where it would hide lost coverage, and merely a
        // skip elsewhere.
        if (EngineMissing(GetParam())) {
            if (OnCi()) FAIL() << "GG_TEST_PG_URL is not set: run scripts/postgres";
            GTEST_SKIP() << "GG_TEST_PG_URL is not set: PostgreSQL skipped";
        }
        fs::create_directories(folder);
        std::ofstream(config) << json{
            {"identityKey", kIdentityKey},
            {"storeKey", kStoreKey}}.dump();
        if (GetParam() == "sqlite") {
            db = "sqlite:" + (folder / "game.db").string();
        } else {
            // A schema of its own keeps this test's tables apart from others in the same database.
            schema = "t_" + RandomHex(8);
            OpenPostgresConnection(PostgresUrl(), schema);  // creates the schema
            const std::string url = PostgresUrl();
            // Every connection opened with this URL uses the schema through search_path. %3D is
            // the encoded equals sign, and the option is joined with & if the URL already has a
            // query.
            db = url + (url.find('?') == std::string::npos ? "?" : "&") +
                 "options=-csearch_path%3D" + schema;
        }
    }
    void TearDown() override {
        DropSchema(schema);
        // TearDown also runs after a skipped SetUp; removing a folder that was never made is not
        // an error.
        fs::remove_all(folder);
    }
};
INSTANTIATE_TEST_SUITE_P(Engines, CrashRecoveryTest, ::testing::Values("sqlite", "postgresql"),
                         EngineName);

// Gives nothing when the connection fails or the status is not 200, which is how the writers
// notice that the server has died. Parsing is told not to throw, so a damaged body gives a
// discarded value and no exception.
std::optional<json> Post(httplib::Client& client, const std::string& path, const json& body,
                         const std::string& ticket = "") {
    httplib::Headers headers;
    if (!ticket.empty()) headers.emplace("Authorization", "Bearer " + ticket);
    const auto response = client.Post(path.c_str(), headers, body.dump(), "application/json");
    if (!response || response->status != 200) return std::nullopt;
    return json::parse(response->body, nullptr, false);
}

TEST_P(CrashRecoveryTest, AcknowledgedChangesSurviveSigkill) {
    constexpr int kWriters = 8;
    // Holds the number of each writer's last acknowledged name. The vector gets its size here
    // because atomics cannot be moved as it grows.
    std::vector<std::atomic<int>> acknowledged(kWriters);
    {
        ServerProcess process(db, config);
        ASSERT_GT(process.Port(), 0);
        std::atomic<bool> stop{false};
        std::vector<std::thread> writers;
        for (int w = 0; w < kWriters; ++w) {
            // -1 means that nothing was acknowledged yet, which the check after the restart
            // reports as a writer that wrote nothing.
            acknowledged[w] = -1;
            writers.emplace_back([&, w] {
                // Each writer has its own client, so its requests follow one another and at most
                // one is in flight.
                httplib::Client client("127.0.0.1", process.Port());
                client.set_read_timeout(5, 0);
                const auto login =
                    Post(client, "/api/login/custom",
                         {{"customId", "writer-" + std::to_string(w)}, {"createAccount", true}});
                if (!login) return;
                const auto ticket = (*login)["sessionTicket"].get<std::string>();
                for (int n = 0; !stop; ++n) {
                    // The names count upwards, w0x, w1x and so on, so the stored name tells how
                    // far the writer got.
                    if (!Post(client, "/api/displayname",
                              {{"displayName", "w" + std::to_string(n) + "x"}}, ticket)) {
                        return;
                    }
                    // Set only after the 200 has arrived; setting it earlier would count changes
                    // the server never confirmed.
                    acknowledged[w] = n;
                }
            });
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        // The writers are still sending at this moment, so the kill falls in the middle of their
        // work.
        EXPECT_EQ(process.Signal(SIGKILL), 128 + SIGKILL);
        stop = true;
        // The writers use process and stop by reference, so they must have ended before this block
        // does.
        for (auto& t : writers) t.join();
    }
    ServerProcess again(db, config);
    ASSERT_GT(again.Port(), 0);
    httplib::Client client("127.0.0.1", again.Port());
    int total = 0;
    for (int w = 0; w < kWriters; ++w) {
        ASSERT_GE(acknowledged[w].load(), 0) << "writer " << w << " wrote nothing";
        total += acknowledged[w].load();
        const auto login =
            Post(client, "/api/login/custom",
                 {{"customId", "writer-" + std::to_string(w)}, {"createAccount", false}});
        ASSERT_TRUE(login);
        const auto data = Post(client, "/api/cloud/makeGrantPlayerData", json::object(),
                               (*login)["sessionTicket"].get<std::string>());
        ASSERT_TRUE(data);
        const auto name = (*data)["result"]["name"].get<std::string>();
        // Cuts off the first and last letter: w12x has 4 characters, so 2 are taken from position
        // 1, which gives 12.
        const int stored = std::stoi(name.substr(1, name.size() - 2));
        // The last acknowledged name is stored, or the one in flight when the server died.
        EXPECT_GE(stored, acknowledged[w].load()) << "writer " << w;
        // One more is allowed because a writer's last request may have been stored without its
        // reply getting through.
        EXPECT_LE(stored, acknowledged[w].load() + 1) << "writer " << w;
    }
    EXPECT_GT(total, kWriters) << "the write load was too small to mean anything";
    EXPECT_EQ(again.Signal(SIGTERM), 0);
}

TEST_P(CrashRecoveryTest, SigtermStopsWhileSlowClientsStayConnected) {
    ServerProcess process(db, config);
    ASSERT_GT(process.Port(), 0);
    // Clients that send half a request and wait, and one that holds a keep-alive connection.
    std::vector<std::unique_ptr<httplib::Client>> idle;
    std::vector<int> slow;
    // More half-finished requests than the 16 threads the server is started with, so waiting
    // clients could occupy every one of them.
    for (int i = 0; i < 40; ++i) {
        const int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(process.Port()));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ASSERT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        // The 25 bytes end inside a header name, so the server is left waiting for the rest.
        // MSG_NOSIGNAL turns a write to a closed connection into an error instead of a SIGPIPE
        // that would end the test program.
        ASSERT_GT(send(fd, "GET /healthz HTTP/1.1\r\nHo", 25, MSG_NOSIGNAL), 0);
        slow.push_back(fd);
    }
    idle.push_back(std::make_unique<httplib::Client>("127.0.0.1", process.Port()));
    idle.back()->set_keep_alive(true);
    // A finished request leaves the keep-alive connection open and idle, which is the other case
    // the shutdown must cope with.
    ASSERT_TRUE(idle.back()->Get("/healthz"));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(process.Signal(SIGTERM), 0);
    // Signal returns once the process is gone, so this measures the whole shutdown and not just
    // the sending of the signal.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
    // Closed only after the measurement, so that the clients were still connected while the server
    // stopped.
    for (int fd : slow) close(fd);
}

}  // namespace
}  // namespace gg::server::test
