// The figures zuzid-load prints: percentiles, loss within the measuring window, /proc readings.
#include "tests/support/load/LoadTally.h"
#include "tests/support/load/ProcessStat.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace LoadSupport {
namespace {

// Samples of 0.1 ms steps make the ranks easy to follow: the 500th of 1000 is 50.0 ms, which lies
// in the bucket from 50.00 to 50.01, and its upper edge is reported. The 990th, 99.0 ms, gives
// 99.01. An empty histogram reads 0.
TEST(LatencyHistogramTest, PercentilesAreBucketUpperEdges) {
    LatencyHistogram histogram;
    EXPECT_EQ(histogram.PercentileMs(0.99), 0.0);
    for (int i = 1; i <= 1000; ++i) {
        histogram.Add(i * 100);  // 0.1 ms .. 100 ms
    }
    EXPECT_EQ(histogram.Count(), 1000u);
    EXPECT_NEAR(histogram.PercentileMs(0.50), 50.01, 1e-9);
    EXPECT_NEAR(histogram.PercentileMs(0.99), 99.01, 1e-9);
    // The last sample, 100 ms, falls in the first 1 ms bucket.
    EXPECT_NEAR(histogram.PercentileMs(1.0), 101.0, 1e-9);
}

TEST(LatencyHistogramTest, TailAndOutOfRangeSamples) {
    LatencyHistogram histogram;
    for (int i = 0; i < 998; ++i) {
        histogram.Add(5'000);
    }
    histogram.Add(-3);            // a clock step: counted as 0
    histogram.Add(60'000'000);    // past the last edge
    // The sample counted as 0 ranks first of 1000, so its bucket answers for 0.001. Rank 999 is
    // still one of the 5 ms samples, and the last rank reads the top edge, 10 s, for a sample of
    // 60 s.
    EXPECT_NEAR(histogram.PercentileMs(0.001), 0.01, 1e-9);
    EXPECT_NEAR(histogram.PercentileMs(0.999), 5.01, 1e-9);
    EXPECT_NEAR(histogram.PercentileMs(1.0), 10'000.0, 1e-9);

    LatencyHistogram other;
    other.Add(250'000);
    other.Merge(histogram);
    EXPECT_EQ(other.Count(), 1001u);
    EXPECT_NEAR(other.PercentileMs(1.0), 10'000.0, 1e-9);
}

// The window takes in its begin but not its end: 1000 and 1999 count, 2000 does not. Two states to
// 14 receivers make 28 expected.
TEST(LoadTallyTest, OnlyMessagesSentInTheWindowCount) {
    LoadTally tally(LoadWindow{.beginUs = 1'000, .endUs = 2'000});
    tally.Sent(LoadKind::State, 999, 14);    // warm-up
    tally.Sent(LoadKind::State, 1'000, 14);
    tally.Sent(LoadKind::State, 1'999, 14);
    tally.Sent(LoadKind::State, 2'000, 14);  // after the window
    tally.Sent(LoadKind::Call, 1'500, 14);
    for (int i = 0; i < 14; ++i) {
        // The sending time decides, so an arrival at 41000, long after the window, still counts.
        tally.Delivered(LoadKind::State, 1'000, 41'000);
        tally.Delivered(LoadKind::Call, 1'500, 3'000);
        tally.Delivered(LoadKind::State, 999, 2'000);  // sent before the window: not counted
    }
    for (int i = 0; i < 7; ++i) {
        tally.Delivered(LoadKind::State, 1'999, 9'000);
    }
    EXPECT_EQ(tally.Of(LoadKind::State).expected, 28u);
    EXPECT_EQ(tally.Of(LoadKind::State).delivered, 21u);
    // 14 + 7 = 21 of 28 arrived, so 7 / 28 = 0.25 is lost.
    EXPECT_DOUBLE_EQ(tally.Loss(LoadKind::State), 0.25);
    EXPECT_DOUBLE_EQ(tally.Loss(LoadKind::Call), 0.0);
    EXPECT_EQ(tally.Delivered(), 35u);
    EXPECT_NEAR(tally.Of(LoadKind::State).latency.PercentileMs(1.0), 40.01, 1e-9);
    // Percentile 0 reads the bucket of the smallest sample over both kinds: the calls took 3000 -
    // 1500 = 1.5 ms.
    EXPECT_NEAR(tally.Latency().PercentileMs(0.0), 1.51, 1e-9);
}

TEST(LoadTallyTest, MergeAddsThreadsTogether) {
    const LoadWindow window{.beginUs = 0, .endUs = 100};
    LoadTally a(window);
    LoadTally b(window);
    a.Sent(LoadKind::Call, 10, 2);
    b.Sent(LoadKind::Call, 20, 2);
    a.Delivered(LoadKind::Call, 10, 30, 12);
    b.Delivered(LoadKind::Call, 10, 30, 9);  // a duplicate would show as a negative loss: reads 0
    b.Delivered(LoadKind::Call, 20, 40, 9);
    b.Delivered(LoadKind::Call, 200, 240, 100);  // after the window: neither counted nor its framing
    a.Merge(b);
    EXPECT_EQ(a.Of(LoadKind::Call).expected, 4u);
    EXPECT_EQ(a.Of(LoadKind::Call).delivered, 3u);
    EXPECT_DOUBLE_EQ(a.Loss(LoadKind::Call), 0.25);
    // The framing bytes are averaged over the three counted deliveries: (12 + 9 + 9) / 3 = 10. A
    // kind without deliveries gives 0 instead of a division by zero.
    EXPECT_DOUBLE_EQ(a.FramingPerDelivery(LoadKind::Call), 10.0);
    EXPECT_DOUBLE_EQ(a.FramingPerDelivery(LoadKind::State), 0.0);
    EXPECT_DOUBLE_EQ(LoadTally{}.Loss(LoadKind::State), 0.0);
}

TEST(ProcessStatTest, CpuFromStatLine) {
    // utime 250 and stime 50 ticks; the command holds a space and a parenthesis.
    const char* line = "4242 (zuzid (srv)) S 1 4242 4242 0 -1 4194560 900 0 0 0 250 50 0 0 20 0 3 0 99 1 2";
    // (250 + 50) ticks at 100 a second are 3 s. The fields have to be counted from the last
    // closing parenthesis, as the name may hold some itself.
    EXPECT_DOUBLE_EQ(ProcessStat::CpuSeconds(line, 100).value(), 3.0);
    EXPECT_FALSE(ProcessStat::CpuSeconds("4242 (cut", 100));
    EXPECT_FALSE(ProcessStat::CpuSeconds("4242 (x) S 1 2", 100));
    EXPECT_FALSE(ProcessStat::CpuSeconds(line, 0));
}

TEST(ProcessStatTest, RssFromStatus) {
    // 2048 kB / 1024 = 2 MiB, taken from the VmRSS line although VmPeak comes first. A missing
    // line or one without a number gives no value, not zero.
    EXPECT_DOUBLE_EQ(ProcessStat::RssMiB("Name:\tx\nVmPeak:\t 9000 kB\nVmRSS:\t    2048 kB\nThreads:\t1\n").value(),
                     2.0);
    EXPECT_FALSE(ProcessStat::RssMiB("Name:\tx\n"));
    EXPECT_FALSE(ProcessStat::RssMiB("VmRSS:\tkB\n"));
}

TEST(ProcessStatTest, ReadsThisProcess) {
    const auto sample = ProcessStat::Read(getpid());
    ASSERT_TRUE(sample);
    EXPECT_GT(sample->rssMiB, 0.0);
    // Zero is allowed, since a young process may not have used up one clock tick yet.
    EXPECT_GE(sample->cpuSeconds, 0.0);
}

}  // namespace
}  // namespace LoadSupport
