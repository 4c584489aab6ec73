/*
 * Accepts TCP connections, reads HTTP requests from them and answers with API replies, static
 * files, sign-in pages, health or metrics. The first event loop accepts and deals the sockets out
 * to the loops, one loop per thread. A Connection reads a request on its loop, has Impl route it,
 * hands the finished Answer to the storage and writes it once the changes are durable, then waits
 * for the next request. Limiters, metrics and storage are shared by the loop threads. Bind has to
 * come before Serve, which blocks until Stop.
 */
#include "HttpServer.h"

#include "base/ApiError.h"
#include "base/DevIdentityIssuer.h"
#include "base/Fetch.h"
#include "functions/Accounts.h"
#include "http/DevIdpPage.h"

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/ip/network_v4.hpp>
#include <boost/asio/ip/network_v6.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <chrono>
#include <cstdio>
#include <optional>

namespace gg::server {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;
using nlohmann::json;

namespace {

constexpr const char* kJson = "application/json; charset=utf-8";

// Addresses and networks ("127.0.0.1", "::1", "10.0.0.0/8", "fd00::/8").
class AddressList {
public:
    // An entry without a slash is a single address; with one, a colon tells IPv6 from IPv4. A
    // malformed entry throws, so a mistake in the options stops the construction instead of
    // leaving a list that matches less than was meant.
    explicit AddressList(const std::vector<std::string>& entries) {
        for (const auto& entry : entries) {
            boost::system::error_code error;
            if (entry.find('/') == std::string::npos) {
                const auto address = asio::ip::make_address(entry, error);
                if (error) throw std::runtime_error("not an address: " + entry);
                addresses_.push_back(address);
            } else if (entry.find(':') == std::string::npos) {
                v4_.push_back(asio::ip::make_network_v4(entry, error));
                if (error) throw std::runtime_error("not an IPv4 network: " + entry);
            } else {
                v6_.push_back(asio::ip::make_network_v6(entry, error));
                if (error) throw std::runtime_error("not an IPv6 network: " + entry);
            }
        }
    }

    bool Contains(asio::ip::address address) const {
        // A socket that serves both families reports an IPv4 peer in its IPv6-mapped form; without
        // this conversion it would match neither an IPv4 address nor an IPv4 network of the list.
        if (address.is_v6() && address.to_v6().is_v4_mapped()) {
            address = asio::ip::make_address_v4(asio::ip::v4_mapped, address.to_v6());
        }
        for (const auto& a : addresses_) {
            if (a == address) return true;
        }
        if (address.is_v4()) {
            for (const auto& n : v4_) {
                // is_subnet_of holds just for a strictly smaller network, so an entry that is
                // itself a /32 needs the equality test.
                const auto one = asio::ip::make_network_v4(address.to_v4(), 32);
                if (one.is_subnet_of(n) || one == n) return true;
            }
        } else {
            for (const auto& n : v6_) {
                const auto one = asio::ip::make_network_v6(address.to_v6(), 128);
                if (one.is_subnet_of(n) || one == n) return true;
            }
        }
        return false;
    }

private:
    std::vector<asio::ip::address> addresses_;
    std::vector<asio::ip::network_v4> v4_;
    std::vector<asio::ip::network_v6> v6_;
};

std::string ErrorBody(const std::string& code, const std::string& message,
                      const std::string& details) {
    return json{{"error", code}, {"errorMessage", message}, {"errorDetails", details}}.dump();
}

// The path of a request target without its query, with %XX decoded (nothing when malformed).
std::optional<std::string> DecodedPath(std::string_view target) {
    // The query is cut off before decoding, so a `%3F` becomes a question mark inside the path and
    // does not start a query. Without a '?', find gives npos and the whole target stays.
    target = target.substr(0, target.find('?'));
    std::string out;
    out.reserve(target.size());
    for (size_t i = 0; i < target.size(); ++i) {
        if (target[i] != '%') {
            out.push_back(target[i]);
            continue;
        }
        // Two digits must follow the sign. In `/a%4` it stands at index 2 of 4 characters, so 2 +
        // 2 >= 4 makes the target malformed.
        if (i + 2 >= target.size()) return std::nullopt;
        int value = 0;
        for (size_t k = 1; k <= 2; ++k) {
            const char c = target[i + k];
            // The first digit moves up four bits before the second joins it: `%2F` gives 2, then 2
            // * 16 + 15 = 47, the slash.
            value <<= 4;
            if (c >= '0' && c <= '9')
                value |= c - '0';
            else if (c >= 'a' && c <= 'f')
                value |= c - 'a' + 10;
            else if (c >= 'A' && c <= 'F')
                value |= c - 'A' + 10;
            else
                return std::nullopt;
        }
        out.push_back(static_cast<char>(value));
        i += 2;
    }
    return out;
}

// The ticket of "Authorization: Bearer TICKET", or empty.
std::string BearerTicket(std::string_view header) {
    constexpr std::string_view prefix = "Bearer ";
    // The prefix is matched in exactly this spelling, and a header that holds nothing after it
    // counts as no ticket.
    if (header.size() <= prefix.size() || header.substr(0, prefix.size()) != prefix) return "";
    return std::string(header.substr(prefix.size()));
}

}  // namespace

// What a worker answers: status, headers and the bytes to send (shared, so a file's bytes
// are not copied per request).
struct Answer {
    int status = 200;
    std::vector<std::pair<http::field, std::string>> headers;
    std::shared_ptr<const std::string> data;
    // The part of `data` to send: 100 bytes from the middle of a file are an offset and a length
    // of 100 over the shared whole.
    size_t offset = 0;
    size_t length = 0;
    bool headOnly = false;
    bool close = false;

