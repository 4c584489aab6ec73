// The HTTP layer against clients that misbehave, over raw loopback sockets: slow and idle
// connections, oversized headers and bodies, many ranges, a body never declared. Every read
// has a deadline, so a server that hangs fails the test instead of stalling it.
#include "ServerTestSupport.h"

#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <fstream>

namespace gg::server::test {
namespace {

using Clock = std::chrono::steady_clock;

// A raw client connection; closes on destruction.
class RawClient {
public:
    // When connect fails, the socket is closed here and fd_ goes back to -1, so the destructor has
    // nothing left to close. A test notices at its first Send, because ::send on -1 fails and Send
    // returns false.
    explicit RawClient(int port) {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            close(fd_);
            fd_ = -1;
        }
    }
    ~RawClient() {
        if (fd_ >= 0) close(fd_);
    }
    RawClient(const RawClient&) = delete;
    // Copying is deleted because two owners would close the same descriptor twice. The move lets
    // std::vector relocate clients as it grows. Setting the source to -1 keeps its destructor from
    // closing the socket that now belongs to the new object.
    RawClient(RawClient&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }

    bool Connected() const { return fd_ >= 0; }

    // send may take only part of a large request, so the loop goes on from the first unsent byte.
    // MSG_NOSIGNAL turns a write to a connection the peer has closed into an error return;
    // otherwise SIGPIPE would end the whole test process.
    bool Send(const std::string& bytes) {
        size_t sent = 0;
        while (sent < bytes.size()) {
            const auto n = ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) return false;
            sent += static_cast<size_t>(n);
        }
        return true;
    }

    // One answer: headers, and a body of its Content-Length. Empty when nothing complete
    // came within the time.
    std::string ReadAnswer(int milliseconds = 3000) {
        // Fixed once, before the loop, so a server that trickles bytes cannot extend the wait with
        // each piece it sends.
        const auto deadline = Clock::now() + std::chrono::milliseconds(milliseconds);
        std::string data;
        for (;;) {
            const auto end = data.find("\r\n\r\n");
            if (end != std::string::npos) {
                // Without a Content-Length the answer ends at the blank line. That lets a bare
                // "100 Continue" come back as an answer of its own, ahead of the final one.
                size_t length = 0;
                const auto at = Lower(data.substr(0, end)).find("content-length:");
                // "content-length:" is 15 characters long. The offset was found in a lowercased
                // copy of the same length, so it fits the original data too. stoul skips the space
                // before the number and stops at the line end.
                if (at != std::string::npos) length = std::stoul(data.substr(at + 15));
                // The 4 is the blank-line marker itself. With headers ending at offset 60 and a
                // length of 20, the answer is complete at 84 bytes.
                if (data.size() >= end + 4 + length) {
                    const std::string answer = data.substr(0, end + 4 + length);
                    // Bytes past this answer belong to the next one on the same connection. They
                    // are kept for the next ReadAnswer call, since the socket will not deliver
                    // them again.
                    pending_ = data.substr(end + 4 + length);
                    return answer;
                }
            }
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() <= 0) return "";
            // Leftovers from the previous call are parsed before the socket is polled. If they
            // already hold a whole answer, polling first would wait for bytes that may not come.
            if (!pending_.empty()) {
                data += pending_;
                pending_.clear();
                continue;
            }
            pollfd p{fd_, POLLIN, 0};
            if (poll(&p, 1, static_cast<int>(left.count())) <= 0) return "";
            char buffer[65536];
            const auto n = ::recv(fd_, buffer, sizeof buffer, 0);
            // A close or an error in the middle of an answer also gives an empty string, so a
            // truncated answer cannot pass for a complete one.
            if (n <= 0) return "";
            data.append(buffer, static_cast<size_t>(n));
        }
    }

    // True when the server closed the connection within the time.
    bool ClosedWithin(int milliseconds) {
        const auto deadline = Clock::now() + std::chrono::milliseconds(milliseconds);
        while (Clock::now() < deadline) {
            pollfd p{fd_, POLLIN, 0};
            // Polling in slices of 50 ms brings the loop back to its deadline check, so the wait
            // overruns by about one slice at most on a silent connection.
            if (poll(&p, 1, 50) > 0) {
                char buffer[4096];
                if (::recv(fd_, buffer, sizeof buffer, 0) <= 0) return true;
            }
        }
        return false;
    }

    static std::string Lower(std::string text) {
        // tolower is undefined for negative values, which a plain char may hold for bytes above
        // 127, hence the step through unsigned char.
        for (auto& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return text;
    }

private:
    int fd_ = -1;
    std::string pending_;
};

