#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace gg::server {

// Request counts, error counts and latency histograms by route, in the Prometheus text format.
class Metrics {
public:
    Metrics();
    void Record(const std::string& route, int status, const std::string& errorCode, double seconds);
    std::string Render() const;

private:
    struct Route {
        std::map<int, uint64_t> byStatus;
        std::map<std::string, uint64_t> errors;
        std::vector<uint64_t> buckets;
        uint64_t count = 0;
        double sum = 0;
    };
    std::vector<double> bounds_;
    mutable std::mutex mutex_;
    std::map<std::string, Route> routes_;
};

}  // namespace gg::server
