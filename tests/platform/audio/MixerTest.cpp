/*
 * Drives volume, mute and grouping of an audio mixer through a real world and its audio system.
 * The fixture builds one small group tree, and the tests look groups up by path, refuse bad ones,
 * drop handles, and play sources routed into the tree. Two results are compared after a play: the
 * live audible volume of the source and the last entry of the audio log. Mixer warnings are read
 * back through a log capture on the same world.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/World.h"
#include "tests/support/common/LogCapture.h"

namespace Engine {
namespace {

// "Master" > "Sfx" > "GhostSound", and "Master" > "Music".
struct MixerFixture : ::testing::Test {
    // Members are built in declaration order: the world must come before the capture and the audio
    // system taken from it, and "Sfx" before "GhostSound", whose parent path names it.
    World world;
    TestSupport::LogCapture log{world.log()};
    std::vector<std::string> warnings() const { return log.TextsAt(LogLevel::Warning); }
    std::shared_ptr<AudioMixer> mixer = AudioMixer::Create("InGameMixer");
    std::shared_ptr<AudioMixerGroup> sfx = mixer->AddGroup("Sfx");
    std::shared_ptr<AudioMixerGroup> ghost = mixer->AddGroup("GhostSound", "Master/Sfx");
    std::shared_ptr<AudioMixerGroup> music = mixer->AddGroup("Music");
    std::shared_ptr<AudioClip> hum = std::make_shared<AudioClip>("Hum", 2.0f);
    AudioSystem& audio = world.Local<AudioSystem>();

    MixerFixture() {
    }
};

TEST_F(MixerFixture, GroupsAreFoundByPartOfTheirPath) {
    EXPECT_EQ(ghost->path(), "Master/Sfx/GhostSound");
    EXPECT_EQ(mixer->FindMatchingGroups("GhostSound"),
              (std::vector<std::shared_ptr<AudioMixerGroup>>{ghost}));
    // Four matches: "Master" itself, "Sfx", "GhostSound" and "Music", since "Master" is part of
    // the path of the other three.
    EXPECT_EQ(mixer->FindMatchingGroups("Master").size(), 4u);
    EXPECT_EQ(mixer->FindMatchingGroups("Sfx"), (std::vector<std::shared_ptr<AudioMixerGroup>>{sfx, ghost}));
    EXPECT_TRUE(mixer->FindMatchingGroups("Voices").empty());
}

TEST_F(MixerFixture, BadGroupsAreRefusedWithALogLine) {
    // The mixer is made without a world, so this one has to be current for the refusals to reach
    // the log that warnings() reads.
    World::Scope scope(world);
    EXPECT_EQ(mixer->AddGroup("Steps", "Master/Nowhere"), nullptr);
    EXPECT_EQ(mixer->AddGroup("Sfx"), nullptr);
    EXPECT_EQ(mixer->AddGroup("a/b"), nullptr);
    EXPECT_EQ(warnings(), (std::vector<std::string>{
                            "mixer 'InGameMixer' has no group 'Master/Nowhere'",
                            "mixer 'InGameMixer' cannot add a group 'Sfx' below 'Master'",
                            "mixer 'InGameMixer' cannot add a group 'a/b' below 'Master'",
                        }));
}

TEST_F(MixerFixture, AGroupHandleKeepsItsMixer) {
    std::weak_ptr<AudioMixer> watch = mixer;
    // The three group handles still hold the mixer here, so walking from a group to its parent
    // must keep working. Only when the last of them is reset does the mixer go.
    mixer.reset();
    EXPECT_FALSE(watch.expired());
    EXPECT_EQ(ghost->parent()->name(), "Sfx");
    sfx.reset();
    ghost.reset();
    music.reset();
    EXPECT_TRUE(watch.expired());
}

TEST_F(MixerFixture, VolumesMultiplyDownTheChainAndThroughTheMaster) {
    AudioSource& source = world.CreateObject("Ghost").AddComponent<AudioSource>(hum);
    source.SetOutputAudioMixerGroup(ghost);
    source.SetVolume(0.8f);
    struct Case {
        float master, sfx, ghost;
        bool muteSfx;
        float audible;
    };
    // The expected value is the source's 0.8 times the three factors: the third row gives 0.5 *
    // 0.5 * 0.5 * 0.8 = 0.1. In the last row the -1 ends in silence, not in -0.8.
    const Case cases[] = {
        {1.0f, 1.0f, 1.0f, false, 0.8f}, {1.0f, 0.5f, 1.0f, false, 0.4f}, {0.5f, 0.5f, 0.5f, false, 0.1f},
        {1.0f, 1.0f, 1.0f, true, 0.0f},  {0.0f, 1.0f, 1.0f, false, 0.0f}, {2.0f, -1.0f, 1.0f, false, 0.0f},
    };
    World::Scope scope(world);
    for (const Case& c : cases) {
        AudioListener::SetVolume(c.master);
        sfx->SetVolume(c.sfx);
        sfx->SetMute(c.muteSfx);
        ghost->SetVolume(c.ghost);
        EXPECT_FLOAT_EQ(source.audibleVolume(), c.audible) << c.master << " " << c.sfx << " " << c.ghost;
        source.Play();
        EXPECT_EQ(audio.log().entries().back().group, "Master/Sfx/GhostSound");
        // The log keeps the source's own volume apart from the audible one, so 0.8 stays the same
        // in every row while the chain changes.
        EXPECT_FLOAT_EQ(audio.log().entries().back().volume, 0.8f);
        EXPECT_FLOAT_EQ(audio.log().entries().back().audible, c.audible);
    }
    EXPECT_FLOAT_EQ(AudioListener::volume(), 1.0f);  // 2 was held at 1
}

TEST_F(MixerFixture, MutedSourceIsLoggedSilent) {
    AudioSource& source = world.CreateObject("Radio").AddComponent<AudioSource>(hum);
    source.SetOutputAudioMixerGroup(music);
    source.SetMute(true);
    source.Play();
    // Muting silences the source but does not stop it: it still counts as playing, and the play is
    // still logged, with an audible volume of 0.
    EXPECT_TRUE(source.isPlaying());
    EXPECT_FLOAT_EQ(audio.log().entries().back().audible, 0.0f);
    EXPECT_FLOAT_EQ(source.audibleVolume(), 0.0f);
}

}  // namespace
}  // namespace Engine