    // Takes the length before the move, since a moved-from string has no dependable size. `offset`
    // stays as it is, so this is meant for a fresh Answer.
    void Body(std::string text, const char* type) {
        headers.emplace_back(http::field::content_type, type);
        length = text.size();
        data = std::make_shared<const std::string>(std::move(text));
    }
};

namespace {

// The development provider's page asks here for a credential:
// {"provider", "name"} -> {"credential", "userId"}, what the provider's own page would hand
// the game.
Answer DevIssue(const DevIdentityIssuer& issuer, const std::string& text) {
    Answer answer;
    const auto refuse = [&answer](const std::string& details) {
        answer.status = 400;
        answer.Body(ErrorBody("InvalidParameter", "Please enter a name.", details), kJson);
        return answer;
    };
    // With exceptions turned off, text that does not parse comes back as a discarded value. The
    // tests below run left to right, and `contains` has to come before `[]`, as reading a missing
    // key of a const json is undefined.
    const auto body = json::parse(text, nullptr, false);
    if (body.is_discarded() || !body.is_object() || !body.contains("provider") ||
        !body["provider"].is_string() || !body.contains("name") || !body["name"].is_string()) {
        return refuse("the body must be {\"provider\": TEXT, \"name\": TEXT}");
    }
    const std::string provider = body["provider"].get<std::string>();
    const std::string name = body["name"].get<std::string>();
    if (provider != "google" && provider != "apple" && provider != "facebook") {
        return refuse("no provider \"" + provider + "\"");
    }
    // The limit counts bytes, not characters: 21 Chinese characters of three bytes each make 63
    // and pass, 22 make 66 and are refused.
    if (name.empty() || name.size() > 64 || Utf16Length(name) < 0) {
        return refuse("a name has 1 to 64 bytes of UTF-8");
    }
    // As long as each provider's own: a Google code and an Apple identity token last
    // minutes, a Facebook user token about two months.
    const int64_t lifetime = provider == "facebook" ? 60 * 86400 : 600;
    const std::string subject = DevIdentityIssuer::SubjectForName(name);
    const std::string credential =
        issuer.MintCredential(provider, subject, issuer.Now() + lifetime);
    // Keeps browsers and proxies from storing the credential.
    answer.headers.emplace_back(http::field::cache_control, "no-store");
    answer.Body(json{{"credential", credential}, {"userId", subject}}.dump(), kJson);
    return answer;
}

}  // namespace

// Holds what the loop threads share, so whatever Handle touches has to bear concurrent calls.
// Members are initialised in the order of their declaration, not of the constructor's list:
// `options_` must stand before the site, lists and limiters that read it, and `loops_` before the
// acceptor and the timer that run on its first loop.
class HttpServer::Impl {
public:
    // `api_` is declared before `options_`, so it reads the parameter before the move empties it;
    // the later members read the stored options.
    Impl(Accounts& accounts, FunctionLayer& functions, Storage& storage, HttpServerOptions options)
        : api_(accounts, functions, options.devStore),
          storage_(storage),
          options_(std::move(options)),
          site_(options_.webRoot),
          metricsFrom_(options_.metricsFrom),
          proxies_(options_.trustedProxies),
          signIns_(options_.limits.signInPerAddress),
          callsByAddress_(options_.limits.callsPerAddress),
          callsByPlayer_(options_.limits.callsPerPlayer),
          loops_(MakeLoops(LoopCount())),
          acceptor_(*loops_.front()),
          retry_(*loops_.front()) {
        // Impl itself knows a client just by its address. The limit per player is therefore handed
        // to the API as a callback, to be asked there with the player's id.
        api_.LimitPlayers(
            [this](const std::string& player) { return callsByPlayer_.Allow(player); });
    }

