// The main menu on client worlds beside the loopback service: the nickname edited, limited, saved
// and seen by the other players; the match button, the modal matching overlay with its dots, the
// cancel button at 20 s; the volume sliders; every caption of each of the eleven languages fitting
// its place; English in place of a language file that cannot be read.
#include "ui/MainUIController.h"

#include <gtest/gtest.h>

#include <set>

#include "content/MainScene.h"
#include "network/LobbyManager.h"
#include "platform/audio/AudioMixer.h"
#include "platform/core/Resources.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiQuery.h"
#include "profile/LabelLocal.h"
#include "profile/LanguageSetting.h"
#include "profile/ZLUserDataController.h"
#include "tests/support/ClientWorlds.h"
#include "tests/ui/CaptionFit.h"
#include "ui/VolumeSlider.h"

namespace {

using Kind = Server::LoopbackService::Kind;

// Runs the main menu in two client worlds that share one loopback service. The constructor
// registers the scenes in each world, a test opens "Main" in the worlds it needs, and widgets are
// then pressed by path and given frames to react. Results are read from the widgets, the stored
// profile, the network client or the log. Static profile and language calls need a World::Scope
// around them, which selects the client they act on.
class MainMenuTest : public ::testing::Test {
protected:
    MainMenuTest() : worlds({.clients = 2}) {
        for (int i = 0; i < worlds.size(); ++i) {
            Engine::World& w = worlds.world(i);
            Engine::World::Scope scope(w);
            // Set before any scene opens, so that tests expecting literal English captions such as
            // "Match" do not depend on the machine's language.
            w.app().systemLanguage = "English";
            RegisterMainScene(w);
            // An empty scene is enough here: entering a room switches to "Room", and only the
            // active scene's name is checked.
            w.RegisterScene("Room", [](Engine::World&) {});
        }
    }
    void Open(int i) {
        Engine::World::Scope scope(worlds.world(i));
        ASSERT_TRUE(worlds.world(i).LoadScene("Main"));
        worlds.Step();
    }
    Engine::UiQuery Ui(int i) { return Engine::UiQuery(worlds.world(i)); }
    bool Shown(int i, const char* path) { return Ui(i).IsShown(path); }
    // Adding 0.5 rounds to the nearest frame, so a product just under a whole number does not lose
    // one: 19.9 s gives 1194 frames and 0.2 s gives 12.
    void RunSeconds(float seconds) { worlds.Step(static_cast<int>(seconds * 60.0f + 0.5f)); }
    // A name typed into the settings panel's field, then the panel closed.
    void SaveName(int i, const std::string& name) {
        Engine::UiQuery ui = Ui(i);
        ASSERT_TRUE(ui.Press("MainCanvas/Menu/SettingsButton"));
        worlds.Step();
        // Emptied first, so that the field's content after typing comes from the given name alone.
        ui.Get<Engine::InputField>("MainCanvas/SettingsPanel/NickInput")->SetText("");
        ASSERT_TRUE(ui.Type("MainCanvas/SettingsPanel/NickInput", name));
        // Closing the panel is what stores the name; nothing else is pressed to confirm it. A
        // failed ASSERT in this helper returns only from the helper, and the calling test goes on.
        ASSERT_TRUE(ui.Press("MainCanvas/SettingsPanel/CloseButton"));
        worlds.Step();
    }
    std::string StoredName(int i) {
        Engine::World::Scope scope(worlds.world(i));
        return ZLUserDataController::GetNickName();
    }

