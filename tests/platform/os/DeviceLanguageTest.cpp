/*
 * Checks how locale names turn into language names, and which of the three locale texts passed in
 * is used.
 */
#include <gtest/gtest.h>

#include "platform/os/DeviceLanguage.h"

namespace {

TEST(DeviceLanguageTest, NamesTheLanguageOfTheLocale) {
    struct Case {
        const char* locale;
        const char* expected;
    };
    // For Chinese a script outweighs the territory: zh_HK is traditional, yet zh_Hans_HK is
    // simplified. Letter case does not matter, as NL_nl shows. An empty locale gives English,
    // while an unlisted language gives Unknown.
    const Case cases[] = {
        {"en_US.UTF-8", "English"},
        {"en_GB", "English"},
        {"C", "English"},
        {"C.UTF-8", "English"},
        {"POSIX", "English"},
        {"", "English"},
        {"zh_TW.UTF-8", "ChineseTraditional"},
        {"zh_HK.UTF-8", "ChineseTraditional"},
        {"zh_MO", "ChineseTraditional"},
        {"zh-Hant", "ChineseTraditional"},
        {"zh_Hant_CN", "ChineseTraditional"},
        {"zh_CN.UTF-8", "ChineseSimplified"},
        {"zh_SG", "ChineseSimplified"},
        {"zh", "ChineseSimplified"},
        {"zh_Hans_HK", "ChineseSimplified"},
        {"ja_JP.UTF-8", "Japanese"},
        {"es_MX.UTF-8", "Spanish"},
        {"pt_BR.UTF-8", "Portuguese"},
        {"ko_KR.eucKR", "Korean"},
        {"fr_CA", "French"},
        {"de_DE.UTF-8@euro", "German"},
        {"ru_RU", "Russian"},
        {"it_IT", "Italian"},
        {"nl_NL.UTF-8", "Dutch"},
        {"sr_RS@latin", "Serbian"},
        {"NL_nl", "Dutch"},
        {"tlh_US", "Unknown"},
    };
    // The first two texts are empty, so the third one decides.
    for (const Case& c : cases)
        EXPECT_EQ(Engine::LanguageFromLocale("", "", c.locale), c.expected) << c.locale;
}

// The arguments go from strongest to weakest, and an empty one counts as not set.
TEST(DeviceLanguageTest, TheFirstNonEmptyVariableWins) {
    EXPECT_EQ(Engine::LanguageFromLocale("ja_JP", "fr_FR", "de_DE"), "Japanese");
    EXPECT_EQ(Engine::LanguageFromLocale("", "fr_FR", "de_DE"), "French");
    EXPECT_EQ(Engine::LanguageFromLocale("", "", "de_DE"), "German");
    // LC_ALL=C overrides a language set further down, as the C library does.
    EXPECT_EQ(Engine::LanguageFromLocale("C", "", "de_DE"), "English");
}

}  // namespace
