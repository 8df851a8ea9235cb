// What a load run counts, per kind of message: the copies the senders expected the room to get,
// the copies the receivers got, and their latencies. Only messages sent inside the measuring
// window count, on both sides, so a message sent in the window and received after it still counts
// (the run keeps receiving for a while after the window closes).
#pragma once

#include "tests/support/load/LatencyHistogram.h"

#include <array>
#include <cstdint>

namespace LoadSupport {

enum class LoadKind : std::uint8_t { State, Call };

// Times in microseconds of the run's own clock.
struct LoadWindow {
    std::int64_t beginUs = 0;
    std::int64_t endUs = 0;
    bool Contains(std::int64_t us) const { return us >= beginUs && us < endUs; }
};

struct KindTally {
    std::uint64_t expected = 0;   // copies sent, times the recipients each should reach
    std::uint64_t delivered = 0;  // copies received
    std::uint64_t framingBytes = 0;  // what the copies received carried beyond their payload
    LatencyHistogram latency;
};

class LoadTally {
public:
    explicit LoadTally(LoadWindow window = {}) : window_(window) {}

    // A message sent at `sentUs` to `recipients` players.
    void Sent(LoadKind kind, std::int64_t sentUs, int recipients);
    // A copy sent at `sentUs` received at `receivedUs`, in a message of `framingBytes` beyond its
    // payload.
    void Delivered(LoadKind kind, std::int64_t sentUs, std::int64_t receivedUs, std::uint64_t framingBytes = 0);
    void Merge(const LoadTally& other);

    const KindTally& Of(LoadKind kind) const { return kinds_[static_cast<std::size_t>(kind)]; }
    // Copies expected but not received, as a fraction of those expected; 0 when none was expected.
    double Loss(LoadKind kind) const;
    std::uint64_t Delivered() const;
    // Framing bytes per copy received; 0 when none was.
    double FramingPerDelivery(LoadKind kind) const;
    // The latencies of every kind together.
    LatencyHistogram Latency() const;

private:
    KindTally& Mutable(LoadKind kind) { return kinds_[static_cast<std::size_t>(kind)]; }

    LoadWindow window_;
    std::array<KindTally, 2> kinds_;
};

}  // namespace LoadSupport
