/*
 * Drives a SoundPlayer with a small world and checks how many sounds it counts as sounding. Each
 * frame steps the world first and then lets the player look at it, so a Play or Stop made between
 * two frames shows after the next Frame. Objects are created and sources controlled inside a
 * World::Scope, which makes the test's world the current one.
 */
#include "frontend/SoundPlayer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/World.h"

namespace {

// OpenAL's null device plays into nothing, so the test needs no sound card.
class SoundPlayerTest : public testing::Test {
protected:
    void SetUp() override {
        // This has to be set before the SoundPlayer is made, because OpenAL Soft picks its driver
        // from it.
        setenv("ALSOFT_DRIVERS", "null", 1);
        player_ = std::make_unique<Frontend::SoundPlayer>();
        if (player_->silent()) GTEST_SKIP() << "OpenAL has no null device here";
        Engine::World::Scope scope(world_);
        world_.CreateObject("Ears").AddComponent<Engine::AudioListener>();
    }

    void Frame() {
        world_.Step(1.0f / 60.0f);
        player_->Update(world_);
    }

    // Members are destroyed in reverse order, so the player goes before the world whose sources it
    // follows.
    Engine::World world_;
    std::unique_ptr<Frontend::SoundPlayer> player_;
};

TEST_F(SoundPlayerTest, WhatTheModelPlaysSoundsAndStopsWithIt) {
    auto tone = std::make_shared<Engine::AudioClip>("Hum", 2.0f);  // a length only: a generated tone
    // 1600 values in two channels are 800 per channel, which at 8000 Hz last 0.1 s.
    auto samples = std::make_shared<Engine::AudioClip>("Click", 8000, 2, std::vector<float>(1600, 0.25f));
    Engine::AudioSource* source = nullptr;
    {
        Engine::World::Scope scope(world_);
        Engine::GameObject& radio = world_.CreateObject("Radio");
        radio.transform().SetPosition({3.0f, 1.0f, 4.0f});
        source = &radio.AddComponent<Engine::AudioSource>(tone);
        // Looped, the tone does not run out by itself, so only the Stop below can end it.
        source->SetLoop(true);
        source->Play();
    }
    Frame();
    EXPECT_EQ(player_->sounding(), 1);
    {
        Engine::World::Scope scope(world_);
        Engine::AudioSource::PlayClipAtPoint(samples, {0.0f, 0.0f, 10.0f});
    }
    Frame();
    EXPECT_EQ(player_->sounding(), 2);
    {
        Engine::World::Scope scope(world_);
        source->Stop();
    }
    for (int i = 0; i < 30; ++i) Frame();  // the click is 0.1 s long
    EXPECT_EQ(player_->sounding(), 0);
}

}  // namespace