// In "HTTP/1.1 200" the code occupies offsets 9 to 11, so 12 characters are the least that can be
// parsed. Anything else gives 0, which makes a timed-out, empty answer fail a status comparison
// instead of throwing.
int StatusOf(const std::string& answer) {
    if (answer.size() < 12 || answer.compare(0, 5, "HTTP/") != 0) return 0;
    return std::stoi(answer.substr(9, 3));
}

std::string HeaderOf(const std::string& answer, const std::string& name) {
    const auto lower = RawClient::Lower(answer);
    // The leading line break ties the name to the start of a header line, so it does not match
    // inside a value or at the tail of a longer header name.
    const auto at = lower.find("\r\n" + RawClient::Lower(name) + ":");
    if (at == std::string::npos) return "";
    // The 3 covers the line break and the colon. For "ETag" the value is looked for from at + 7,
    // after skipping spaces.
    const auto start = answer.find_first_not_of(' ', at + name.size() + 3);
    return answer.substr(start, answer.find("\r\n", start) - start);
}

std::string BodyOf(const std::string& answer) {
    const auto end = answer.find("\r\n\r\n");
    return end == std::string::npos ? "" : answer.substr(end + 4);
}

// HTTP/1.1 connections stay open unless told otherwise, and this request does not ask for a close,
// so the same client can send it again.
const char* const kHealth = "GET /healthz HTTP/1.1\r\nHost: x\r\n\r\n";

class HttpLimitsTest : public ::testing::Test {
protected:
    void SetUp() override {
        server = std::make_unique<TestServer>("sqlite", [](HttpServerOptions& options) {
            // Two workers are few enough for the connections opened below to outnumber them many
            // times over, and a header deadline of one second keeps the cut-off test short.
            options.workers = 2;
            options.headerSeconds = 1;
        });
    }
    std::unique_ptr<TestServer> server;
};

TEST_F(HttpLimitsTest, SlowAndIdleConnectionsLockNobodyOut) {
    // Connections that trickle their headers, and keep-alive connections that asked once and
    // now wait: many more of each than there are workers.
    std::vector<RawClient> slow;
    std::vector<RawClient> idle;
    for (int i = 0; i < 200; ++i) {
        slow.emplace_back(server->Port());
        // The request stops in the middle of a header name and the blank line is not sent, so from
        // the server's side the headers stay unfinished.
        ASSERT_TRUE(slow.back().Send("GET /healthz HTTP/1.1\r\nHo"));
    }
    for (int i = 0; i < 64; ++i) {
        idle.emplace_back(server->Port());
        ASSERT_TRUE(idle.back().Send(kHealth));
        // Reading the answer to its end shows that the request is over and the connection is
        // really in its keep-alive wait before the next client is opened.
        ASSERT_EQ(StatusOf(idle.back().ReadAnswer()), 200) << "idle client " << i;
    }
    const auto start = Clock::now();
    RawClient probe(server->Port());
    ASSERT_TRUE(probe.Send(kHealth));
    EXPECT_EQ(StatusOf(probe.ReadAnswer(2000)), 200);
    // The read above allows two seconds, so a slow answer still arrives and is reported here as
    // too slow instead of as missing.
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(1));
    // A client that never finishes its headers is cut off after the header deadline (1 s).
    EXPECT_TRUE(slow.front().ClosedWithin(3000));
    // The idle keep-alive connections still work.
    ASSERT_TRUE(idle.back().Send(kHealth));
    EXPECT_EQ(StatusOf(idle.back().ReadAnswer()), 200);
}

