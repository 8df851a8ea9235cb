// Measuring a 40-character text, as a label fitting its font size or a chat line laying itself out
// does every time its text changes.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/ui/Font.h"
#include "platform/ui/TextLayout.h"
#include "platform/text/Utf8.h"

namespace Engine {
namespace {

// Times width measurement and wrapped layout of short strings at size 24. The plain, bold, CJK and
// mixed cases share one helper that measures once before timing and reports items. The whole-width
// and layout cases run on the ASCII string, with no call ahead of their loop and no item count, so
// compare them by time per iteration.
const std::string kAscii = "Camera: Take picture of ghosts and make ";  // 40 characters
// Steps of 37 give 40 different characters, from 0x4E00 to 0x4E00 + 37 * 39 = 0x53A3, each three
// bytes in UTF-8.
const std::string kCjk = [] {
    std::u32string s;
    for (int i = 0; i < 40; ++i) s.push_back(static_cast<char32_t>(0x4E00 + 37 * i));
    return EncodeUtf8(s);
}();
const std::string kMixed = "Player7: \xE4\xBD\xA0\xE5\xA5\xBD, find the key, open the door";  // 40

void Measure(benchmark::State& state, const std::string& text, FontStyle style) {
    const auto font = Font::Default();
    font->MeasureWidth(text, 24, style);  // the first measure fills the caches
    for (auto _ : state) benchmark::DoNotOptimize(font->MeasureWidth(text, 24, style));
    // Items are code points, not bytes: the CJK text counts 40 per pass though it holds 120 bytes.
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(CountCodePoints(text)));
}

void BM_MeasureAscii(benchmark::State& state) { Measure(state, kAscii, FontStyle::Normal); }
void BM_MeasureAsciiBold(benchmark::State& state) { Measure(state, kAscii, FontStyle::Bold); }
void BM_MeasureCjk(benchmark::State& state) { Measure(state, kCjk, FontStyle::Normal); }
void BM_MeasureMixed(benchmark::State& state) { Measure(state, kMixed, FontStyle::Normal); }

void BM_MeasureWholeAscii(benchmark::State& state) {
    const auto font = Font::Default();
    for (auto _ : state) benchmark::DoNotOptimize(font->MeasureWholeWidth(kAscii, 24, FontStyle::Normal));
}

void BM_LayoutWrappedAscii(benchmark::State& state) {
    const auto font = Font::Default();
    for (auto _ : state)
        benchmark::DoNotOptimize(TextLayout::Build(*font, kAscii, 24, FontStyle::Normal, 1.0f, 200.0f));
}

BENCHMARK(BM_MeasureAscii);
BENCHMARK(BM_MeasureAsciiBold);
BENCHMARK(BM_MeasureCjk);
BENCHMARK(BM_MeasureMixed);
BENCHMARK(BM_MeasureWholeAscii);
BENCHMARK(BM_LayoutWrappedAscii);

}  // namespace
}  // namespace Engine