    int LoopCount() const {
        if (options_.workers > 0) return options_.workers;
        // hardware_concurrency may return 0 when the number is unknown; the maximum then still
        // gives two loops.
        return std::max(2, static_cast<int>(std::thread::hardware_concurrency()));
    }

    // One event loop per thread, each run by its thread alone: a ready connection never
    // has to wake another thread.
    static std::vector<std::unique_ptr<asio::io_context>> MakeLoops(int count) {
        std::vector<std::unique_ptr<asio::io_context>> loops;
        // The hint 1 tells Asio to expect a single running thread. An io_context can be neither
        // copied nor moved, so the vector holds pointers, and references to a loop stay valid
        // while the vector grows.
        for (int i = 0; i < count; ++i) loops.push_back(std::make_unique<asio::io_context>(1));
        return loops;
    }

    // Returns the port really bound, which matters for port 0, where the system picks a free one,
    // or -1 on failure. `host` has to be a literal address, because make_address looks up no
    // names. A step runs only if the ones before it succeeded.
    int Bind(const std::string& host, int port) {
        boost::system::error_code error;
        const auto address = asio::ip::make_address(host, error);
        if (error) return -1;
        const tcp::endpoint endpoint(address, static_cast<unsigned short>(port));
        acceptor_.open(endpoint.protocol(), error);
        // Has to be set before bind; it lets a restarted server take the port while old
        // connections of it are still winding down.
        if (!error) acceptor_.set_option(asio::socket_base::reuse_address(true), error);
        if (!error) acceptor_.bind(endpoint, error);
        if (!error) acceptor_.listen(4096, error);
        if (error) {
            acceptor_.close(error);
            return -1;
        }
        return acceptor_.local_endpoint().port();
    }

    // The calling thread runs the first loop itself, which also carries the acceptor and its retry
    // timer; the other loops get threads of their own. Returns false at once when nothing is
    // bound, otherwise true after Stop, the joins and the flush.
    bool Serve() {
        if (!acceptor_.is_open()) return false;
        Accept();
        // A loop without connections yet must keep waiting for them.
        std::vector<asio::executor_work_guard<asio::io_context::executor_type>> keep;
        for (auto& loop : loops_) keep.push_back(asio::make_work_guard(*loop));
        std::vector<std::thread> threads;
        for (size_t i = 1; i < loops_.size(); ++i) {
            threads.emplace_back([loop = loops_[i].get()] { loop->run(); });
        }
        loops_.front()->run();
        for (auto& t : threads) t.join();
        // Functions that were running have finished; their changes reach the disk, their
        // answers have nowhere to go.
        storage_.Flush();
        return true;
    }

    // Asio allows this call from another thread. Handlers under way finish, waiting ones are not
    // run. A stopped loop would need a restart before it could run again, so an Impl serves once.
    void Stop() {
        for (auto& loop : loops_) loop->stop();
    }
    StaticSite& Site() { return site_; }

    // The answer to one request read whole (on the connection's loop thread).
    Answer Handle(const http::request<http::string_body>& request, const asio::ip::address& peer);
    Storage& Store() { return storage_; }
    const HttpServerOptions& Options() const { return options_; }
    // Lets a Connection count the requests it refuses before they reach Handle.
    void Record(const std::string& route, int status, const std::string& code, double seconds) {
        metrics_.Record(route, status, code, seconds);
    }

private:
    void Accept();
    Answer Api(const http::request<http::string_body>& request, const std::string& path,
               const std::string& client);
    Answer Health();
    // The sign-in pages the browser opens and the page providers return to (/identity/...),
    // and the development provider's page and endpoints (/dev-idp/...); nothing when the
    // path is not one of them.
    std::optional<Answer> Identity(const http::request<http::string_body>& request,
                                   const std::string& path);
    Answer Static(const http::request<http::string_body>& request, const std::string& path);
    std::string ClientOf(const http::request<http::string_body>& request,
                         const asio::ip::address& peer) const;