TEST_F(HttpLimitsTest, OversizedHeadersAndBodiesAreRefused) {
    struct Case {
        const char* name;
        std::string request;
        int status;
    };
    std::string manyHeaders = "GET /healthz HTTP/1.1\r\nHost: x\r\n";
    // These 300 lines add up to under 3 KB, so it is their number, not their size, that has to
    // trigger the refusal. The next request is the reverse: few headers, one of them very long.
    for (int i = 0; i < 300; ++i) manyHeaders += "X-" + std::to_string(i) + ": 1\r\n";
    manyHeaders += "\r\n";
    const std::string longHeader =
        "GET /healthz HTTP/1.1\r\nHost: x\r\nX-Long: " + std::string(40000, 'a') + "\r\n\r\n";
    // The two body cases send headers only, so 413 must be decided from the declared length.
    // 2147483648 is 2^31, one more than a signed 32-bit integer holds. With Expect, the refusal
    // has to be the first answer, in place of a 100.
    const std::vector<Case> cases = {
        {"300 headers", manyHeaders, 431},
        {"one 40 KB header", longHeader, 431},
        {"a declared 2 GB body",
         "POST /api/login/custom HTTP/1.1\r\nHost: x\r\nContent-Length: 2147483648\r\n\r\n", 413},
        {"2 GB waiting for 100 Continue",
         "POST /api/login/custom HTTP/1.1\r\nHost: x\r\nExpect: 100-continue\r\n"
         "Content-Length: 2147483648\r\n\r\n",
         413},
    };
    for (const auto& c : cases) {
        // A new connection for each case, because the server may close the one it has just
        // refused.
        RawClient client(server->Port());
        ASSERT_TRUE(client.Send(c.request)) << c.name;
        const auto answer = client.ReadAnswer();
        EXPECT_EQ(StatusOf(answer), c.status) << c.name << ": " << answer.substr(0, 200);
        if (c.status == 413) {
            EXPECT_EQ(json::parse(BodyOf(answer), nullptr, false)["error"], "PayloadTooLarge");
        }
    }
    // A small body behind Expect: 100-continue is asked for and read.
    RawClient client(server->Port());
    const std::string body = R"({"customId":"expecting","createAccount":true})";
    ASSERT_TRUE(
        client.Send("POST /api/login/custom HTTP/1.1\r\nHost: x\r\nExpect: 100-continue\r\n"
                    "Content-Type: application/json\r\nContent-Length: " +
                    std::to_string(body.size()) + "\r\n\r\n"));
    // The body is held back until the 100 has been read. A server that waited for the body without
    // asking for it would fail here at the read deadline.
    EXPECT_EQ(StatusOf(client.ReadAnswer()), 100);
    ASSERT_TRUE(client.Send(body));
    EXPECT_EQ(StatusOf(client.ReadAnswer()), 200);
}

TEST_F(HttpLimitsTest, ARequestWithoutContentLengthIsAnsweredAtOnce) {
    const auto ticket = server->Login("no-length");
    RawClient client(server->Port());
    const auto start = Clock::now();
    // A POST with neither Content-Length nor Transfer-Encoding has no body in HTTP/1.1. The server
    // must therefore answer after the blank line; one that waited for more bytes would hit the
    // read limit and give status 0.
    ASSERT_TRUE(
        client.Send("POST /api/cloud/makeGrantPlayerData HTTP/1.1\r\nHost: x\r\n"
                    "Authorization: Bearer " +
                    ticket + "\r\n\r\n"));
    const auto answer = client.ReadAnswer(2000);
    EXPECT_EQ(StatusOf(answer), 200) << answer;
    EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(500));
}

TEST_F(HttpLimitsTest, OneRangeIsServedAndManyAreRefused) {
    std::string bytes;
    // Neighbouring bytes differ, so a range that is off by one shows in the body. Offset 10 holds
    // 'k', and bytes=10-19 must return "klmnopqrst".
    for (int i = 0; i < 10000; ++i) bytes.push_back(static_cast<char>('a' + i % 26));
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the first request asks for it.
    std::ofstream(server->WebRoot() / "game.wasm", std::ios::binary) << bytes;
    std::string many = "bytes=0-";
    // Together with the first one this makes 401 ranges, each covering the whole file. Serving
    // them would mean sending about 4 MB for a file of 10,000 bytes.
    for (int i = 0; i < 400; ++i) many += ",0-";
    struct Case {
        std::string range;
        int status;
        std::string body;
    };
    // The last valid offset is 9999. "-5" means the final five bytes, an end past the file is cut
    // to its size, and a start at 10000 is already outside. A unit other than bytes makes the
    // header ignored, so the whole file comes with 200.
    const std::vector<Case> cases = {
        {"bytes=10-19", 206, bytes.substr(10, 10)},
        {"bytes=9990-", 206, bytes.substr(9990)},
        {"bytes=-5", 206, bytes.substr(9995)},
        {"bytes=9995-20000", 206, bytes.substr(9995)},
        {many, 416, ""},
        {"bytes=0-1,5-9", 416, ""},
        {"bytes=10000-", 416, ""},
        {"bytes=5-2", 416, ""},
        {"lines=1-2", 200, bytes},
    };
    for (const auto& c : cases) {
        RawClient client(server->Port());
        ASSERT_TRUE(
            client.Send("GET /game.wasm HTTP/1.1\r\nHost: x\r\nRange: " + c.range + "\r\n\r\n"));
        const auto answer = client.ReadAnswer();
        // The label is cut to 40 characters because the range header with 401 entries would flood
        // the failure message.
        EXPECT_EQ(StatusOf(answer), c.status) << c.range.substr(0, 40);
        EXPECT_EQ(BodyOf(answer), c.body) << c.range.substr(0, 40);
        if (c.status == 416) {
            EXPECT_EQ(HeaderOf(answer, "Content-Range"), "bytes */10000");
        }
    }
}

