/*
 * Counts requests per route and writes the totals as Prometheus text. Record adds one request to
 * its route's status, error, bucket, count and sum fields, and Render walks the same map to print
 * them, so both hold the one mutex for their whole run. Nothing here resets the totals, as
 * counters in that format are expected to grow until a restart.
 */
#include "Metrics.h"

#include <cstdio>

namespace gg::server {

namespace {

std::string Number(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.9g", value);
    return text;
}

}  // namespace

// Upper limits in seconds, in rising order; Render prints them as the le labels, so a change here
// changes the published series.
Metrics::Metrics() : bounds_{0.001, 0.0025, 0.005, 0.01, 0.025, 0.05, 0.1, 0.25, 0.5, 1, 2.5, 5} {}

void Metrics::Record(const std::string& route, int status, const std::string& errorCode,
                     double seconds) {
    std::lock_guard lock(mutex_);
    auto& r = routes_[route];
    // A route's first request creates it with no buckets; they are sized here to match bounds_,
    // which Render indexes in step.
    if (r.buckets.empty()) r.buckets.assign(bounds_.size(), 0);
    ++r.byStatus[status];
    if (!errorCode.empty()) ++r.errors[errorCode];
    for (size_t i = 0; i < bounds_.size(); ++i) {
        // Buckets are cumulative, as the format asks: 0.03 s adds one to the 0.05 bucket and to
        // each larger one, while 7 s adds to none and shows only in +Inf, which is the count
        // itself.
        if (seconds <= bounds_[i]) ++r.buckets[i];
    }
    ++r.count;
    r.sum += seconds;
}

std::string Metrics::Render() const {
    std::lock_guard lock(mutex_);
    std::string out;
    out += "# HELP gg_http_requests_total Requests answered, by route and status.\n";
    out += "# TYPE gg_http_requests_total counter\n";
    for (const auto& [route, r] : routes_) {
        for (const auto& [status, count] : r.byStatus) {
            out += "gg_http_requests_total{route=\"" + route + "\",status=\"" +
                   std::to_string(status) + "\"} " + std::to_string(count) + "\n";
        }
    }
    out += "# HELP gg_http_errors_total Refused or failed requests, by route and error code.\n";
    out += "# TYPE gg_http_errors_total counter\n";
    for (const auto& [route, r] : routes_) {
        for (const auto& [code, count] : r.errors) {
            out += "gg_http_errors_total{route=\"" + route + "\",code=\"" + code + "\"} " +
                   std::to_string(count) + "\n";
        }
    }
    out += "# HELP gg_http_request_duration_seconds Time to answer, by route.\n";
    out += "# TYPE gg_http_request_duration_seconds histogram\n";
    for (const auto& [route, r] : routes_) {
        const std::string name = "gg_http_request_duration_seconds";
        for (size_t i = 0; i < bounds_.size(); ++i) {
            out += name + "_bucket{route=\"" + route + "\",le=\"" + Number(bounds_[i]) + "\"} " +
                   std::to_string(r.buckets[i]) + "\n";
        }
        out +=
            name + "_bucket{route=\"" + route + "\",le=\"+Inf\"} " + std::to_string(r.count) + "\n";
        out += name + "_sum{route=\"" + route + "\"} " + Number(r.sum) + "\n";
        out += name + "_count{route=\"" + route + "\"} " + std::to_string(r.count) + "\n";
    }
    return out;
}

}  // namespace gg::server