    ApiHandler api_;
    // Borrowed: the caller has to keep the storage alive for as long as the server, which still
    // flushes it at the end of Serve.
    Storage& storage_;
    HttpServerOptions options_;
    Metrics metrics_;
    StaticSite site_;
    AddressList metricsFrom_;
    AddressList proxies_;
    RateLimiter signIns_;
    RateLimiter callsByAddress_;
    RateLimiter callsByPlayer_;
    std::vector<std::unique_ptr<asio::io_context>> loops_;
    // Needs no lock: Accept alone uses it, first before the loops run and then on the acceptor's
    // loop.
    size_t nextLoop_ = 0;
    tcp::acceptor acceptor_;
    asio::steady_timer retry_;
};

namespace {

// The answer a loop thread is handing to Storage::AfterDurable; cleared when it may be
// written at once (AfterDurable called back on this thread before it returned).
thread_local const Answer* t_answering = nullptr;

// One client connection, on one loop. Waits for a request without a buffer of its own, reads
// its headers and body under deadlines, runs it and writes the answer once its changes are on
// disk; then waits for the next one (keep-alive) or closes.
class Connection : public std::enable_shared_from_this<Connection> {
public:
    Connection(HttpServer::Impl& server, tcp::socket socket)
        : server_(server),
          options_(server.Options()),
          stream_(std::move(socket)),
          idle_(stream_.get_executor()) {
        boost::system::error_code error;
        // The client may be gone already; with `error` passed, this gives an empty address instead
        // of throwing.
        peer_ = stream_.socket().remote_endpoint(error).address();
        // Turns off Nagle's algorithm, so a short answer is not held back while earlier data
        // awaits its acknowledgement.
        stream_.socket().set_option(tcp::no_delay(true), error);
    }

    // The first wait cannot start in the constructor, as shared_from_this needs a shared_ptr that
    // already owns the object. From here on the `self` in the pending handlers keeps the
    // connection alive, and it is destroyed when the last of them is gone.
    void Start() { WaitForRequest(); }

private:
    using Parser = http::request_parser<http::string_body>;

    void WaitForRequest() {
        if (buffer_.size() > 0) return ReadHeader();  // the next request came with the last
        idle_.expires_after(std::chrono::seconds(options_.idleSeconds));
        idle_.async_wait([self = shared_from_this()](boost::system::error_code error) {
            // The cancel ends the wait below with an error. Neither handler then starts anything
            // new, so the last `self` goes and the socket closes with the object.
            if (!error) self->stream_.socket().cancel();
        });
        stream_.socket().async_wait(tcp::socket::wait_read,
                                    [self = shared_from_this()](boost::system::error_code error) {
                                        // Without this the idle limit would run on into the
                                        // request that has just begun.
                                        self->idle_.cancel();
                                        if (!error) self->ReadHeader();
                                    });
    }

    void ReadHeader() {
        // A Beast parser reads one message, so each request gets a new one, with its limits set
        // before the first read.
        parser_.emplace();
        parser_->header_limit(static_cast<uint32_t>(options_.maxHeaderBytes));
        parser_->body_limit(options_.maxBodyBytes);
        // One deadline for the whole header: a client that sends it byte by byte does not extend
        // it.
        stream_.expires_after(std::chrono::seconds(options_.headerSeconds));
        http::async_read_header(stream_, buffer_, *parser_,
                                [self = shared_from_this()](beast::error_code error, size_t) {
                                    self->OnHeader(error);
                                });
    }

    void OnHeader(beast::error_code error) {
        if (error == http::error::header_limit) {
            return Refuse(431, "RequestHeaderFieldsTooLarge", "the request headers are too large");
        }
        if (error == http::error::body_limit) return TooLarge();
        // Timeouts and connections that ended get no answer. Errors that pass this test are
        // answered with 400 before the connection closes.
        if (error == beast::error::timeout || error == http::error::end_of_stream ||
            error == asio::error::operation_aborted || error == asio::error::connection_reset ||
            error == asio::error::eof) {
            return Close();
        }
        if (error) return Refuse(400, "BadRequest", "the HTTP request could not be read");
        const auto& header = parser_->get();
        const auto count = std::distance(header.begin(), header.end());
        if (count > options_.maxHeaderCount) {
            return Refuse(431, "RequestHeaderFieldsTooLarge", "the request has too many headers");
        }
        // A declared length over the limit is refused before the body is read or invited by a 100
        // reply. A chunked body declares no length; the parser's body limit catches it while
        // reading.
        if (const auto length = parser_->content_length();
            length && *length > options_.maxBodyBytes) {
            return TooLarge();
        }
        // Such a client holds its body back until it gets this interim reply, so reading goes on
        // in the write's handler. The handler captures `cont` because the message has to live
        // until the write ends.
        if (beast::iequals(header[http::field::expect], "100-continue")) {
            auto cont = std::make_shared<http::response<http::empty_body>>(http::status::continue_,
                                                                           header.version());
            return http::async_write(
                stream_, *cont, [self = shared_from_this(), cont](beast::error_code e, size_t) {
                    if (e) return self->Close();
                    self->ReadBody();
                });
        }
        ReadBody();
    }

