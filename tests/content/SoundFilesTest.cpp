// The game's sounds as WAV files: what zuzid-art writes reads back, a file in assets/sounds/ takes
// the place of the made sound, a damaged one is reported and made instead, and the committed files
// are what zuzid-art writes today.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/AssetPaths.h"
#include "content/SoundClips.h"
#include "content/WavFile.h"
#include "platform/audio/AudioClip.h"
#include "tests/support/common/TempDir.h"

namespace {

// Makes the clip from its description, without reading a file, and repacks it in the form
// WavFile::Encode takes.
WavSound SoundOf(const SoundClips::Desc& desc) {
    const auto clip = SoundClips::Make(desc);
    return {clip->frequency(), clip->channels(), clip->SamplesInUnits()};
}

std::string Text(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

TEST(SoundFilesTest, AWrittenSoundReadsBackWithinOneStep) {
    // Six values on two channels make three frames; 2.0 is out of range on purpose and must come
    // back as 1.0.
    const WavSound made{22050, 2, {0.0f, 1.0f, -1.0f, 0.25f, 2.0f, -0.5f}};
    std::string whyNot;
    const auto read = WavFile::Decode(WavFile::Encode(made), whyNot);
    ASSERT_TRUE(read) << whyNot;
    EXPECT_EQ(read->frequency, 22050);
    EXPECT_EQ(read->channels, 2);
    const std::vector<float> clipped{0.0f, 1.0f, -1.0f, 0.25f, 1.0f, -0.5f};
    ASSERT_EQ(read->samples.size(), clipped.size());
    // One 16-bit step is the allowed error: 0.25 * 32767 is 8191.75, which no whole number holds
    // exactly.
    for (std::size_t i = 0; i < clipped.size(); ++i) EXPECT_NEAR(read->samples[i], clipped[i], 1.0f / 32767.0f) << i;
}

TEST(SoundFilesTest, AFileThatIsNotASoundItCanTakeIsRefusedWithItsReason) {
    const std::vector<std::uint8_t> good = WavFile::Encode({8000, 1, {0.5f, -0.5f}});
    // Overwrites bytes of a copy, so each case starts from the good file; the copy does not grow,
    // so the bytes must fit inside it.
    const auto with = [&](std::size_t at, std::vector<std::uint8_t> bytes) {
        std::vector<std::uint8_t> b = good;
        std::copy(bytes.begin(), bytes.end(), b.begin() + static_cast<std::ptrdiff_t>(at));
        return b;
    };
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        const char* reason;
    };
    // The offsets follow the plain 44-byte WAV header: 8 is the form type, 20 the format tag, 22
    // the channel count, 34 the bits per sample and 40 the data size, low byte first. The size ff
    // ff ff 7f claims 2147483647 bytes where 4 follow. A cut at 30 falls inside the format chunk,
    // which ends at 36; a cut at 36 keeps that chunk whole and drops only the data.
    const std::vector<Case> cases{
        {"empty", {}, "not a WAV file"},
        {"another kind", with(8, {'A', 'V', 'I', ' '}), "not a WAV file"},
        {"8-bit", with(34, {8, 0}), "not 16-bit PCM"},
        {"compressed", with(20, {2, 0}), "not 16-bit PCM"},
        {"no channels", with(22, {0, 0}), "unusable channels or sample rate"},
        {"nine channels", with(22, {9, 0}), "unusable channels or sample rate"},
        {"samples longer than the file", with(40, {0xff, 0xff, 0xff, 0x7f}), "a chunk runs past the end of the file"},
        {"cut in the header", {good.begin(), good.begin() + 30}, "a chunk runs past the end of the file"},
        {"no samples", {good.begin(), good.begin() + 36}, "no samples"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string whyNot;
        EXPECT_FALSE(WavFile::Decode(c.bytes, whyNot));
        EXPECT_EQ(whyNot, c.reason);
    }
}

TEST(SoundFilesTest, AFileInTheFolderIsPlayedAndADamagedOneIsMadeInsteadWithALine) {
    // The first three sounds take one way each: a good file, a damaged file and no file, so the
    // list needs at least three entries.
    const auto all = SoundClips::All();
    TestSupport::TempDir dir;
    const WavSound replaced{11025, 1, std::vector<float>(11025, 0.1f)};  // one second
    ASSERT_TRUE(WavFile::Write(dir / SoundClips::FileName(all[0]), replaced));
    TestSupport::WriteFile(dir / SoundClips::FileName(all[1]), "RIFF....");
    std::vector<std::string> problems;
    const auto clips = SoundClips::Load(dir.path(), problems);
    ASSERT_EQ(clips.size(), all.size());
    EXPECT_EQ(clips[0]->frequency(), 11025);
    EXPECT_FLOAT_EQ(clips[0]->length(), 1.0f);
    // Comparing with a second Make works only while making the same description twice gives the
    // same samples.
    EXPECT_EQ(clips[1]->samples(), SoundClips::Make(all[1])->samples());
    EXPECT_EQ(clips[2]->samples(), SoundClips::Make(all[2])->samples()) << "a missing file is made quietly";
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find(SoundClips::FileName(all[1])), std::string::npos) << problems[0];
}

TEST(SoundFilesTest, TheCommittedSoundsAreWhatZuzidArtWritesNow) {
    for (const SoundClips::Desc& desc : SoundClips::All()) {
        SCOPED_TRACE(desc.path);
        const std::string committed =
            TestSupport::ReadFile(AssetsDirectory() / SoundClips::Folder / SoundClips::FileName(desc));
        // Compared inside EXPECT_TRUE, so that a difference prints the short hint and not the
        // bytes of both files.
        EXPECT_TRUE(committed == Text(WavFile::Encode(SoundOf(desc)))) << "differs; run zuzid-art again";
    }
}

}  // namespace
