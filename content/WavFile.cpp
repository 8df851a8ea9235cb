/*
 * Converts sounds between float samples and the bytes of a WAV file. Write encodes and stores;
 * Read loads the whole file and passes it to Decode, which walks the chunks until it reaches the
 * samples. The format chunk must come before them, because the channel count decides how many
 * samples are taken. Chunks with other tags are skipped, and a refusal returns nothing and sets
 * the reason.
 */
#include "content/WavFile.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

namespace {

constexpr int kBits = 16;
constexpr std::uint32_t kMaxFrequency = 192000;

void Put(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
    // Lowest byte first, as WAV stores its numbers: 44100 in four bytes is 44 AC 00 00.
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

void PutTag(std::vector<std::uint8_t>& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }

// Does no bounds check: the caller must know that at + bytes lies within the data.
std::uint32_t Get(const std::vector<std::uint8_t>& in, std::size_t at, int bytes) {
    std::uint32_t value = 0;
    for (int i = 0; i < bytes; ++i) value |= static_cast<std::uint32_t>(in[at + static_cast<std::size_t>(i)]) << (8 * i);
    return value;
}

bool TagAt(const std::vector<std::uint8_t>& in, std::size_t at, const char* tag) {
    return at + 4 <= in.size() && std::equal(tag, tag + 4, in.begin() + static_cast<std::ptrdiff_t>(at));
}

}  // namespace

std::vector<std::uint8_t> WavFile::Encode(const WavSound& sound) {
    const auto dataBytes = static_cast<std::uint32_t>(sound.samples.size() * 2);
    const auto blockAlign = static_cast<std::uint32_t>(sound.channels * kBits / 8);
    std::vector<std::uint8_t> out;
    out.reserve(44 + dataBytes);
    PutTag(out, "RIFF");
    // Counts what follows this field: the 44 header bytes less the first 8, plus the samples. 100
    // mono samples give 200 data bytes and 236 here.
    Put(out, 36 + dataBytes, 4);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    Put(out, 16, 4);
    Put(out, 1, 2);  // PCM
    Put(out, static_cast<std::uint32_t>(sound.channels), 2);
    Put(out, static_cast<std::uint32_t>(sound.frequency), 4);
    Put(out, static_cast<std::uint32_t>(sound.frequency) * blockAlign, 4);
    Put(out, blockAlign, 2);
    Put(out, kBits, 2);
    PutTag(out, "data");
    Put(out, dataBytes, 4);
    for (float s : sound.samples) {
        // Clamping comes first, since a larger value would not fit 16 bits; 1 becomes 32767 and -1
        // becomes -32767.
        const auto value = static_cast<std::int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f));
        Put(out, static_cast<std::uint16_t>(value), 2);
    }
    return out;
}

std::optional<WavSound> WavFile::Decode(const std::vector<std::uint8_t>& in, std::string& whyNot) {
    if (!TagAt(in, 0, "RIFF") || !TagAt(in, 8, "WAVE")) {
        whyNot = "not a WAV file";
        return std::nullopt;
    }
    WavSound sound;
    bool haveFormat = false;
    // Chunks after the header: a tag and a size each; an odd size is followed by a pad byte.
    for (std::size_t at = 12; at + 8 <= in.size();) {
        const std::uint32_t size = Get(in, at + 4, 4);
        const std::size_t body = at + 8;
        // Compared by subtraction, so a huge size cannot overflow a sum; the loop condition
        // ensures that body is not past the end.
        if (size > in.size() - body) {
            whyNot = "a chunk runs past the end of the file";
            return std::nullopt;
        }
        if (TagAt(in, at, "fmt ")) {
            // The size test comes first, so the reads up to body + 15 stay inside the chunk.
            if (size < 16 || Get(in, body, 2) != 1 || Get(in, body + 14, 2) != kBits) {
                whyNot = "not 16-bit PCM";
                return std::nullopt;
            }
            const std::uint32_t channels = Get(in, body + 2, 2);
            const std::uint32_t frequency = Get(in, body + 4, 4);
            if (channels < 1 || channels > 2 || frequency < 1 || frequency > kMaxFrequency) {
                whyNot = "unusable channels or sample rate";
                return std::nullopt;
            }
            sound.channels = static_cast<int>(channels);
            sound.frequency = static_cast<int>(frequency);
            haveFormat = true;
        } else if (TagAt(in, at, "data")) {
            if (!haveFormat) {
                whyNot = "the samples come before their format";
                return std::nullopt;
            }
            // Rounds down to whole frames: 7 bytes of stereo hold 3 samples, of which 2 are kept.
            const std::size_t count = size / 2 / static_cast<std::size_t>(sound.channels) *
                                      static_cast<std::size_t>(sound.channels);
            sound.samples.reserve(count);
            for (std::size_t i = 0; i < count; ++i)
                sound.samples.push_back(static_cast<float>(static_cast<std::int16_t>(Get(in, body + 2 * i, 2))) /
                                        32767.0f);
            return sound;
        }
        // A 17-byte chunk at 12 has its body at 20, so the next one starts at 20 + 17 + 1 = 38.
        at = body + size + (size & 1u);
    }
    whyNot = haveFormat ? "no samples" : "no format";
    return std::nullopt;
}

bool WavFile::Write(const std::filesystem::path& file, const WavSound& sound) {
    const std::vector<std::uint8_t> bytes = Encode(sound);
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

std::optional<WavSound> WavFile::Read(const std::filesystem::path& file, std::string& whyNot) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        whyNot = "cannot be opened";
        return std::nullopt;
    }
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    return Decode(bytes, whyNot);
}
