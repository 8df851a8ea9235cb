#include "tests/support/load/LoadTally.h"

#include <algorithm>

namespace LoadSupport {

void LoadTally::Sent(LoadKind kind, std::int64_t sentUs, int recipients) {
    if (window_.Contains(sentUs)) {
        Mutable(kind).expected += static_cast<std::uint64_t>(std::max(recipients, 0));
    }
}

void LoadTally::Delivered(LoadKind kind, std::int64_t sentUs, std::int64_t receivedUs,
                          std::uint64_t framingBytes) {
    if (window_.Contains(sentUs)) {
        KindTally& tally = Mutable(kind);
        ++tally.delivered;
        tally.framingBytes += framingBytes;
        tally.latency.Add(receivedUs - sentUs);
    }
}

void LoadTally::Merge(const LoadTally& other) {
    for (std::size_t i = 0; i < kinds_.size(); ++i) {
        kinds_[i].expected += other.kinds_[i].expected;
        kinds_[i].delivered += other.kinds_[i].delivered;
        kinds_[i].framingBytes += other.kinds_[i].framingBytes;
        kinds_[i].latency.Merge(other.kinds_[i].latency);
    }
}

double LoadTally::Loss(LoadKind kind) const {
    const KindTally& tally = Of(kind);
    if (tally.expected == 0 || tally.delivered >= tally.expected) {
        return 0.0;
    }
    return static_cast<double>(tally.expected - tally.delivered) / static_cast<double>(tally.expected);
}

std::uint64_t LoadTally::Delivered() const {
    std::uint64_t total = 0;
    for (const KindTally& tally : kinds_) {
        total += tally.delivered;
    }
    return total;
}

double LoadTally::FramingPerDelivery(LoadKind kind) const {
    const KindTally& tally = Of(kind);
    return tally.delivered > 0 ? static_cast<double>(tally.framingBytes) / static_cast<double>(tally.delivered)
                               : 0.0;
}

LatencyHistogram LoadTally::Latency() const {
    LatencyHistogram all;
    for (const KindTally& tally : kinds_) {
        all.Merge(tally.latency);
    }
    return all;
}

}  // namespace LoadSupport
