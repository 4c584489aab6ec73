#include "ServerTestSupport.h"

#include "base/Crypto.h"
#include "storage/PostgresConnection.h"
#include "storage/SqliteConnection.h"

#include <httplib.h>

#include <cstdlib>

namespace gg::server::test {

const char* const kIdentityKey = "test-identity-key-0123456789abcdef";
const char* const kStoreKey = "test-store-key-fedcba9876543210";

std::string SourceDir() {
    return GG_SOURCE_DIR;
}

std::string PostgresUrl() {
    const char* url = std::getenv("GG_TEST_PG_URL");
    return url ? url : "";
}

// SQLite needs no setup, so only PostgreSQL can be missing, and an empty address counts the same
// as an unset one.
bool EngineMissing(const std::string& engine) {
    return engine == "postgresql" && PostgresUrl().empty();
}

bool OnCi() {
    const char* ci = std::getenv("CI");
    return ci && std::string(ci) == "true";
}

// SQLite gets a file in the test's folder and leaves `schema` as it was. PostgreSQL tests share
// one database, so each gets a random schema name instead, which the caller must pass on when
// opening storage and drop afterwards.
std::string FreshDatabase(const std::string& engine, const std::filesystem::path& folder,
                          std::string* schema) {
    if (engine == "sqlite") return "sqlite:" + (folder / "game.db").string();
    *schema = "t_" + RandomHex(8);
    return PostgresUrl();
}

// An empty name means SQLite, where there is nothing to drop. Errors are swallowed because this
// runs inside a destructor, where an escaping exception would end the whole test process.
void DropSchema(const std::string& schema) {
    if (schema.empty()) return;
    try {
        OpenPostgresConnection(PostgresUrl(), "")
            ->Execute("DROP SCHEMA IF EXISTS " + schema + " CASCADE");
    } catch (const std::exception&) {
    }
}

std::string EngineName(const ::testing::TestParamInfo<std::string>& info) {
    return info.param;
}

void EngineTest::SetUp() {
    // A missing database is a failure on CI, so that a broken setup cannot pass as skipped tests,
    // and a skip elsewhere. Both macros return from here, leaving `server` null, and the test body
    // does not run.
    if (EngineMissing(GetParam())) {
        if (OnCi()) FAIL() << "GG_TEST_PG_URL is not set: run scripts/postgres and export its URL";
        GTEST_SKIP() << "GG_TEST_PG_URL is not set (run scripts/postgres): PostgreSQL skipped";
    }
    server = std::make_unique<TestServer>(GetParam());
}

const RsaPrivateKey& TestIssuerKey() {
    // Generating an RSA key is slow, so one is made on first use and shared by every test server
    // in the process.
    static const RsaPrivateKey key = RsaPrivateKey::Generate();
    return key;
}

std::string TestServer::Credential(const std::string& provider, const std::string& subject,
                                   int64_t expiresAt) const {
    return issuer_->MintCredential(provider, subject, expiresAt);
}

// Takes the outcome from the replay text itself, so tests can choose a result without playing a
// battle. Text that is not a JSON object yields an error instead of an outcome. A missing field
// gets its default, but one of the wrong type makes value() throw.
ReplayOutcome StatedOutcomeVerifier::Verify(const ReplayJob& job) {
    ReplayOutcome o;
    const json stated = json::parse(job.replay, nullptr, false);
    if (!stated.is_object()) {
        o.error = "not a stated outcome";
        return o;
    }
    o.result = stated.value("result", std::string());
    o.clock = stated.value("clock", 0.0);
    o.score = stated.value("score", int64_t{0});
    o.build = 5;
    // Matches the build above unless the test states another one, which lets it imitate a replay
    // recorded by a different build.
    o.scriptBuild = stated.value("scriptBuild", 5);
    return o;
}

// Writes the text that StatedOutcomeVerifier reads back: FakeReplay("win", 60, 0) is verified as a
// win with clock 60 and score 0.
std::string FakeReplay(const std::string& result, double clock, int64_t score) {
    return json{{"result", result}, {"clock", clock}, {"score", score}}.dump();
}

std::string BattleSimProgram() {
    return GG_BATTLE_SIM;
}

namespace {
TestServerOptions WithIdentity(std::optional<IdentitySettings> identity) {
    TestServerOptions o;
    o.identity = std::move(identity);
    return o;
}
}  // namespace

TestServer::TestServer(const std::string& engine, std::optional<IdentitySettings> identity,
                       const std::function<void(HttpServerOptions&)>& adjust)
    : TestServer(engine, WithIdentity(std::move(identity)), adjust) {}

TestServer::TestServer(const std::string& engine, const TestServerOptions& testOptions,
                       const std::function<void(HttpServerOptions&)>& adjust) {
    folder_ = std::filesystem::temp_directory_path() / ("gg-server-test-" + RandomHex(6));
    std::filesystem::create_directories(folder_);
    content_ = LoadGameContent(SourceDir() + "/content/game");
    config_.identityKey = kIdentityKey;
    config_.storeKey = kStoreKey;
    config_.sessionSeconds = content_.Rule("/sessionSeconds");
    StorageOptions options;
    options.maxConnections = 4;  // many test servers share one PostgreSQL when ctest runs -j
    // Has to come before the schema is copied into the options, as this call fills `schema_`. For
    // SQLite it stays empty, which ExecuteSql later uses to tell the engines apart.
    url_ = FreshDatabase(engine, folder_, &schema_);
    options.schema = schema_;
    storage_ = OpenStorage(url_, options);
    issuer_ = std::make_unique<DevIdentityIssuer>(TestIssuerKey(), config_.identityKey, clock_);
    fetcher_ = std::make_unique<DevIssuerFetcher>(*issuer_, internet_);
    // Unless the test brings identity settings, the verifiers are set up to accept what the test
    // issuer signs.
    identities_ = std::make_unique<ProviderVerifiers>(
        testOptions.identity ? *testOptions.identity : issuer_->Settings(), *fetcher_, clock_);
    store_ = std::make_unique<DevStore>(config_.storeKey);
    accounts_ = std::make_unique<Accounts>(*storage_, content_, config_, clock_, *identities_);
    if (testOptions.replayProgram) {
        verifier_ = std::make_unique<ProcessVerifier>(testOptions.verifier);
    } else {
        verifier_ = std::make_unique<StatedOutcomeVerifier>();
    }
    // The function layer receives a plain pointer to the verifier, so the verifier must outlive
    // it; the destructor resets `functions_` explicitly for that reason among others.
    functions_ =
        std::make_unique<FunctionLayer>(*storage_, content_, clock_, *store_, verifier_.get());
    HttpServerOptions httpOptions;
    httpOptions.webRoot = (folder_ / "web").string();
    httpOptions.workers = 8;
    httpOptions.devStore = store_.get();  // as the development settings have it
    httpOptions.devIssuer = testOptions.identity ? nullptr : issuer_.get();
    httpOptions.signInPages =
        BrowserSignInPages(testOptions.identity ? *testOptions.identity : issuer_->Settings());
    std::filesystem::create_directories(folder_ / "web");
    // Runs after all defaults are set and before the server is built, so a test can override any
    // of them.
    if (adjust) adjust(httpOptions);
    http_ = std::make_unique<HttpServer>(*accounts_, *functions_, *storage_, httpOptions);
    // Port 0 asks the system for a free one, which lets test servers run side by side. Binding
    // before the thread starts means `port_` is known when the constructor returns.
    port_ = http_->Bind("127.0.0.1", 0);
    if (port_ <= 0) throw std::runtime_error("cannot bind a test port");
    serving_ = std::thread([this] { http_->Serve(); });
}

// Stop lets Serve return so that the thread can be joined; only then may the objects that requests
// use go, users before what they use. Storage is closed before its schema is dropped and its files
// are deleted.
TestServer::~TestServer() {
    http_->Stop();
    serving_.join();
    http_.reset();
    functions_.reset();
    accounts_.reset();
    storage_.reset();
    DropSchema(schema_);
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

namespace {

ServerConfig LocalConfig() {
    ServerConfig config;
    config.identityKey = kIdentityKey;
    config.storeKey = kStoreKey;
    config.sessionSeconds = 3600;
    return config;
}

std::filesystem::path FreshFolder(const std::string& name) {
    auto folder = std::filesystem::temp_directory_path() / ("gg-" + name + "-" + RandomHex(6));
    std::filesystem::create_directories(folder);
    return folder;
}

}  // namespace

// Has no HTTP server, thread or replay verifier: tests call accounts and functions directly. The
// folder must exist before storage opens its file in it, and the empty identity settings configure
// no provider.
LocalBackend::LocalBackend(const std::string& name)
    : folder{FreshFolder(name)},
      content(LoadGameContent(SourceDir() + "/content/game")),
      config(LocalConfig()),
      storage(OpenStorage("sqlite:" + (folder.path / (name + ".db")).string())),
      identities(IdentitySettings{}, internet, clock),
      store(kStoreKey),
      accounts(*storage, content, config, clock, identities),
      functions(*storage, content, clock, store) {}

LocalBackend::Folder::~Folder() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}

Reply TestServer::Post(const std::string& path, const std::string& body,
                       const std::string& ticket) const {
    httplib::Client client("127.0.0.1", port_);
    // A claim is answered only after its replay has been judged, so the client waits up to a
    // minute.
    client.set_read_timeout(60, 0);
    httplib::Headers headers;
    if (!ticket.empty()) headers.emplace("Authorization", "Bearer " + ticket);
    auto response = client.Post(path.c_str(), headers, body, "application/json");
    Reply reply;
    if (!response) {
        reply.raw = "no answer: " + httplib::to_string(response.error());
        return reply;
    }
    reply.status = response->status;
    reply.raw = response->body;
    // A body that is not JSON becomes a discarded value instead of an exception; the original text
    // stays in `raw` for failure messages.
    reply.body = json::parse(response->body, nullptr, false);
    return reply;
}

Reply TestServer::Get(const std::string& path) const {
    httplib::Client client("127.0.0.1", port_);
    auto response = client.Get(path.c_str());
    Reply reply;
    if (!response) return reply;
    reply.status = response->status;
    reply.raw = response->body;
    reply.body = json::parse(response->body, nullptr, false);
    return reply;
}

std::string TestServer::Login(const std::string& customId, std::string* playerId) const {
    const auto reply =
        Post("/api/login/custom", json{{"customId", customId}, {"createAccount", true}}.dump());
    if (reply.status != 200) {
        // Records the failure without ending the test, since a function that returns a value
        // cannot use the fatal macros. The test goes on with an empty ticket.
        ADD_FAILURE() << "login failed: " << reply.raw;
        return "";
    }
    if (playerId) *playerId = reply.body["playerId"].get<std::string>();
    return reply.body["sessionTicket"].get<std::string>();
}

Reply TestServer::Cloud(const std::string& ticket, const std::string& name,
                        const json& params) const {
    return Post("/api/cloud/" + name, params.dump(), ticket);
}

// For calls that are expected to succeed. A failure is recorded with the request and the answer,
// and a null value is returned, so callers that look inside the result should check it first.
json TestServer::Ok(const std::string& ticket, const std::string& name, const json& params) const {
    const auto reply = Cloud(ticket, name, params);
    EXPECT_EQ(reply.status, 200) << name << " " << params.dump() << " -> " << reply.raw;
    if (reply.status != 200 || !reply.body.is_object()) return json();
    return reply.body["result"];
}

void TestServer::ExecuteSql(const std::string& sql) {
    // Opens a connection of its own beside the server's storage. The prefix "sqlite:" is 7
    // characters long, so "sqlite:/tmp/a/game.db" opens "/tmp/a/game.db".
    const auto connection = schema_.empty() ? OpenSqliteConnection(url_.substr(7))
                                            : OpenPostgresConnection(url_, schema_);
    connection->Execute(sql);
}

// Reads the stored player directly, so a test sees what was really saved and not what an answer
// claimed. An unknown player gives null.
json TestServer::State(const std::string& playerId) {
    auto tx = storage_->Begin(false);
    const auto text = tx->LoadPlayer(playerId);
    tx->Commit();
    return text ? json::parse(*text) : json();
}

}  // namespace gg::server::test

namespace gg::server::test {

// Fetches a level, lets its time pass and reports a win. The replay is a stated outcome, so this
// works only on a server without the replay program.
json WinLevel(TestServer& server, const std::string& ticket, const std::string& level,
              bool doubleReward) {
    const json doc = server.Ok(ticket, "makeGetCheckpointData", {{"mission", level}});
    if (!doc.is_object()) return json();
    // The last checkpoint entry gives the level's length. If its second is 90, the clock moves on
    // by 95 while the replay claims 90, so the claimed battle fits within the time since the
    // fetch.
    const int64_t length = doc["checkPointRoot"]["checkPoint"].back()["second"].get<int64_t>();
    server.Clock().Advance(length + 5);
    return server.Ok(ticket, "makeGetMissionComplete",
                     {{"checkpoint", level},
                      {"doubleReward", doubleReward},
                      {"isPass", true},
                      {"replay", FakeReplay("win", static_cast<double>(length))}});
}

}  // namespace gg::server::test