    void ReadBody() {
        // A request without a body is complete after its header and goes on without another read.
        if (parser_->is_done()) return Dispatch();
        stream_.expires_after(std::chrono::seconds(options_.bodySeconds));
        http::async_read(stream_, buffer_, *parser_,
                         [self = shared_from_this()](beast::error_code error, size_t) {
                             if (error == http::error::body_limit) return self->TooLarge();
                             if (error) return self->Close();
                             self->Dispatch();
                         });
    }

    void Dispatch() {
        // The deadline for the body must not count the time that the call and the disk take; Write
        // sets a new one.
        stream_.expires_never();
        auto request = std::make_shared<http::request<http::string_body>>(parser_->release());
        parser_.reset();
        // The call runs here, on this connection's loop thread: no hand-over between threads.
        const DeferDurability defer;
        auto answer = std::make_shared<Answer>(server_.Handle(*request, peer_));
        // Either side can end the connection: the server's answer, or a request with `Connection:
        // close` or of HTTP/1.0 without keep-alive.
        answer->close = answer->close || !request->keep_alive();
        answer->headOnly = request->method() == http::verb::head;
        const unsigned version = request->version();
        // The answer waits for the call's changes to be on disk; the loop serves its other
        // connections meanwhile. An answer that can go at once (a read, or changes already
        // on disk) is written here, without a trip through the loop's queue.
        t_answering = answer.get();
        // Two paths lead to Write. Called back on this thread before AfterDurable returns, the
        // lambda finds its own answer in `t_answering`, clears it and leaves the write to
        // Dispatch. On another thread that variable holds something else, and the write is posted
        // to the connection's loop, since a stream must not be used from two threads at once. The
        // captured `answer` and `self` keep both alive until then.
        server_.Store().AfterDurable([self = shared_from_this(), answer, version](bool durable) {
            // A change that did not reach the disk must not be reported as done, so the call's own
            // answer gives way to a 503.
            if (!durable) {
                *answer = Answer{};
                answer->status = 503;
                answer->Body(
                    ErrorBody("StorageUnavailable", "The server is busy. Please try again.",
                              "the change could not be stored"),
                    kJson);
            }
            if (t_answering == answer.get()) {
                t_answering = nullptr;  // on this thread, inside Dispatch: written there
                return;
            }
            asio::post(self->stream_.get_executor(),
                       [self, answer, version] { self->Write(*answer, version); });
        });
        // Null means that the callback has run and left the write to this thread. The reset after
        // it keeps a callback that comes later on this thread from taking Dispatch for still
        // active.
        const bool now = t_answering == nullptr;
        t_answering = nullptr;
        if (now) Write(*answer, version);
    }

    void TooLarge() { Refuse(413, "PayloadTooLarge", "the body is larger than the limit"); }

    // Answers a request the connection could not read, then closes.
    void Refuse(int status, const char* code, const char* details) {
        Answer answer;
        answer.status = status;
        answer.close = true;
        answer.Body(ErrorBody(code, "The request is not valid.", details), kJson);
        server_.Record("http", status, code, 0);
        // 11 is Beast's number for HTTP/1.1, used because the request may not have been read far
        // enough to know its own version. The local `answer` may go after this call: Write copies
        // the headers and shares the bytes.
        Write(answer, 11);
    }

