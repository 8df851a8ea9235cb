// Encoding and decoding of the chat payload, as every chat line and game notice does once.
#include <benchmark/benchmark.h>

#include "network/NetworkObjectSerialize.h"

namespace {

using Qor::Game::ChatMessageArgs;
using Qor::Game::NetworkObjectSerialize;

const ChatMessageArgs kMessage(7, "Player512", "Player512 Use Candle", true, 1);

void BM_ChatEncode(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(NetworkObjectSerialize::SerializeBinary(kMessage));
}
BENCHMARK(BM_ChatEncode);

void BM_ChatDecode(benchmark::State& state) {
    const auto bytes = NetworkObjectSerialize::SerializeBinary(kMessage);
    for (auto _ : state)
        benchmark::DoNotOptimize(NetworkObjectSerialize::DeserializeBinary<ChatMessageArgs>(bytes));
}
BENCHMARK(BM_ChatDecode);

}  // namespace