TEST_F(HttpLimitsTest, SiteFilesGoCompressedAndRevalidate) {
    std::string script;
    // Each line is 16 bytes, so the script is 32,000 bytes of near repetition, and the compressed
    // forms can be expected to fall below the 3,200 bytes allowed further down.
    for (int i = 0; i < 2000; ++i) script += "console.log(" + std::to_string(i % 7) + ");\n";
    std::ofstream(server->WebRoot() / "app.js") << script;
    std::ofstream(server->WebRoot() / "game.0123abcd.wasm") << script;
    // The first request reads the file; its compressed forms follow in the background.
    httplib::Client warm("127.0.0.1", server->Port());
    ASSERT_TRUE(warm.Get("/app.js"));
    ASSERT_TRUE(warm.Get("/game.0123abcd.wasm"));
    // This must come after the two requests, which start the compression, and before the loop.
    // Otherwise its first request could still be given the plain file.
    server->Site().WaitCompressed();

    struct Case {
        const char* acceptEncoding;
        const char* encoding;
    };
    // br is preferred although it is listed last, q=0 rules it out even though it is named, and an
    // empty header leaves the file uncompressed.
    for (const Case& c : {Case{"gzip, deflate, br", "br"}, Case{"gzip", "gzip"},
                          Case{"br;q=0, gzip", "gzip"}, Case{"", ""}}) {
        RawClient client(server->Port());
        ASSERT_TRUE(
            client.Send(std::string("GET /app.js HTTP/1.1\r\nHost: x\r\nAccept-Encoding: ") +
                        c.acceptEncoding + "\r\n\r\n"));
        const auto answer = client.ReadAnswer();
        ASSERT_EQ(StatusOf(answer), 200) << c.acceptEncoding;
        // HeaderOf gives an empty string for a missing header, so the last case expects no
        // Content-Encoding at all.
        EXPECT_EQ(HeaderOf(answer, "Content-Encoding"), c.encoding) << c.acceptEncoding;
        EXPECT_EQ(HeaderOf(answer, "Cache-Control"), "no-cache");
        // Expected on the uncompressed answer as well, so that a shared cache does not hand one
        // client's encoding to another.
        EXPECT_EQ(HeaderOf(answer, "Vary"), "Accept-Encoding");
        if (*c.encoding) {
            EXPECT_LT(BodyOf(answer).size(), script.size() / 10);
        } else {
            EXPECT_EQ(BodyOf(answer), script);
        }
        // The same tag again: nothing is sent.
        const auto etag = HeaderOf(answer, "ETag");
        // Without a tag the conditional request below would prove nothing.
        ASSERT_FALSE(etag.empty());
        ASSERT_TRUE(
            client.Send(std::string("GET /app.js HTTP/1.1\r\nHost: x\r\nAccept-Encoding: ") +
                        c.acceptEncoding + "\r\nIf-None-Match: " + etag + "\r\n\r\n"));
        EXPECT_EQ(StatusOf(client.ReadAnswer()), 304) << c.acceptEncoding;
    }
    // The name with a hash in it may be cached for a year (365 * 86400 seconds) without asking
    // again, unlike app.js, which has to be revalidated. The content type follows the extension:
    // the file holds script text.
    const auto named = warm.Get("/game.0123abcd.wasm", {{"Accept-Encoding", "br"}});
    ASSERT_TRUE(named);
    EXPECT_EQ(named->get_header_value("Cache-Control"), "public, max-age=31536000, immutable");
    EXPECT_EQ(named->get_header_value("Content-Type"), "application/wasm");
}