    // The asynchronous write reads the response after this method has returned, so it is a member.
    // Its span body just points at the bytes; `keep_` owns them until AfterWrite.
    void Write(const Answer& answer, unsigned version) {
        response_ = {};
        response_.version(version);
        response_.result(static_cast<unsigned>(answer.status));
        for (const auto& [field, value] : answer.headers) response_.set(field, value);
        keep_ = answer.data;
        const char* bytes = keep_ ? keep_->data() + answer.offset : "";
        if (answer.headOnly) {
            // A HEAD reply names the length that a GET would send. prepare_payload would work from
            // the empty body instead.
            response_.content_length(answer.length);
        } else {
            response_.body() = http::span_body<const char>::value_type(bytes, answer.length);
            response_.prepare_payload();
        }
        response_.keep_alive(!answer.close);
        closeAfter_ = answer.close;
        stream_.expires_after(std::chrono::seconds(options_.bodySeconds));
        if (answer.headOnly) {
            // The serializer has to live as long as the write, so the handler holds it.
            auto serializer =
                std::make_shared<http::response_serializer<http::span_body<const char>>>(response_);
            http::async_write_header(stream_, *serializer,
                                     [self = shared_from_this(), serializer](
                                         beast::error_code e, size_t) { self->AfterWrite(e); });
            return;
        }
        http::async_write(
            stream_, response_,
            [self = shared_from_this()](beast::error_code e, size_t) { self->AfterWrite(e); });
    }

    void AfterWrite(beast::error_code error) {
        // Lets the bytes go as soon as they are sent, so a connection that waits for its next
        // request does not hold on to a file.
        keep_.reset();
        if (error) return Close();
        if (closeAfter_) return Linger();
        stream_.expires_never();
        WaitForRequest();
    }

    // After a refusal the client may still be sending: its bytes are read and dropped for a
    // moment, so closing does not reset the connection before the client read the answer.
    void Linger() {
        // Ending the sending half tells the client that the answer is complete, while its own
        // bytes can still be read.
        beast::error_code ignored;
        stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
        // Set once for the whole drain and not renewed by Drain, so it ends after 2 seconds or
        // once more than 16 << 20 = 16,777,216 bytes have come, whichever is first.
        stream_.expires_after(std::chrono::seconds(2));
        drained_ = 0;
        Drain();
    }

    void Drain() {
        // The 64 KiB are allocated when a connection first lingers; later rounds find the size
        // already right.
        drain_.resize(64 << 10);
        stream_.async_read_some(asio::buffer(drain_),
                                [self = shared_from_this()](beast::error_code error, size_t n) {
                                    self->drained_ += n;
                                    if (error || self->drained_ > (16u << 20)) return self->Close();
                                    self->Drain();
                                });
    }

    // Errors are ignored because the socket may be closed already. The object itself goes once the
    // pending handlers have released it.
    void Close() {
        beast::error_code ignored;
        stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
        stream_.close();
        idle_.cancel();
    }