    TestSupport::ClientWorlds worlds;
};

TEST_F(MainMenuTest, TheMenuShowsTheStoredNickname) {
    {
        Engine::World::Scope scope(worlds.world(0));
        ZLUserDataController::SetNickName("Ada");
    }
    Open(0);
    EXPECT_EQ(Ui(0).TextOf("MainCanvas/Menu/NickName"), "Ada");
    EXPECT_EQ(Ui(0).TextOf("MainCanvas/Menu/MatchButton/Label"), "Match");
    EXPECT_FALSE(Shown(0, "MainCanvas/MatchNode"));
    EXPECT_FALSE(Shown(0, "MainCanvas/SettingsPanel"));
}

TEST_F(MainMenuTest, ASavedNicknameIsStoredShownAndLimited) {
    Open(0);
    SaveName(0, "Night Owl");
    EXPECT_EQ(StoredName(0), "Night Owl");
    EXPECT_EQ(Ui(0).TextOf("MainCanvas/Menu/NickName"), "Night Owl");

    SaveName(0, "ABCDEFGHIJKLMNOPQRSTU");  // 21 characters
    // The limit is 16 characters, so A to P are kept and the last five are dropped.
    EXPECT_EQ(StoredName(0), "ABCDEFGHIJKLMNOP");

    SaveName(0, "ÄÖÜßéèñçøåæœ€漢字鬼");  // 17 code points, more bytes
    // The limit counts code points, not bytes: this name takes 36 bytes in UTF-8 and is still
    // stored whole.
    EXPECT_EQ(StoredName(0), "ÄÖÜßéèñçøåæœ€漢字鬼");
}

TEST_F(MainMenuTest, AnEmptyFieldKeepsTheStoredNickname) {
    {
        Engine::World::Scope scope(worlds.world(0));
        ZLUserDataController::SetNickName("Ada");
    }
    Open(0);
    Engine::UiQuery ui = Ui(0);
    ASSERT_TRUE(ui.Press("MainCanvas/Menu/SettingsButton"));
    // The field is left blank when the panel closes, so this close must not overwrite "Ada" with
    // an empty name.
    ui.Get<Engine::InputField>("MainCanvas/SettingsPanel/NickInput")->SetText("");
    ASSERT_TRUE(ui.Press("MainCanvas/SettingsPanel/CloseButton"));
    worlds.Step();
    EXPECT_EQ(StoredName(0), "Ada");
    EXPECT_EQ(ui.TextOf("MainCanvas/Menu/NickName"), "Ada");
}

TEST_F(MainMenuTest, TheMatchingDotsStepEveryHalfSecond) {
    Open(0);
    // A cycle of three, read every 30 frames. The match button is not pressed, so the dots advance
    // even while the overlay is hidden.
    const std::vector<std::string> expected = {"..", "...", ".", ".."};
    for (const std::string& dots : expected) {
        RunSeconds(0.5f);
        EXPECT_EQ(Ui(0).TextOf("MainCanvas/MatchNode/MatchingPoint"), dots);
    }
}

TEST_F(MainMenuTest, TheOverlayIsModalAndOffersCancelAfterTwentySeconds) {
    // Held before the menu opens, so the welcome cannot slip through before the overlay's timer is
    // tested.
    worlds.loopback().HoldNext(worlds.linkId(0), Kind::kWelcome);  // matching never gets a room
    Open(0);
    Engine::UiQuery ui = Ui(0);
    ASSERT_TRUE(ui.Press("MainCanvas/Menu/MatchButton"));
    EXPECT_TRUE(Shown(0, "MainCanvas/MatchNode"));
    EXPECT_FALSE(Shown(0, "MainCanvas/MatchNode/CancelButton"));
    RunSeconds(19.9f);
    EXPECT_FALSE(Shown(0, "MainCanvas/MatchNode/CancelButton"));
    // The two waits bracket the limit: 1194 frames are just short of 20 s, and 12 more make 1206,
    // just past it.
    RunSeconds(0.2f);
    ASSERT_TRUE(Shown(0, "MainCanvas/MatchNode/CancelButton"));

    // The overlay covers the match button: a second press cannot reach it and hide the cancel.
    EXPECT_FALSE(ui.Press("MainCanvas/Menu/MatchButton"));
    {
        Engine::World::Scope scope(worlds.world(0));
        // Calls the handler directly, past the overlay that blocks the pointer, so the handler
        // itself must also leave a running match and its cancel button alone.
        MainUIController::Instance()->OnMatchBtnClick();
    }
    EXPECT_TRUE(Shown(0, "MainCanvas/MatchNode/CancelButton"));

    ASSERT_TRUE(ui.Press("MainCanvas/MatchNode/CancelButton"));
    EXPECT_FALSE(Shown(0, "MainCanvas/MatchNode"));
    // Checks each of 1800 frames, 30 s, rather than only the last, so that even a brief
    // reconnection after the cancel fails the test and reports its frame.
    for (int frame = 0; frame < 30 * 60; ++frame) {
        worlds.Step();
        ASSERT_EQ(worlds.client(0).state(), Net::ClientState::Disconnected) << frame;
    }
    // The service's side of the cancel: no connection may be left open there.
    EXPECT_EQ(worlds.service().PeerCount(), 0u);
}

TEST_F(MainMenuTest, ANicknameSavedInTheMenuIsSeenByTheOtherPlayer) {
    Open(0);
    Open(1);
    SaveName(0, "Ada");
    SaveName(1, "Bruno");
    ASSERT_TRUE(Ui(0).Press("MainCanvas/Menu/MatchButton"));
    // The first player is in a room before the second presses, so the second has a room to join
    // and the two do not race to create one.
    ASSERT_TRUE(worlds.RunUntil([&] { return worlds.client(0).InRoom(); }));
    ASSERT_TRUE(Ui(1).Press("MainCanvas/Menu/MatchButton"));
    ASSERT_TRUE(worlds.RunUntil([&] {
        // The size test comes before the index, since the list of others is empty until the second
        // player arrives. The name is part of the wait, so the check does not depend on it
        // arriving together with the player.
        return worlds.client(1).InRoom() && worlds.client(0).PlayerListOthers().size() == 1 &&
               worlds.client(0).PlayerListOthers()[0]->nickName() == "Bruno";
    }));
    EXPECT_EQ(worlds.client(1).PlayerListOthers()[0]->nickName(), "Ada");
    EXPECT_EQ(worlds.world(0).activeScene(), "Room");
    EXPECT_EQ(worlds.world(1).activeScene(), "Room");
}

TEST_F(MainMenuTest, TheVolumeSlidersSetTheirMixerGroups) {
    auto mixer = Engine::AudioMixer::Create("InGameMixer");
    auto ghost = mixer->AddGroup("GhostSound");
    // Added before the scene opens, so that the menu's sliders find this mixer and the test can
    // read the groups they change.
    worlds.world(0).resources().Add("Sounds/InGameMixer", mixer);
    Open(0);
    Engine::UiQuery ui = Ui(0);
    ASSERT_TRUE(ui.Press("MainCanvas/Menu/SettingsButton"));
    worlds.Step();
    // A press lands in the middle of the slider, which gives the 0.5 expected below. The effects
    // slider drives the "GhostSound" group, the other one the master group.
    ASSERT_TRUE(ui.Press("MainCanvas/SettingsPanel/MasterSlider"));
    ASSERT_TRUE(ui.Press("MainCanvas/SettingsPanel/EffectsSlider"));
    EXPECT_NEAR(mixer->master()->volume(), 0.5f, 0.01f);
    EXPECT_NEAR(ghost->volume(), 0.5f, 0.01f);
    EXPECT_NEAR(ui.Get<VolumeSlider>("MainCanvas/SettingsPanel/MasterSlider")->value(), 0.5f, 0.01f);
}

// Every caption of the menu, the settings panel and the overlay, in each language: the text's
// whole advances no wider than its place, at a size still readable.
TEST_F(MainMenuTest, EveryCaptionFitsInEveryLanguage) {
    Open(0);
    Engine::World& w = worlds.world(0);
    Engine::World::Scope scope(w);
    Engine::UiQuery ui(w);
    // The panel and the overlay start hidden. Both are switched on and given a frame before the
    // labels are collected, so that their captions are measured too.
    ui.Find("MainCanvas/SettingsPanel")->SetActive(true);
    ui.Find("MainCanvas/MatchNode")->SetActive(true);
    w.Step(1.0f / 60.0f);
    const std::vector<LabelLocal*> labels = w.FindObjectsOfType<LabelLocal>();
    std::set<std::string> keys;
    for (const LabelLocal* label : labels) keys.insert(label->key);
    // Comparing whole sets catches both mistakes: a label whose key the English file lacks, and a
    // menu key that no label uses. Keys with other prefixes are left out because they do not
    // belong to this screen.
    std::set<std::string> fileKeys;
    for (const auto& [key, text] : LanguageSetting::Parse(
             w.resources().Load<Engine::TextAsset>("Language/English")->text))
        if (key.starts_with("Menu_") || key.starts_with("Settings_")) fileKeys.insert(key);
    EXPECT_EQ(keys, fileKeys);  // every menu key of the files has its caption
    ExpectEveryCaptionFitsInEveryLanguage(labels);
}

TEST_F(MainMenuTest, AnUnreadableLanguageFileShowsEnglish) {
    Engine::World& w = worlds.world(0);
    {
        Engine::World::Scope scope(w);
        ZLUserDataController::SetLocalLanguage(Localize::French);
    }
    Open(0);  // loads the real files
    // Replaces the French file only after the scene has loaded the real ones; added earlier, it
    // could be overwritten by them.
    w.resources().Add("Language/French", std::make_shared<Engine::TextAsset>("not json"));
    {
        Engine::World::Scope scope(w);
        // Setting the same language again makes the labels read the file anew, and this time it
        // does not parse.
        LanguageSetting::SetLanguageAndRefresh(Localize::French);
    }
    EXPECT_EQ(Ui(0).TextOf("MainCanvas/Menu/MatchButton/Label"), "Match");
    // One message for the whole refresh, not one for each caption.
    EXPECT_EQ(worlds.log(0).Count("English is shown"), 1);
}

}  // namespace
