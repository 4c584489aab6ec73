#include "HttpServer.h"

#include <chrono>
#include <thread>

#include "base/ApiError.h"
#include "http/StaticFiles.h"

#include <httplib.h>

#include <sys/socket.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace gg::server {

using nlohmann::json;

namespace {

// The ticket of "Authorization: Bearer TICKET", or empty.
std::string BearerTicket(const httplib::Request& request) {
    const auto header = request.get_header_value("Authorization");
    const std::string prefix = "Bearer ";
    if (header.size() <= prefix.size() || header.compare(0, prefix.size(), prefix) != 0) return "";
    return header.substr(prefix.size());
}

}  // namespace

HttpServer::HttpServer(Accounts& accounts, FunctionLayer& functions, Storage& storage,
                       HttpServerOptions options)
    : api_(accounts, functions),
      storage_(storage),
      options_(std::move(options)),
      server_(std::make_unique<httplib::Server>()) {
    const int threads = options_.threads;
    server_->new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
    server_->set_payload_max_length(options_.maxBodyBytes);
    server_->set_keep_alive_max_count(100000);
    server_->set_tcp_nodelay(true);
    server_->set_read_timeout(10, 0);
    server_->set_write_timeout(10, 0);
    Routes();
}

HttpServer::~HttpServer() = default;

int HttpServer::Bind(const std::string& host, int port) {
    // The library listens with a backlog of 5, which drops connections when many clients
    // arrive at once; the socket is taken here and its backlog widened after binding.
    int listening = -1;
    server_->set_socket_options([&listening](socket_t sock) {
        listening = sock;
        int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    if (port == 0) {
        port_ = server_->bind_to_any_port(host.c_str());
    } else {
        port_ = server_->bind_to_port(host.c_str(), port) ? port : -1;
    }
    if (port_ >= 0 && listening >= 0) ::listen(listening, 1024);
    return port_;
}

bool HttpServer::Serve() {
    serving_ = true;
    if (stopRequested_) {
        serving_ = false;
        return true;
    }
    const bool served = server_->listen_after_bind();
    serving_ = false;
    return served;
}

void HttpServer::Stop() {
    if (stopRequested_.exchange(true)) return;
    // The library drops a stop that comes before its accept loop has started, so a
    // stop right after Bind would leave Serve running for ever: wait for the loop.
    while (serving_) {
        if (server_->is_running()) {
            server_->stop();
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

void HttpServer::Routes() {
    server_->Post(
        R"(/api/.*)", [this](const httplib::Request& request, httplib::Response& response) {
            const auto start = std::chrono::steady_clock::now();
            const ApiReply reply = api_.Handle(request.path, BearerTicket(request), request.body);
            if (reply.status >= 500) {
                std::fprintf(stderr, "gemguard-server: %s: %s\n", reply.route.c_str(),
                             reply.body.c_str());
            }
            response.status = reply.status;
            response.set_content(reply.body, "application/json; charset=utf-8");
            metrics_.Record(
                reply.route, reply.status, reply.errorCode,
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        });

    server_->Get("/healthz", [this](const httplib::Request&, httplib::Response& response) {
        try {
            auto tx = storage_.Begin(false);
            tx->Commit();
            response.set_content(json{{"status", "ok"},
                                      {"database", storage_.EngineName()},
                                      {"schemaVersion", storage_.SchemaVersion()}}
                                     .dump(),
                                 "application/json; charset=utf-8");
        } catch (const std::exception&) {
            response.status = 503;
            response.set_content(R"({"status":"unavailable"})", "application/json; charset=utf-8");
        }
    });

    server_->Get("/metrics", [this](const httplib::Request&, httplib::Response& response) {
        response.set_content(metrics_.Render(), "text/plain; version=0.0.4; charset=utf-8");
    });

    server_->Get(R"(/.*)", [this](const httplib::Request& request, httplib::Response& response) {
        const auto file = ResolveStaticFile(options_.webRoot, request.path);
        if (!file) {
            response.status = 404;
            response.set_content("not found\n", "text/plain; charset=utf-8");
            return;
        }
        std::ifstream in(*file, std::ios::binary);
        std::stringstream data;
        data << in.rdbuf();
        response.set_content(data.str(), MimeTypeOf(*file).c_str());
    });

    // Any other method or place: a JSON error, never an HTML page.
    auto unknown = [this](const httplib::Request& request, httplib::Response& response) {
        const ApiReply reply = api_.Handle("/" + request.method + request.path, "", "");
        response.status = reply.status;
        response.set_content(reply.body, "application/json; charset=utf-8");
        metrics_.Record(reply.route, reply.status, reply.errorCode, 0);
    };
    server_->Post(R"(/.*)", unknown);
    server_->Put(R"(/.*)", unknown);
    server_->Delete(R"(/.*)", unknown);
    server_->Patch(R"(/.*)", unknown);

    // Errors the library answers itself (a body over the limit, a malformed request line)
    // get the same JSON error body as the API's own refusals.
    const httplib::Server::HandlerWithResponse errorBody = [](const httplib::Request&,
                                                              httplib::Response& response) {
        if (!response.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
        const bool tooLarge = response.status == 413;
        response.set_content(
            nlohmann::json{{"error", tooLarge ? "PayloadTooLarge" : "BadRequest"},
                           {"errorMessage", "The request is not valid."},
                           {"errorDetails", tooLarge ? "the body is larger than the limit"
                                                     : "the HTTP request could not be read"}}
                .dump(),
            "application/json; charset=utf-8");
        return httplib::Server::HandlerResponse::Handled;
    };
    server_->set_error_handler(errorBody);

    server_->set_exception_handler([](const httplib::Request&, httplib::Response& response,
                                      std::exception_ptr) {
        response.status = 500;
        response.set_content(
            R"({"error":"InternalError","errorMessage":"Something went wrong. Please try again.","errorDetails":"unhandled exception"})",
            "application/json; charset=utf-8");
    });
}

}  // namespace gg::server
