/*
 * Checks sound playback as a record of what would be heard: clip clocks, one-shot voices, warnings
 * and the audio log. A test plays through an AudioSource or at a point in space, steps the world,
 * and reads the result from the source and from the world's AudioSystem. The system holds the
 * playing sources and the one-shot voices, and logs each start, pause and stop. Clocks advance
 * during a world step, so lengths and pauses are checked by counting steps.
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

// The door clip's 0.35 s is no multiple of this step, so its end falls clearly inside the fourth
// step and rounding cannot shift it.
constexpr float kDt = 0.1f;

// A world with a door clip registered by path and a source on a door.
struct AudioFixture : ::testing::Test {
    // Declared first because the log, object, source and audio system below all come from it.
    World world;
    TestSupport::LogCapture log{world.log()};
    std::vector<std::string> warnings() const { return log.TextsAt(LogLevel::Warning); }
    std::shared_ptr<AudioClip> door = std::make_shared<AudioClip>("UseDoor", 0.35f);
    GameObject& object = world.CreateObject("Door");
    AudioSource& source = object.AddComponent<AudioSource>(door);
    AudioSystem& audio = world.Local<AudioSystem>();

    AudioFixture() {
        // Registering the clip makes the log name it by this path instead of its own name,
        // "UseDoor".
        world.resources().Add("Sounds/UseDoor", door);
        object.transform().SetPosition({1, 2, 3});
    }
    // Needs at least one log entry, since back() on an empty list is undefined.
    const AudioLogEntry& last() const { return audio.log().entries().back(); }
};

TEST_F(AudioFixture, PlayIsLoggedWithWhatWhereAndWhen) {
    world.Step(kDt);
    world.Step(kDt);
    source.SetVolume(0.5f);
    source.Play();
    ASSERT_EQ(audio.log().entries().size(), 1u);
    const AudioLogEntry& e = last();
    EXPECT_EQ(e.event, AudioEvent::Play);
    EXPECT_EQ(e.clip, "Sounds/UseDoor");
    EXPECT_EQ(e.source, "Door");
    EXPECT_EQ(e.position, Vector3(1, 2, 3));
    EXPECT_TRUE(e.spatial);
    EXPECT_EQ(e.group, "");
    EXPECT_FLOAT_EQ(e.volume, 0.5f);
    EXPECT_FLOAT_EQ(e.audible, 0.5f);
    // Two steps of 0.1 s ran before Play, hence frame 2 and time 0.2.
    EXPECT_EQ(e.frame, 2);
    EXPECT_FLOAT_EQ(e.time, 0.2f);
}

// Plays its object's source in its first update.
class PlaysOnce : public Component {
public:
    using Component::Component;
    // Starts the sound from inside a step, where a call from the test body would fall between two
    // steps.
    void Update() override {
        if (!done_) GetComponent<AudioSource>()->Play();
        done_ = true;
    }

private:
    bool done_ = false;
};

TEST_F(AudioFixture, ClipRunsFromTheNextFrameAndEndsAtItsLength) {
    object.AddComponent<PlaysOnce>();
    world.Step(kDt);
    EXPECT_TRUE(source.isPlaying());
    EXPECT_FLOAT_EQ(source.time(), 0.0f);  // started in this frame
    world.Step(kDt);
    world.Step(kDt);
    // Third step after the starting one, so the clock shows 0.3. One more would make 0.4, past the
    // length of 0.35, and the source stops.
    world.Step(kDt);
    EXPECT_NEAR(source.time(), 0.3f, 1e-5f);
    world.Step(kDt);
    EXPECT_FALSE(source.isPlaying());
    EXPECT_EQ(audio.playingSources(), std::vector<AudioSource*>{});
}

TEST_F(AudioFixture, LoopPitchAndPauseShapeTheClock) {
    source.SetLoop(true);
    source.SetPitch(2.0f);
    world.time().timeScale = 0.0f;  // sound keeps its own pace
    world.Step(kDt);
    source.Play();
    // Pitch 2 moves the clip 0.2 s a step, even with the world's time scale at zero.
    world.Step(kDt);
    world.Step(kDt);
    EXPECT_NEAR(source.time(), 0.05f, 1e-5f);  // 0.4 s of clip wrapped at 0.35
    source.Pause();
    world.Step(kDt);
    EXPECT_FALSE(source.isPlaying());
    EXPECT_NEAR(source.time(), 0.05f, 1e-5f);
    source.UnPause();
    // The pause held the clock at 0.05, and one step at pitch 2 brings it to 0.25.
    world.Step(kDt);
    EXPECT_NEAR(source.time(), 0.25f, 1e-5f);
    source.Stop();
    EXPECT_FLOAT_EQ(source.time(), 0.0f);
    std::vector<AudioEvent> events;
    for (const auto& e : audio.log().entries()) events.push_back(e.event);
    EXPECT_EQ(events, (std::vector<AudioEvent>{AudioEvent::Play, AudioEvent::Pause, AudioEvent::UnPause,
                                               AudioEvent::Stop}));
}

TEST_F(AudioFixture, OneShotsLayOverTheClipAndFollowTheSource) {
    auto step = std::make_shared<AudioClip>("Step", 0.25f);
    source.SetVolume(0.5f);
    // The scale multiplies the source's volume: 0.5 * 0.2 gives 0.1. The next call has no scale
    // and keeps 0.5.
    source.PlayOneShot(step, 0.2f);
    source.PlayOneShot(step);
    EXPECT_FALSE(source.isPlaying());  // one-shots are not the source's clip
    ASSERT_EQ(audio.voices().size(), 2u);
    EXPECT_FLOAT_EQ(audio.voices()[0].volume, 0.1f);
    EXPECT_FLOAT_EQ(last().volume, 0.5f);
    EXPECT_EQ(last().event, AudioEvent::PlayOneShot);
    EXPECT_EQ(last().clip, "Step");  // not registered: known by name

    object.transform().SetPosition({5, 0, 0});
    world.Step(kDt);
    EXPECT_EQ(audio.voices()[0].position, Vector3(5, 0, 0));
    source.Pause();  // the clip is not playing, so nothing pauses: the one-shots go on
    world.Step(kDt);
    EXPECT_EQ(audio.voices().size(), 2u);
    // Third step since the one-shots began: 0.3 s is past their 0.25 s, so both voices end.
    world.Step(kDt);
    EXPECT_TRUE(audio.voices().empty());

    // Nine seconds, so the clip cannot end by itself while the pause is tested.
    source.SetClip(std::make_shared<AudioClip>("Hum", 9.0f));
    source.Play();
    source.PlayOneShot(step);
    source.Pause();  // now the one-shot waits with the clip
    world.Step(kDt);
    world.Step(kDt);
    world.Step(kDt);
    ASSERT_EQ(audio.voices().size(), 1u);
    EXPECT_FLOAT_EQ(audio.voices()[0].time, 0.0f);

    source.PlayOneShot(step);
    // Stop removes the waiting voice as well as the one just added.
    source.Stop();
    EXPECT_TRUE(audio.voices().empty());
}

TEST_F(AudioFixture, ClipAtAPointSoundsThereAndEnds) {
    // PlayClipAtPoint is static and takes no world, so the scope supplies it.
    World::Scope scope(world);
    AudioSource::PlayClipAtPoint(door, {7, 0, -2}, 0.8f);
    EXPECT_EQ(last().event, AudioEvent::PlayAtPoint);
    EXPECT_EQ(last().source, "");
    EXPECT_EQ(last().position, Vector3(7, 0, -2));
    EXPECT_FLOAT_EQ(last().volume, 0.8f);
    ASSERT_EQ(audio.voices().size(), 1u);
    // A voice at a point has no source to follow, and it ends by its own clock within the five
    // steps.
    EXPECT_FALSE(audio.voices()[0].source);
    for (int i = 0; i < 5; ++i) world.Step(kDt);
    EXPECT_TRUE(audio.voices().empty());

    AudioSource::PlayClipAtPoint(nullptr, {0, 0, 0});
    source.PlayOneShot(nullptr);
    // Still the single entry from the first call: missing clips give warnings and no log entry.
    EXPECT_EQ(audio.log().entries().size(), 1u);
    EXPECT_EQ(warnings(), (std::vector<std::string>{"clip played at a point is missing",
                                                  "audio source on 'Door': one-shot without a clip"}));
}

TEST_F(AudioFixture, UnknownClipPathGivesNullAndALogLine) {
    EXPECT_EQ(world.resources().Load<AudioClip>("Sounds/UseDoor"), door);
    EXPECT_EQ(world.resources().Load<AudioClip>("Sounds/Nothing"), nullptr);
    EXPECT_EQ(warnings(), (std::vector<std::string>{"no resource at 'Sounds/Nothing'"}));
}

TEST_F(AudioFixture, SourceThatIsOffPlaysNothing) {
    source.SetEnabled(false);
    source.Play();
    source.PlayOneShot(door);
    EXPECT_FALSE(source.isPlaying());
    EXPECT_TRUE(audio.log().entries().empty());
    // Both refused calls warn separately, and nothing from them enters the audio log.
    EXPECT_EQ(warnings(),
              (std::vector<std::string>{"audio source on 'Door' is off: 'Sounds/UseDoor' not played",
                                        "audio source on 'Door' is off: 'Sounds/UseDoor' not played"}));
    source.SetEnabled(true);
    source.Play();
    // Switching the object off stops a clip that is playing and records the Stop.
    object.SetActive(false);
    EXPECT_FALSE(source.isPlaying());
    EXPECT_EQ(last().event, AudioEvent::Stop);
}

TEST_F(AudioFixture, PlayOnAwakeStartsWhenSwitchedOn) {
    GameObject& zone = world.CreateObject("GhostZone");
    // Switched off before the source is added, so that play-on-awake and loop are set by the time
    // it is first switched on.
    zone.SetActive(false);
    AudioSource& hum = zone.AddComponent<AudioSource>(door);
    hum.SetPlayOnAwake(true);
    hum.SetLoop(true);
    EXPECT_FALSE(hum.isPlaying());
    zone.SetActive(true);
    EXPECT_TRUE(hum.isPlaying());
    EXPECT_EQ(audio.playingSources(), (std::vector<AudioSource*>{&hum}));
}

TEST_F(AudioFixture, DestroyedSourcesLeaveNothingBehind) {
    auto step = std::make_shared<AudioClip>("Step", 5.0f);
    // The looping clip and the 5 s one-shot would both outlast this test, so their absence below
    // comes from the destruction.
    source.SetLoop(true);
    source.Play();
    source.PlayOneShot(step);
    world.Step(kDt);
    // Destroys the source with its object, so neither reference may be used from here on. The step
    // below checks that the system keeps no pointer to them.
    world.DestroyImmediate(object);
    EXPECT_TRUE(audio.voices().empty());
    EXPECT_TRUE(audio.playingSources().empty());
    world.Step(kDt);
    EXPECT_EQ(last().event, AudioEvent::Stop);
}

TEST_F(AudioFixture, ListenerIsTheFirstLiveOne) {
    EXPECT_EQ(audio.listener(), nullptr);
    AudioListener& remote = world.CreateObject("remote").AddComponent<AudioListener>();
    AudioListener& mine = world.CreateObject("mine").AddComponent<AudioListener>();
    // The earlier listener is switched off, so the search passes over it to the next one.
    remote.SetEnabled(false);
    EXPECT_EQ(audio.listener(), &mine);
}

TEST_F(AudioFixture, LogKeepsTheLatestEntries) {
    audio.log().SetCapacity(3);
    // The volumes run from 0 to 0.4. With room for three, 0 and 0.1 are dropped and 0.2 becomes
    // the oldest, while recorded() still counts all five.
    for (int i = 0; i < 5; ++i) source.PlayOneShot(door, 0.1f * static_cast<float>(i));
    EXPECT_EQ(audio.log().entries().size(), 3u);
    EXPECT_EQ(audio.log().recorded(), 5u);
    EXPECT_FLOAT_EQ(audio.log().entries().front().volume, 0.2f);
    EXPECT_EQ(audio.log().Of("Sounds/UseDoor").size(), 3u);
    EXPECT_TRUE(audio.log().Of("Step").empty());
    audio.log().Clear();
    EXPECT_TRUE(audio.log().entries().empty());
}

}  // namespace
}  // namespace Engine
