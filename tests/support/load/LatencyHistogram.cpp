#include "tests/support/load/LatencyHistogram.h"

#include <algorithm>
#include <cmath>

namespace LoadSupport {

namespace {

constexpr std::int64_t kFineWidth = 10;        // µs
constexpr std::int64_t kFineEnd = 100'000;     // µs
constexpr std::int64_t kCoarseWidth = 1'000;   // µs
constexpr std::int64_t kCoarseEnd = 10'000'000;
constexpr std::size_t kFineBuckets = kFineEnd / kFineWidth;
constexpr std::size_t kCoarseBuckets = (kCoarseEnd - kFineEnd) / kCoarseWidth;

}  // namespace

LatencyHistogram::LatencyHistogram() : buckets_(kFineBuckets + kCoarseBuckets + 1, 0) {}

std::size_t LatencyHistogram::BucketOf(std::int64_t micros) {
    micros = std::max<std::int64_t>(micros, 0);
    if (micros < kFineEnd) {
        return static_cast<std::size_t>(micros / kFineWidth);
    }
    if (micros < kCoarseEnd) {
        return kFineBuckets + static_cast<std::size_t>((micros - kFineEnd) / kCoarseWidth);
    }
    return kFineBuckets + kCoarseBuckets;
}

std::int64_t LatencyHistogram::UpperEdgeMicros(std::size_t bucket) {
    if (bucket < kFineBuckets) {
        return static_cast<std::int64_t>(bucket + 1) * kFineWidth;
    }
    if (bucket < kFineBuckets + kCoarseBuckets) {
        return kFineEnd + static_cast<std::int64_t>(bucket - kFineBuckets + 1) * kCoarseWidth;
    }
    return kCoarseEnd;
}

void LatencyHistogram::Add(std::int64_t micros) {
    ++buckets_[BucketOf(micros)];
    ++count_;
}

void LatencyHistogram::Merge(const LatencyHistogram& other) {
    for (std::size_t i = 0; i < buckets_.size(); ++i) {
        buckets_[i] += other.buckets_[i];
    }
    count_ += other.count_;
}

double LatencyHistogram::PercentileMs(double p) const {
    if (count_ == 0) {
        return 0.0;
    }
    // The rank of the sample asked for, 1-based: p = 0.99 of 1,000 samples is the 990th.
    const auto rank = std::max<std::uint64_t>(
        1, static_cast<std::uint64_t>(std::ceil(std::clamp(p, 0.0, 1.0) * static_cast<double>(count_))));
    std::uint64_t seen = 0;
    for (std::size_t i = 0; i < buckets_.size(); ++i) {
        seen += buckets_[i];
        if (seen >= rank) {
            return static_cast<double>(UpperEdgeMicros(i)) / 1000.0;
        }
    }
    return static_cast<double>(kCoarseEnd) / 1000.0;
}

}  // namespace LoadSupport
