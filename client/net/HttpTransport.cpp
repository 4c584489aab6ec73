/*
 * Callers put jobs into a queue and one worker thread takes them out, posts them and runs their
 * completions. The queue, the stop flag and the pointer to the worker's client are shared between
 * threads and guarded by one mutex, which is not held during a request or a completion.
 * Destruction sets the flag, stops the client and joins the thread.
 */
#include "client/net/HttpTransport.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

#include <httplib.h>

namespace gg {

struct HttpTransport::Worker {
    struct Job {
        TransportRequest request;
        TransportCompletion done;
    };

    // The address and the options are written before the thread starts and only read afterwards,
    // so they need no lock.
    std::string baseUrl;
    HttpTransportOptions options;
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Job> jobs;
    bool stopping = false;
    httplib::Client* client = nullptr;  // the worker's client while it exists (under mutex)
    std::thread thread;

    void Run() {
        httplib::Client http(baseUrl);
        http.set_connection_timeout(options.connectTimeoutSeconds, 0);
        http.set_read_timeout(options.readTimeoutSeconds, 0);
        http.set_write_timeout(options.writeTimeoutSeconds, 0);
        http.set_keep_alive(true);
        http.enable_server_certificate_verification(true);
        if (!options.caCertFile.empty()) http.set_ca_cert_path(options.caCertFile.c_str());
        {
            std::lock_guard<std::mutex> lock(mutex);
            client = &http;
        }
        for (;;) {
            Job job;
            {
                std::unique_lock<std::mutex> lock(mutex);
                // The condition is tested before sleeping and after every wake-up, so a job queued
                // before the worker gets here is not missed.
                wake.wait(lock, [this] { return stopping || !jobs.empty(); });
                // Tested before a job is taken, so a stop wins over waiting work.
                if (stopping) break;
                job = std::move(jobs.front());
                jobs.pop_front();
            }
            TransportResponse response = Post(http, job.request);
            {
                // An answer that arrives after the stop began is dropped without calling its
                // completion.
                std::lock_guard<std::mutex> lock(mutex);
                if (stopping) break;
            }
            // Called without the lock, so a completion may call Send, which takes the same mutex.
            // It must not destroy the transport, since the destructor would then join its own
            // thread.
            job.done(std::move(response));
        }
        // Cleared under the lock while the client still exists, so the destructor cannot stop a
        // client that is already gone.
        std::lock_guard<std::mutex> lock(mutex);
        client = nullptr;
    }

    static TransportResponse Post(httplib::Client& http, const TransportRequest& request) {
        httplib::Headers headers;
        if (!request.sessionTicket.empty()) {
            headers.emplace("Authorization", "Bearer " + request.sessionTicket);
        }
        TransportResponse response;
        httplib::Result result =
            http.Post(request.path.c_str(), headers, request.body, "application/json");
        // An empty result means no HTTP answer came at all. An error status such as 500 is still
        // an answer and is passed on through status and body.
        if (!result) {
            response.networkError = "HTTP request failed: " + httplib::to_string(result.error());
            return response;
        }
        response.status = result->status;
        response.body = result->body;
        return response;
    }
};

HttpTransport::HttpTransport(std::string baseUrl, HttpTransportOptions options)
    : worker_(std::make_unique<Worker>()) {
    worker_->baseUrl = std::move(baseUrl);
    worker_->options = options;
    // Started last, when the fields Run reads are set. The raw pointer stays valid because the
    // destructor joins the thread before the worker is freed.
    worker_->thread = std::thread([w = worker_.get()] { w->Run(); });
}

HttpTransport::~HttpTransport() {
    {
        std::lock_guard<std::mutex> lock(worker_->mutex);
        worker_->stopping = true;
        worker_->jobs.clear();
        if (worker_->client) worker_->client->stop();
    }
    worker_->wake.notify_all();
    worker_->thread.join();
}

void HttpTransport::Send(TransportRequest request, TransportCompletion done) {
    {
        std::lock_guard<std::mutex> lock(worker_->mutex);
        worker_->jobs.push_back({std::move(request), std::move(done)});
    }
    worker_->wake.notify_one();
}

}  // namespace gg
