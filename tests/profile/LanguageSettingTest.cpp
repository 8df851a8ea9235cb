// The translation table and its labels on small language files of the test's own: lookups, the
// language from the profile, refreshing live labels, the fallback to English, and fitting a label
// with the real font.
#include "profile/LanguageSetting.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/core/Resources.h"
#include "platform/core/World.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/ui/Font.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "profile/LabelLocal.h"
#include "profile/ZLUserDataController.h"
#include "tests/support/common/LogCapture.h"

namespace {

// The size each label starts with, and the one a fitted label goes back to when its text changes.
constexpr int kSize = 20;

class LanguageSettingTest : public ::testing::Test {
protected:
    LanguageSettingTest() : scope(world) {
        log.Attach(world.log(), true);
        // With no valid stored language the profile falls back to the device's, so this makes
        // English the starting point.
        world.app().systemLanguage = "English";
        // "Count" is a number here and absent in German, so it tests both an unusable value and a
        // missing key. "Long" is long in English and short in German, which the fitting tests rely
        // on.
        AddFile("English", R"({"Title": "Settings", "Long": "A rather long caption", "Count": 3})");
        AddFile("German", R"({"Title": "Einstellungen", "Long": "Kurz"})");
    }
    void AddFile(const std::string& name, std::string json) {
        // The resource name is "Language/" followed by the name of the language, such as
        // "Language/German".
        world.resources().Add("Language/" + name, std::make_shared<Engine::TextAsset>(std::move(json)));
    }
    // A label of `width` with the key; its Start runs in the next frame.
    LabelLocal& AddLabel(std::string key, float width = 400.0f, bool sort = false) {
        Engine::RectTransform& rect = Engine::RectTransform::Create(world, "Label " + key);
        rect.SetSizeDelta({width, 30.0f});
        Engine::Text& text = rect.gameObject().AddComponent<Engine::Text>();
        text.SetFontSize(kSize);
        LabelLocal& label = rect.gameObject().AddComponent<LabelLocal>();
        // The key and the flag can be set after the component is added because they are not read
        // before its Start.
        label.key = std::move(key);
        label.sortLabel = sort;
        return label;
    }
    static const Engine::Text& TextOf(const LabelLocal& label) { return *label.label.Get(); }
    // Adds up whole advances, as fitting does. The size is a parameter so that a test can ask
    // about a size the label does not have, such as one step larger.
    static int Width(const Engine::Text& text, int size) {
        return text.font().MeasureWholeWidth(text.text(), static_cast<float>(size), text.fontStyle());
    }