TEST_F(HttpLimitsTest, MetricsOnlyForAllowedAddresses) {
    EXPECT_EQ(server->Get("/metrics").status, 200);
    TestServer closed("sqlite",
                      [](HttpServerOptions& options) { options.metricsFrom = {"10.0.0.0/8"}; });
    const auto refused = closed.Get("/metrics");
    EXPECT_EQ(refused.status, 403);
    EXPECT_EQ(refused.body["error"], "Forbidden");
}

TEST_F(HttpLimitsTest, SignInsAndCallsAreRateLimited) {
    // Signing in is counted per address and calls per player: the fourth sign-in and the sixth
    // call are the first to be refused.
    TestServer limited("sqlite", [](HttpServerOptions& options) {
        options.limits.signInPerAddress = {0.001, 3};
        options.limits.callsPerPlayer = {0.001, 5};
    });
    std::vector<std::string> tickets;
    for (int i = 0; i < 3; ++i) tickets.push_back(limited.Login("limited-" + std::to_string(i)));
    // A new customId, so the refusal can only come from the address they share, not from one
    // player's earlier sign-ins.
    const auto refused = limited.Post(
        "/api/login/custom", json{{"customId", "one-more"}, {"createAccount", true}}.dump());
    EXPECT_EQ(refused.status, 429);
    EXPECT_EQ(refused.body["error"], "TooManyRequests");
    for (int i = 0; i < 5; ++i) limited.Ok(tickets[0], "makeGrantPlayerData");
    const auto throttled = limited.Cloud(tickets[0], "makeGrantPlayerData");
    EXPECT_EQ(throttled.status, 429);
    EXPECT_EQ(throttled.body["error"], "TooManyRequests");
    // Another player is not held back by the first one's calls.
    limited.Ok(tickets[1], "makeGrantPlayerData");
}

class StorageFailureTest : public EngineTest {};
GG_ENGINE_TESTS(StorageFailureTest);

TEST_P(StorageFailureTest, ErrorDetailsQuoteNoDatabaseText) {
    const auto ticket = server->Login("broken");
    // The login comes first because it needs a working database. Dropping the table then makes the
    // leaderboard query fail inside the engine, with an error text that would name the table.
    server->ExecuteSql("DROP TABLE scores");
    const auto reply = server->Cloud(ticket, "makeGetPlayerLeaderboard");
    EXPECT_EQ(reply.status, 503) << reply.raw;
    EXPECT_EQ(reply.body["error"], "StorageUnavailable");
    // The search runs over the raw reply, so a leak in any field is caught. "SQL" also matches the
    // engine names SQLite and PostgreSQL.
    EXPECT_EQ(reply.raw.find("scores"), std::string::npos) << reply.raw;
    EXPECT_EQ(reply.raw.find("SQL"), std::string::npos) << reply.raw;
}

TEST(PostgresRestartTest, StaleConnectionsAreReplacedWithoutFailingCalls) {
    if (EngineMissing("postgresql")) {
        // On CI a missing database is a failure, because a skip there would let the test go unrun
        // unnoticed. On a developer's machine it is only skipped.
        if (OnCi()) FAIL() << "GG_TEST_PG_URL is not set: run scripts/postgres";
        GTEST_SKIP() << "GG_TEST_PG_URL is not set: PostgreSQL skipped";
    }
    TestServer server("postgresql");
    const auto ticket = server.Login("restart");
    // Every pooled connection in use once, so each is stale after the "restart".
    std::vector<std::thread> callers;
    // The calls run in threads so that they overlap and take several connections at once; one
    // after another they could all reuse the same one.
    for (int i = 0; i < 8; ++i) {
        callers.emplace_back([&] { server.Ok(ticket, "makeGrantPlayerData"); });
    }
    // Joined before the connections are ended, so no call is cut off midway, and before server and
    // ticket, which the threads hold by reference, go out of scope.
    for (auto& t : callers) t.join();
    // What a restart does to the pool: the server ends every connection of this test.
    server.ExecuteSql(
        "SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE application_name = "
        "'gemguard-server " +
        server.Schema() + "' AND pid <> pg_backend_pid()");
    // Eight rounds, as many as there were callers, with a read and a write in each, so that stale
    // connections are met on both paths.
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(server.Cloud(ticket, "makeGrantPlayerData").status, 200) << "read " << i;
        EXPECT_EQ(server.Cloud(ticket, "makeCoinLottery", {{"plus", false}}).status, 200)
            << "write " << i;
    }
    EXPECT_EQ(server.Get("/healthz").status, 200);
}

}  // namespace
}  // namespace gg::server::test
