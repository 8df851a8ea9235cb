// The check every screen's captions share: in each of the eleven languages a caption is translated,
// its whole advances fit its place, and it stays at a readable size.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/Text.h"
#include "profile/LabelLocal.h"
#include "profile/LanguageSetting.h"

inline void ExpectEveryCaptionFitsInEveryLanguage(const std::vector<LabelLocal*>& labels) {
    for (int value = 0; IsLocalize(value); ++value) {
        const auto language = static_cast<Localize>(value);
        SCOPED_TRACE(std::string(LocalizeName(language)));
        LanguageSetting::SetLanguageAndRefresh(language);
        for (LabelLocal* label : labels) {
            const Engine::Text& text = *label->label.Get();
            EXPECT_NE(text.text(), label->key) << "untranslated";
            EXPECT_FALSE(label->IsGreaterThan()) << label->key << ": " << text.text();
            EXPECT_GE(text.fontSize(), 14) << label->key << ": " << text.text();
        }
    }
}
