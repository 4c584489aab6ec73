// The HTTP transport over TLS: a server whose certificate the client cannot
// verify gets no request through; with its CA bundle given, it does.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <random>
#include <string>
#include <thread>

#include <httplib.h>

#include "client/net/HttpTransport.h"

namespace gg {
namespace {

namespace fs = std::filesystem;

// Turns the transport's callback into a plain return value. The completion may run inside Send or
// on another thread, so the answer is guarded by the mutex and flagged in answered. If ten seconds
// pass without one, the caller gets a default-constructed response.
TransportResponse SendAndWait(HttpTransport& transport, TransportRequest request) {
    std::mutex m;
    std::condition_variable cv;
    bool answered = false;
    TransportResponse got;
    transport.Send(std::move(request), [&](TransportResponse r) {
        std::lock_guard<std::mutex> lock(m);
        got = std::move(r);
        answered = true;
        cv.notify_one();
    });
    // Locked only after Send has returned: a completion that runs inside Send takes the same mutex
    // and would deadlock if it were already held here.
    std::unique_lock<std::mutex> lock(m);
    cv.wait_for(lock, std::chrono::seconds(10), [&] { return answered; });
    return got;
}

class HttpsTransportTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("gg-tls-" + std::to_string(std::random_device{}()));
        fs::create_directories(dir);
        cert = (dir / "cert.pem").string();
        key = (dir / "key.pem").string();
        // The certificate signs itself, so the same file can later serve as the CA bundle. The
        // address goes into subjectAltName as an IP entry because the client connects by IP, and
        // -nodes leaves the key without a passphrase.
        const std::string command =
            "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 "
            "-addext subjectAltName=IP:127.0.0.1 -keyout " +
            key + " -out " + cert + " >/dev/null 2>&1";
        // A failure here ends SetUp before the server exists, but TearDown still runs, hence its
        // checks on server and thread.
        ASSERT_EQ(std::system(command.c_str()), 0);
        server = std::make_unique<httplib::SSLServer>(cert.c_str(), key.c_str());
        ASSERT_TRUE(server->is_valid());
        server->Post("/api/login/custom",
                     [](const httplib::Request& request, httplib::Response& response) {
                         // A request carrying an Authorization header gets a different body, so
                         // the body comparison in the CA bundle test also shows that a request
                         // with an empty last field sends no such header.
                         response.set_content(request.get_header_value("Authorization").empty()
                                                  ? R"({"sessionTicket":"T","playerId":"P"})"
                                                  : R"({"unexpected":true})",
                                              "application/json");
                     });
        // Binding on this thread fixes the port before any test calls Url(); only the accept loop
        // moves to the other thread.
        port = server->bind_to_any_port("127.0.0.1");
        ASSERT_GT(port, 0);
        thread = std::thread([this] { server->listen_after_bind(); });
    }
    void TearDown() override {
        // stop() makes listen_after_bind return; without it the join would wait forever.
        if (server) server->stop();
        if (thread.joinable()) thread.join();
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }

    std::string Url() const { return "https://127.0.0.1:" + std::to_string(port); }

    fs::path dir;
    std::string cert, key;
    std::unique_ptr<httplib::SSLServer> server;
    std::thread thread;
    int port = 0;
};

TEST_F(HttpsTransportTest, AnUnverifiableCertificateGetsNoRequestThrough) {
    HttpTransport transport(Url());
    const TransportResponse r = SendAndWait(transport, {"/api/login/custom", "{}", ""});
    EXPECT_EQ(r.status, 0);
    EXPECT_FALSE(r.networkError.empty());
}

TEST_F(HttpsTransportTest, TheGivenCaBundleVerifiesTheServer) {
    HttpTransportOptions options;
    options.caCertFile = cert;
    HttpTransport transport(Url(), options);
    const TransportResponse r = SendAndWait(transport, {"/api/login/custom", "{}", ""});
    EXPECT_EQ(r.status, 200) << r.networkError;
    EXPECT_EQ(r.body, R"({"sessionTicket":"T","playerId":"P"})");
}

}  // namespace
}  // namespace gg