    HttpServer::Impl& server_;
    const HttpServerOptions& options_;
    beast::tcp_stream stream_;
    asio::steady_timer idle_;
    asio::ip::address peer_;
    // Lives longer than the parser, as it can hold bytes read past the end of one request that
    // begin the next.
    beast::flat_buffer buffer_;
    std::optional<Parser> parser_;
    http::response<http::span_body<const char>> response_;
    std::shared_ptr<const std::string> keep_;
    bool closeAfter_ = false;
    std::vector<char> drain_;
    size_t drained_ = 0;
};

}  // namespace

void HttpServer::Impl::Accept() {
    // Connections are dealt to the loops in turn.
    auto& loop = *loops_[nextLoop_++ % loops_.size()];
    // The new socket belongs to `loop`, while this handler runs on the acceptor's loop. With 4
    // loops the fifth accept comes back to loop 0. One accept is pending at a time; the handler
    // starts the next.
    acceptor_.async_accept(loop, [this](boost::system::error_code error, tcp::socket socket) {
        if (!error) {
            std::make_shared<Connection>(*this, std::move(socket))->Start();
            return Accept();
        }
        if (error == asio::error::operation_aborted) return;
        // Out of descriptors, or a client gone before it was taken:
        // accept again after a moment (at once would spin).
        retry_.expires_after(std::chrono::milliseconds(50));
        retry_.async_wait([this](boost::system::error_code e) {
            if (!e) Accept();
        });
    });
}

// Gives the key for the limits by address. Any client can write this header itself, so it is read
// only when the peer is a listed proxy.
std::string HttpServer::Impl::ClientOf(const http::request<http::string_body>& request,
                                       const asio::ip::address& peer) const {
    if (proxies_.Contains(peer)) {
        // The proxy appends the address it saw last: that one is the client's.
        const auto forwarded = std::string(request["X-Forwarded-For"]);
        // From `a, b` the text after the last comma is ` b`, and without its blanks `b`. A missing
        // or blank header leaves nothing, and the peer's own address is used.
        const auto comma = forwarded.rfind(',');
        std::string last = forwarded.substr(comma == std::string::npos ? 0 : comma + 1);
        last.erase(0, last.find_first_not_of(' '));
        if (!last.empty()) return last;
    }
    return peer.to_string();
}

// The order of the tests is the routing: API posts, health, metrics, sign-in pages, then static
// files for the remaining GET and HEAD requests. Identity must come before Static, which would
// otherwise take its paths as file names.
Answer HttpServer::Impl::Handle(const http::request<http::string_body>& request,
                                const asio::ip::address& peer) {
    const auto start = std::chrono::steady_clock::now();
    const auto path = DecodedPath(request.target());
    const auto method = request.method();
    // HEAD takes the same way as GET; Dispatch marks the answer so that its bytes are not sent.
    const bool get = method == http::verb::get || method == http::verb::head;
    Answer answer;
    if (!path || path->empty() || (*path)[0] != '/') {
        answer.status = 400;
        answer.Body(ErrorBody("BadRequest", "The request is not valid.", "the path is not valid"),
                    kJson);
        return answer;
    }
    if (method == http::verb::post && path->rfind("/api/", 0) == 0) {
        return Api(request, *path, ClientOf(request, peer));
    }
    if (get && *path == "/healthz") return Health();
    if (get && *path == "/metrics") {
        // The socket's own peer decides here, not ClientOf, so a forwarded address does not count.
        if (!metricsFrom_.Contains(peer)) {
            answer.status = 403;
            answer.Body(ErrorBody("Forbidden", "This action is not available.",
                                  "the metrics are not served to this address"),
                        kJson);
            return answer;
        }
        answer.Body(metrics_.Render(), "text/plain; version=0.0.4; charset=utf-8");
        return answer;
    }
    if (auto identity = Identity(request, *path)) return std::move(*identity);
    if (get) return Static(request, *path);
    // Any other method or place: a JSON error, never an HTML page.
    const ApiReply reply = api_.Handle("/" + std::string(request.method_string()) + *path, "", "");
    answer.status = reply.status;
    answer.Body(reply.body, kJson);
    metrics_.Record(
        reply.route, reply.status, reply.errorCode,
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    return answer;
}

Answer HttpServer::Impl::Api(const http::request<http::string_body>& request,
                             const std::string& path, const std::string& client) {
    const auto start = std::chrono::steady_clock::now();
    Answer answer;
    const bool signIn = path.rfind("/api/login/", 0) == 0;
    // A sign-in has to pass both limiters, other calls just the second. A sign-in refused by the
    // first does not ask the second.
    if ((signIn && !signIns_.Allow(client)) || !callsByAddress_.Allow(client)) {
        answer.status = 429;
        answer.headers.emplace_back(http::field::retry_after, "1");
        answer.Body(ErrorBody("TooManyRequests", "Too many requests. Please wait a moment.",
                              signIn ? "too many sign-ins from this address"
                                     : "too many calls from this address"),
                    kJson);
        // Recorded under fixed names, since no route is known before the API handler has run.
        metrics_.Record(signIn ? "login" : "api", 429, "TooManyRequests", 0);
        return answer;
    }
    const ApiReply reply =
        api_.Handle(path, BearerTicket(request[http::field::authorization]), request.body());
    // The details go to the server's log, while the client is sent `reply.body`.
    if (reply.status >= 500) {
        std::fprintf(stderr, "gemguard-server: %s: %s\n", reply.route.c_str(),
                     reply.logDetails.c_str());
    }
    answer.status = reply.status;
    // The API can refuse with 429 too; the header is added here so that such a reply matches the
    // one for the address limits.
    if (reply.status == 429) answer.headers.emplace_back(http::field::retry_after, "1");
    answer.Body(reply.body, kJson);
    metrics_.Record(
        reply.route, reply.status, reply.errorCode,
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    return answer;
}

Answer HttpServer::Impl::Health() {
    Answer answer;
    // The name and the schema version are read inside the try as well, so a throw from one of them
    // also ends in a 503. The exception's text goes to the log, not to the client.
    try {
        storage_.Check();
        answer.Body(json{{"status", "ok"},
                         {"database", storage_.EngineName()},
                         {"schemaVersion", storage_.SchemaVersion()}}
                        .dump(),
                    kJson);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "gemguard-server: healthz: %s\n", e.what());
        answer.status = 503;
        answer.Body(R"({"status":"unavailable"})", kJson);
    }
    return answer;
}

Answer HttpServer::Impl::Static(const http::request<http::string_body>& request,
                                const std::string& path) {
    const auto reply = site_.Get(path, std::string(request[http::field::accept_encoding]),
                                 std::string(request[http::field::if_none_match]),
                                 std::string(request[http::field::range]));
    Answer answer;
    answer.status = reply.status;
    if (!reply.contentType.empty()) {
        answer.headers.emplace_back(http::field::content_type, reply.contentType);
    }
    // Leaves before the caching headers, so a missing file gets neither an ETag nor a cache
    // lifetime.
    if (reply.status == 404) {
        answer.data = reply.data;
        answer.length = reply.length;
        return answer;
    }
    answer.headers.emplace_back(http::field::etag, reply.etag);
    answer.headers.emplace_back(http::field::cache_control, reply.cacheControl);
    answer.headers.emplace_back(http::field::accept_ranges, "bytes");
    // Tells caches that the bytes depend on this request header, so a compressed copy is not given
    // to a client that did not ask for one.
    if (reply.varies) answer.headers.emplace_back(http::field::vary, "Accept-Encoding");
    if (!reply.contentEncoding.empty()) {
        answer.headers.emplace_back(http::field::content_encoding, reply.contentEncoding);
    }
    if (!reply.contentRange.empty()) {
        answer.headers.emplace_back(http::field::content_range, reply.contentRange);
    }
    answer.data = reply.data;
    answer.offset = reply.offset;
    answer.length = reply.length;
    return answer;
}

std::optional<Answer> HttpServer::Impl::Identity(const http::request<http::string_body>& request,
                                                 const std::string& path) {
    const auto method = request.method();
    const bool get = method == http::verb::get || method == http::verb::head;
    const auto page = [](std::string html) {
        Answer answer;
        answer.headers.emplace_back(http::field::cache_control, "no-store");
        answer.Body(std::move(html), "text/html; charset=utf-8");
        return answer;
    };
    // Which sign-in pages the browser opens, and the page a provider sends the player back
    // to with the credential.
    if (get && path == "/identity/pages") {
        Answer answer;
        answer.headers.emplace_back(http::field::cache_control, "no-store");
        answer.Body(json(options_.signInPages).dump(), kJson);
        return answer;
    }
    if (get && path == "/identity/return") return page(IdentityReturnPageHtml());

    const DevIdentityIssuer* issuer = options_.devIssuer;
    const std::string prefix = DevIdentityIssuer::kHttpPrefix;
    // Nothing is returned without a development issuer, and Handle goes on to its later routes.
    // The added slash keeps out a path that merely begins with the same letters.
    if (!issuer || path.rfind(prefix + "/", 0) != 0) return std::nullopt;
    const std::string below = path.substr(prefix.size());
    if (get && below == "/authorize") return page(DevIdpPageHtml());
    if (method == http::verb::post && below == "/issue") return DevIssue(*issuer, request.body());
    // The provider endpoints the server itself asks in-process, also over HTTP.
    const bool endpoint = (get && (below == "/jwks" || below == "/debug_token")) ||
                          (method == http::verb::post && below == "/token");
    // A known path with the wrong method ends here too: a GET of `/issue` goes on to the static
    // files, a POST to `/jwks` to the JSON error.
    if (!endpoint) return std::nullopt;
    // `path` has lost its query and is decoded, so the query is cut from the raw target and
    // reaches the issuer still percent-encoded.
    const std::string_view target = request.target();
    const auto query = target.find('?');
    const std::string pathAndQuery =
        below + (query == std::string_view::npos ? "" : std::string(target.substr(query)));
    const FetchResponse reply =
        issuer->Handle(method == http::verb::post ? "POST" : "GET", pathAndQuery, request.body());
    Answer answer;
    answer.status = reply.status;
    answer.headers.emplace_back(http::field::cache_control, "no-store");
    answer.Body(reply.body, kJson);
    return answer;
}

HttpServer::HttpServer(Accounts& accounts, FunctionLayer& functions, Storage& storage,
                       HttpServerOptions options)
    : impl_(std::make_unique<Impl>(accounts, functions, storage, std::move(options))) {}

// Defined here because unique_ptr can delete an Impl only where the class is complete.
HttpServer::~HttpServer() = default;

// Stores the outcome in `port_` even when it is the -1 of a failure.
int HttpServer::Bind(const std::string& host, int port) {
    port_ = impl_->Bind(host, port);
    return port_;
}

bool HttpServer::Serve() {
    return impl_->Serve();
}

// Returns without waiting; Serve comes back later, once its threads are joined and the storage is
// flushed.
void HttpServer::Stop() {
    impl_->Stop();
}

StaticSite& HttpServer::Site() {
    return impl_->Site();
}

}  // namespace gg::server
