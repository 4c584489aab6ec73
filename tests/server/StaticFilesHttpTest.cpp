// The web folder, health and metrics endpoints.
#include "ServerTestSupport.h"

#include "http/StaticFiles.h"

#include <httplib.h>

#include <fstream>

namespace gg::server::test {
namespace {

namespace fs = std::filesystem;

// Checks how request paths become files of the web folder, and how those files are compressed,
// labelled and served. The tests on this fixture call the static file code directly on a scratch
// tree, with one file placed beside the web folder that must stay out of reach. The endpoint test
// goes through a running server instead and runs once per database engine. It makes its calls
// first and then reads the counters they left, so the order of its requests matters.
class WebFolder : public ::testing::Test {
protected:
    // A folder of each test's own: ctest runs the tests of this fixture side by side.
    fs::path root = fs::temp_directory_path() /
                    ("gg-web-test-" +
                     std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // The folder's name is the same on each run of a test, so whatever an interrupted run left is
    // cleared first. Each temporary stream closes at the end of its statement, so the files are
    // complete before a test reads them.
    void SetUp() override {
        fs::remove_all(root);
        fs::create_directories(root / "web" / "assets");
        std::ofstream(root / "web" / "index.html") << "<html>game</html>";
        std::ofstream(root / "web" / "game.wasm") << "\0asm";
        std::ofstream(root / "web" / "assets" / "a.js") << "1";
        std::ofstream(root / "secret.txt") << "secret";
        // The link's own path lies inside the web folder and only its target lies outside, so
        // looking at the request path alone would not be enough to refuse it.
        fs::create_symlink(root / "secret.txt", root / "web" / "link.txt");
    }
    void TearDown() override { fs::remove_all(root); }
};

TEST_F(WebFolder, ResolvesOnlyFilesInsideTheFolder) {
    const auto web = (root / "web").string();
    // The expected path is made canonical because the temporary folder may itself be reached
    // through a symbolic link.
    EXPECT_EQ(ResolveStaticFile(web, "/"), fs::canonical(root / "web" / "index.html").string());
    EXPECT_TRUE(ResolveStaticFile(web, "/assets/a.js"));
    EXPECT_TRUE(ResolveStaticFile(web, "/assets/./a.js"));
    // Besides paths that climb out, these cover the link, a file that does not exist, a path
    // without its leading slash and an empty one.
    for (const char* path : {"/../secret.txt", "/assets/../../secret.txt", "/link.txt", "/..",
                             "/assets\\..\\..\\secret.txt", "/missing.js", "relative", ""}) {
        EXPECT_FALSE(ResolveStaticFile(web, path)) << path;
    }
    EXPECT_EQ(MimeTypeOf("x/game.wasm"), "application/wasm");
    EXPECT_EQ(MimeTypeOf("index.html"), "text/html; charset=utf-8");
    EXPECT_EQ(MimeTypeOf("a.js"), "text/javascript; charset=utf-8");
    EXPECT_EQ(MimeTypeOf("blob.xyz"), "application/octet-stream");
    // Digests of 8 and 16 hex digits count, in either case, after a dot or a dash.
    for (const char* named :
         {"game.0123abcd.wasm", "app-0123456789abcdef.js", "x/y.DEADBEEF.data"}) {
        EXPECT_TRUE(NameCarriesDigest(named)) << named;
    }
    // The near misses: abcdef01 has no name before it, 0123abc has only 7 digits, and 0123abcg has
    // 8 characters but g is not a hex digit.
    for (const char* plain :
         {"game.wasm", "gemguard_web.js", "abcdef01.js", "a.0123abc.js", "v.0123abcg.js"}) {
        EXPECT_FALSE(NameCarriesDigest(plain)) << plain;
    }
}

// The folder is compressed at start-up whichever way its path is written (relative, with
// "./" or ".."): the very first request of a file gets its compressed form.
TEST_F(WebFolder, FilesAreCompressedAtStartUpWhateverTheFolderPath) {
    // 500 lines of 16 characters make 8000 bytes of very repetitive text, which compresses well.
    // The script is written before any site is built, since compression happens at start-up.
    std::string script;
    for (int i = 0; i < 500; ++i) script += "console.log(" + std::to_string(i % 7) + ");\n";
    std::ofstream(root / "web" / "assets" / "app.js") << script;
    const fs::path relative = fs::relative(root / "web", fs::current_path());
    for (const fs::path& folder :
         {root / "web", relative, relative / ".", root / "web" / "assets" / ".."}) {
        // A new site for each spelling of the path: a compressed form made for an earlier one
        // cannot hide a failure here.
        StaticSite site(folder.string());
        // Without this wait the request could arrive before the start-up compression has finished.
        site.WaitCompressed();
        const StaticReply reply = site.Get("/assets/app.js", "br", "", "");
        EXPECT_EQ(reply.status, 200) << folder;
        EXPECT_EQ(reply.contentEncoding, "br") << folder;
    }
}

class ServiceEndpointsTest : public EngineTest {};
GG_ENGINE_TESTS(ServiceEndpointsTest);

// The exact counts of 1 hold because the fixture starts a new server for each test and each
// counted call is made once before the metrics are read.
TEST_P(ServiceEndpointsTest, HealthAndMetrics) {
    const auto health = server->Get("/healthz");
    ASSERT_EQ(health.status, 200);
    EXPECT_EQ(health.body["status"], "ok");
    EXPECT_EQ(health.body["database"], GetParam());
    const auto ticket = server->Login("metrics");
    server->Ok(ticket, "makeGrantPlayerData");
    server->Cloud(ticket, "makeCoinLottery", {{"plus", 3}});
    // A name the server does not know is counted under the shared label cloud/unknown, not under
    // the name the client sent.
    server->Cloud(ticket, "makeNoSuchThing");
    const auto metrics = server->Get("/metrics").raw;
    EXPECT_NE(metrics.find(
                  "gg_http_requests_total{route=\"cloud/makeGrantPlayerData\",status=\"200\"} 1"),
              std::string::npos)
        << metrics;
    EXPECT_NE(
        metrics.find(
            "gg_http_errors_total{route=\"cloud/makeCoinLottery\",code=\"InvalidParameter\"} 1"),
        std::string::npos);
    EXPECT_NE(metrics.find("route=\"cloud/unknown\""), std::string::npos);
    // Histogram buckets are cumulative, so the +Inf bucket counts the single login however long it
    // took.
    EXPECT_NE(metrics.find(
                  "gg_http_request_duration_seconds_bucket{route=\"login/custom\",le=\"+Inf\"} 1"),
              std::string::npos);
    // Unknown routes under POST answer a JSON error.
    const auto unknown = server->Post("/api/nothing", "{}");
    EXPECT_EQ(unknown.status, 404);
    EXPECT_EQ(unknown.body["error"], "UnknownEndpoint");
    // These files are written while the server is already running, and must still be found.
    std::ofstream(server->WebRoot() / "game.wasm") << "wasm";
    std::ofstream(server->WebRoot() / "index.html") << "<html></html>";
    // A plain client is used because Reply carries no headers, and the content type is checked
    // here.
    httplib::Client client("127.0.0.1", server->Port());
    const auto wasm = client.Get("/game.wasm");
    ASSERT_TRUE(wasm);
    EXPECT_EQ(wasm->status, 200);
    EXPECT_EQ(wasm->get_header_value("Content-Type"), "application/wasm");
    EXPECT_EQ(wasm->body, "wasm");
    EXPECT_EQ(client.Get("/")->body, "<html></html>");
    // 2 << 20 is 2,097,152 bytes, a body of 2 MiB.
    const auto huge =
        server->Post("/api/cloud/makeGrantPlayerData", std::string(2 << 20, ' '), ticket);
    EXPECT_EQ(huge.status, 413);
    EXPECT_EQ(huge.body["error"], "PayloadTooLarge");
    EXPECT_EQ(server->Get("/../../etc/passwd").status, 404);
    // %2e is an encoded dot, so this is the same climb as above in another spelling.
    EXPECT_EQ(server->Get("/%2e%2e/%2e%2e/etc/passwd").status, 404);
}

}  // namespace
}  // namespace gg::server::test
