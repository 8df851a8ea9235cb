// Encoding and decoding of the chat payload, as every chat line and game notice does once.
#include <benchmark/benchmark.h>

#include "network/NetworkObjectSerialize.h"

namespace {

const Qor::Game::ChatMessageArgs kMessage(7, "Player512", "Player512 Use Candle", true, 1);

void BM_ChatEncode(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(Qor::Game::NetworkObjectSerialize::SerializeBinary(kMessage));
}
BENCHMARK(BM_ChatEncode);

void BM_ChatDecode(benchmark::State& state) {
    const auto bytes = Qor::Game::NetworkObjectSerialize::SerializeBinary(kMessage);
    for (auto _ : state)
        benchmark::DoNotOptimize(Qor::Game::NetworkObjectSerialize::DeserializeBinary<Qor::Game::ChatMessageArgs>(bytes));
}
BENCHMARK(BM_ChatDecode);

}  // namespace