    Engine::World world;
    Engine::World::Scope scope;
    TestSupport::LogCapture log;
};

TEST_F(LanguageSettingTest, ALabelShowsTheStoredLanguagesTextOrItsKey) {
    ZLUserDataController::SetLocalLanguage(Localize::English);
    LabelLocal& known = AddLabel("Title");
    LabelLocal& unknown = AddLabel("NoSuchKey");
    world.Step(0.016f);
    EXPECT_EQ(TextOf(known).text(), "Settings");
    EXPECT_EQ(TextOf(unknown).text(), "NoSuchKey");
    EXPECT_EQ(LanguageSetting::GetString("Count"), "Count");  // not a string: skipped
}

TEST_F(LanguageSettingTest, HasStringOnAFreshStartAnswersFromTheLoadedTable) {
    ZLUserDataController::SetLocalLanguage(Localize::German);
    // This is the first lookup in the world, so HasString has to load the table itself before it
    // can answer.
    EXPECT_TRUE(LanguageSetting::HasString("Title"));
    EXPECT_FALSE(LanguageSetting::HasString("Count"));
    EXPECT_EQ(LanguageSetting::GetString("Title"), "Einstellungen");
}

TEST_F(LanguageSettingTest, AChangeOfLanguageRefreshesLiveLabelsAndLaterOnes) {
    ZLUserDataController::SetLocalLanguage(Localize::English);
    LabelLocal& before = AddLabel("Title");
    LabelLocal& gone = AddLabel("Long");
    world.Step(0.016f);
    // The destroyed label must also leave the set of labels to refresh, or the change of language
    // below would reach a dead component.
    world.DestroyImmediate(gone.gameObject());

    LanguageSetting::SetLanguageAndRefresh(Localize::German);
    EXPECT_EQ(TextOf(before).text(), "Einstellungen");
    // Created after the change, so it has to read the table now in use and not the profile's
    // language, which is still English.
    LabelLocal& after = AddLabel("Long");
    world.Step(0.016f);
    EXPECT_EQ(TextOf(after).text(), "Kurz");
    EXPECT_EQ(ZLUserDataController::GetLocalLanguage(), Localize::English);  // the profile keeps its own
}

TEST_F(LanguageSettingTest, ExplicitLanguageLookups) {
    // A readable file with no entries, as opposed to one that merely lacks the key.
    AddFile("Korean", "{}");
    EXPECT_EQ(LanguageSetting::GetString("Title", Localize::German), "Einstellungen");
    EXPECT_EQ(LanguageSetting::GetString("Nope", Localize::German), "Nope");
    EXPECT_EQ(LanguageSetting::GetStringWithLanguageAndKey("German", "Title"), "Einstellungen");
    // A table with entries reports a missing key as nullopt, while the empty Korean table gives an
    // empty string.
    EXPECT_EQ(LanguageSetting::GetStringWithLanguageAndKey("German", "Nope"), std::nullopt);
    EXPECT_EQ(LanguageSetting::GetStringWithLanguageAndKey("Korean", "Title"), "");
}

struct FallbackCase {
    const char* what;
    // The raw number put in the store, so that it can also be one that names no language.
    int stored;
    const char* frenchFile;  // null: no file
};

class LanguageFallbackTest : public LanguageSettingTest, public ::testing::WithParamInterface<FallbackCase> {};

TEST_P(LanguageFallbackTest, EnglishIsShownAndSaidOnce) {
    if (GetParam().frenchFile) AddFile("French", GetParam().frenchFile);
    // Written straight to the store, since 11 and -5 are not values of the enum.
    Engine::PlayerPrefs::Current().SetInt("ZL_LocalLanguage", GetParam().stored);
    // The fallback may be met at this lookup, when French is stored, or at the refresh below, when
    // the stored number is invalid and the device's English is used first. Either way the message
    // has to appear exactly once.
    EXPECT_EQ(LanguageSetting::GetString("Title"), "Settings");
    LanguageSetting::SetLanguageAndRefresh(Localize::French);
    EXPECT_EQ(LanguageSetting::GetString("Title"), "Settings");
    EXPECT_EQ(log.Count("English is shown"), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LanguageFallbackTest,
    ::testing::Values(FallbackCase{"missing", static_cast<int>(Localize::French), nullptr},
                      FallbackCase{"unreadable", static_cast<int>(Localize::French), "{\"Title\": "},
                      FallbackCase{"not an object", static_cast<int>(Localize::French), "[\"Title\"]"},
                      FallbackCase{"stored 11", 11, nullptr}, FallbackCase{"stored -5", -5, nullptr}),
    [](const auto& info) {
        // Test names may hold just letters, digits and underscores, so "stored -5" becomes
        // "stored__5".
        std::string name = info.param.what;
        for (char& c : name)
            if (c == ' ' || c == '-') c = '_';
        return name;
    });

// A text 20 % wider than its place ends at the largest size whose whole advances fit; a shorter
// language starts again from the default size.
TEST_F(LanguageSettingTest, AFittingLabelShrinksToTheLargestSizeThatFits) {
    ZLUserDataController::SetLocalLanguage(Localize::English);
    // A text that is never shown; it measures the caption in the default style before the label
    // exists.
    Engine::Text probe(world.CreateObject("probe"));
    probe.SetText("A rather long caption");
    // If the caption measured 240 at the default size, its place would be 200 wide.
    const float width = static_cast<float>(Width(probe, kSize)) / 1.2f;
    LabelLocal& label = AddLabel("Long", width, true);
    world.Step(0.016f);

    const Engine::Text& text = TextOf(label);
    const int size = text.fontSize();
    EXPECT_LT(size, kSize);
    // The two bounds pin the result down: this size fits and the next one does not, so a label
    // shrunk too far would fail as well.
    EXPECT_LE(static_cast<float>(Width(text, size)), width);
    EXPECT_GT(static_cast<float>(Width(text, size + 1)), width);
    // The chosen size is reported at error level under the label's key, for example "Fix_Long_16".
    EXPECT_TRUE(log.Contains("Fix_Long_" + std::to_string(size), Engine::LogLevel::Error));

    LanguageSetting::SetLanguageAndRefresh(Localize::German);
    EXPECT_EQ(text.text(), "Kurz");
    // Shrinking from the current size could never bring the label back up; fitting has to begin
    // from the default again.
    EXPECT_EQ(text.fontSize(), kSize);
}

TEST_F(LanguageSettingTest, FittingStopsAtSizeOneAndSkipsALabelOfNoWidth) {
    ZLUserDataController::SetLocalLanguage(Localize::English);
    LabelLocal& tiny = AddLabel("Long", 0.5f, true);
    LabelLocal& none = AddLabel("Long", 0.0f, true);
    world.Step(0.016f);
    // Nothing fits into half a unit, so the search has to end at 1 instead of going on to zero. A
    // width of zero counts as no place to fit into and leaves the size alone.
    EXPECT_EQ(TextOf(tiny).fontSize(), 1);
    EXPECT_EQ(TextOf(none).fontSize(), kSize);
}

// A CJK caption is measured with the CJK face's advances, not with a placeholder's.
TEST_F(LanguageSettingTest, CjkTextIsMeasuredWithTheCjkFont) {
    AddFile("Chinese", R"({"Title": "设置设置设置"})");
    ZLUserDataController::SetLocalLanguage(Localize::Chinese);
    LabelLocal& label = AddLabel("Title");
    world.Step(0.016f);
    const Engine::Text& text = TextOf(label);
    // Stops the test when no face has the character, since the width below would then say nothing
    // about the CJK font.
    ASSERT_NE(text.font().FaceFor(U'设', Engine::FontStyle::Normal), nullptr);
    // The caption has six characters that share one advance. Each is rounded before adding: an
    // advance of 20.4 would give 6 * 20 = 120 and not 122.
    EXPECT_EQ(Width(text, kSize), 6 * static_cast<int>(text.font().Advance(U'设', kSize, Engine::FontStyle::Normal) + 0.5f));
}

}  // namespace
