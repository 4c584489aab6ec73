#pragma once
// Backend requests over HTTP(S) for native hosts and tools: one worker thread
// sends the requests in the order given, over one kept-alive connection, and
// reports each outcome from that thread (the backend client queues it for the
// main thread). Not part of the browser build, whose transport is fetch.
#include <memory>
#include <string>

#include "client/net/Transport.h"

namespace gg {

struct HttpTransportOptions {
    int connectTimeoutSeconds = 5;
    int readTimeoutSeconds = 20;
    int writeTimeoutSeconds = 10;
    // For "https://" addresses: the server's certificate is always checked, against
    // this CA bundle when given, else against the system's.
    std::string caCertFile;
};

class HttpTransport : public Transport {
public:
    // baseUrl: scheme, host and port, e.g. "http://127.0.0.1:8080".
    explicit HttpTransport(std::string baseUrl, HttpTransportOptions options = {});
    // Aborts the request in flight and drops the queued ones: their completions
    // are not called.
    ~HttpTransport() override;

    void Send(TransportRequest request, TransportCompletion done) override;

private:
    struct Worker;
    std::unique_ptr<Worker> worker_;
};

}  // namespace gg
