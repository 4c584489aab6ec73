#include "HttpServer.h"

#include "core/ApiError.h"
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

constexpr int kMaxDepth = 32;

struct Answer {
    int status = 200;
    json body;
    std::string errorCode;
};

Answer ErrorAnswer(const ApiError& e) {
    return {e.Status(),
            {{"error", e.Code()}, {"errorMessage", e.Message()}, {"errorDetails", e.Details()}},
            e.Code()};
}

json ParseBody(const httplib::Request& request) {
    if (JsonNestingDepth(request.body) > kMaxDepth) {
        throw ApiError(400, "InvalidJson", "The request is not valid.",
                       "the JSON body is nested too deeply");
    }
    auto body = json::parse(request.body, nullptr, false);
    if (body.is_discarded()) {
        throw ApiError(400, "InvalidJson", "The request is not valid.",
                       "the body is not valid JSON (UTF-8)");
    }
    if (!body.is_object()) {
        throw ApiError(400, "InvalidJson", "The request is not valid.",
                       "the body must be a JSON object");
    }
    return body;
}

std::string BearerTicket(const httplib::Request& request) {
    const auto header = request.get_header_value("Authorization");
    const std::string prefix = "Bearer ";
    if (header.size() <= prefix.size() || header.compare(0, prefix.size(), prefix) != 0) {
        throw NotAuthenticated("NotAuthenticated", "no \"Authorization: Bearer\" session ticket");
    }
    return header.substr(prefix.size());
}

std::string TextField(const json& body, const char* name) {
    const auto it = body.find(name);
    if (it == body.end() || !it->is_string()) {
        throw InvalidParameter(std::string("\"") + name + "\" must be a text");
    }
    return it->get<std::string>();
}

bool BoolField(const json& body, const char* name, bool fallback) {
    const auto it = body.find(name);
    if (it == body.end()) return fallback;
    if (!it->is_boolean()) throw InvalidParameter(std::string("\"") + name + "\" must be a bool");
    return it->get<bool>();
}

const char* CredentialField(const std::string& provider) {
    if (provider == "facebook") return "accessToken";
    if (provider == "google") return "serverAuthCode";
    return "identityToken";
}

}  // namespace

int JsonNestingDepth(const std::string& text) {
    int depth = 0;
    int deepest = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return deepest;
}

HttpServer::HttpServer(Accounts& accounts, FunctionLayer& functions, Storage& storage,
                       HttpServerOptions options)
    : accounts_(accounts),
      functions_(functions),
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
    return server_->listen_after_bind();
}

void HttpServer::Stop() {
    server_->stop();
}

void HttpServer::Routes() {
    // Runs one API request: measures it, turns refusals into the error body, and never lets
    // an exception out of the handler.
    auto api = [this](const std::string& route, httplib::Response& response, auto&& body) {
        const auto start = std::chrono::steady_clock::now();
        Answer answer;
        try {
            answer.body = body();
        } catch (const ApiError& e) {
            answer = ErrorAnswer(e);
        } catch (const std::exception& e) {
            answer = ErrorAnswer(ApiError(500, "InternalError",
                                          "Something went wrong. Please try again.", e.what()));
        }
        if (answer.status >= 500) {
            std::fprintf(stderr, "gemguard-server: %s: %s\n", route.c_str(),
                         answer.body.value("errorDetails", std::string()).c_str());
        }
        response.status = answer.status;
        response.set_content(answer.body.dump(-1, ' ', false, json::error_handler_t::replace),
                             "application/json; charset=utf-8");
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        metrics_.Record(route, answer.status, answer.errorCode, seconds);
    };

    server_->Post(R"(/api/login/(custom|facebook|google|apple))",
                  [this, api](const httplib::Request& request, httplib::Response& response) {
                      const std::string provider = request.matches[1];
                      api("login/" + provider, response, [&]() -> json {
                          const json body = ParseBody(request);
                          const bool create = BoolField(body, "createAccount", false);
                          const LoginResult result =
                              provider == "custom"
                                  ? accounts_.LoginCustom(TextField(body, "customId"), create)
                                  : accounts_.LoginSocial(
                                        provider, TextField(body, CredentialField(provider)),
                                        create);
                          return {{"sessionTicket", result.sessionTicket},
                                  {"playerId", result.playerId},
                                  {"newlyCreated", result.newlyCreated}};
                      });
                  });

    server_->Post(R"(/api/link/(facebook|google|apple))",
                  [this, api](const httplib::Request& request, httplib::Response& response) {
                      const std::string provider = request.matches[1];
                      api("link/" + provider, response, [&]() -> json {
                          const std::string player = accounts_.Authenticate(BearerTicket(request));
                          const json body = ParseBody(request);
                          accounts_.Link(player, provider,
                                         TextField(body, CredentialField(provider)),
                                         BoolField(body, "forceLink", false));
                          return {{"linked", provider}};
                      });
                  });

    server_->Post("/api/displayname", [this, api](const httplib::Request& request,
                                                  httplib::Response& response) {
        api("displayname", response, [&]() -> json {
            const std::string player = accounts_.Authenticate(BearerTicket(request));
            const json body = ParseBody(request);
            return {
                {"displayName", accounts_.SetDisplayName(player, TextField(body, "displayName"))}};
        });
    });

    server_->Post("/api/titledata",
                  [this, api](const httplib::Request& request, httplib::Response& response) {
                      api("titledata", response, [&]() -> json {
                          accounts_.Authenticate(BearerTicket(request));
                          const json body = ParseBody(request);
                          const auto it = body.find("keys");
                          if (it == body.end() || !it->is_array()) {
                              throw InvalidParameter("\"keys\" must be an array of texts");
                          }
                          std::vector<std::string> keys;
                          for (const auto& key : *it) {
                              if (!key.is_string()) throw InvalidParameter("\"keys\" holds texts");
                              keys.push_back(key.get<std::string>());
                          }
                          return {{"data", accounts_.TitleData(keys)}};
                      });
                  });

    server_->Post(R"(/api/cloud/([^/]{1,64}))", [this, api](const httplib::Request& request,
                                                            httplib::Response& response) {
        const std::string name = request.matches[1];
        const std::string route =
            functions_.Has(name) ? "cloud/" + name : std::string("cloud/unknown");
        api(route, response, [&]() -> json {
            const std::string player = accounts_.Authenticate(BearerTicket(request));
            const json params = request.body.empty() ? json::object() : ParseBody(request);
            return {{"result", functions_.Call(player, name, params)}};
        });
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

    // Anything else under /api: a JSON error, never an HTML page.
    auto unknown = [api](const httplib::Request&, httplib::Response& response) {
        api("unknown", response, []() -> json {
            throw NotFound("UnknownEndpoint", "This action is not available.",
                           "no such endpoint or method");
        });
    };
    server_->Post(R"(/.*)", unknown);
    server_->Put(R"(/.*)", unknown);
    server_->Delete(R"(/.*)", unknown);

    server_->set_exception_handler([](const httplib::Request&, httplib::Response& response,
                                      std::exception_ptr) {
        response.status = 500;
        response.set_content(
            R"({"error":"InternalError","errorMessage":"Something went wrong. Please try again.","errorDetails":"unhandled exception"})",
            "application/json; charset=utf-8");
    });
}

}  // namespace gg::server
