// Delivery latencies, kept as counts in fixed buckets so that millions of samples cost no memory:
// 10 µs wide up to 100 ms, 1 ms wide up to 10 s, and one bucket for everything later.
#pragma once

#include <cstdint>
#include <vector>

namespace LoadSupport {

class LatencyHistogram {
public:
    LatencyHistogram();

    void Add(std::int64_t micros);
    void Merge(const LatencyHistogram& other);
    std::uint64_t Count() const { return count_; }
    // The latency at or below which a fraction `p` (0..1) of the samples lie, in milliseconds (the
    // upper edge of its bucket); 0 without samples.
    double PercentileMs(double p) const;

private:
    static std::size_t BucketOf(std::int64_t micros);
    static std::int64_t UpperEdgeMicros(std::size_t bucket);

    std::vector<std::uint64_t> buckets_;
    std::uint64_t count_ = 0;
};

}  // namespace LoadSupport
