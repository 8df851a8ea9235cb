// The translation table of the interface: the current language's file ("Language/<name>", one flat
// JSON object of key-text pairs) loaded once per world and asked by key, and the registry of live
// labels that a change of language refreshes. A missing or unreadable file, or a language outside
// the eleven, loads English instead and says so once; a member that is not a string is skipped.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "profile/Localize.h"

class LabelLocal;

class LanguageSetting {
public:
    LanguageSetting() = delete;

    // Loads the profile's language when the table is empty; otherwise nothing.
    static void InitLanguage();
    // The current language takes the profile's (GetLocalLanguage).
    static void GetLanguage();
    // Replaces the table by the current language's file.
    static void GetUILocalDataToDic();
    // Sets the current language only; nothing is reloaded.
    static void SetLanguage(Localize language);
    // Sets the language, loads its file and refreshes every live label. The profile keeps its own.
    static void SetLanguageAndRefresh(Localize language);
    static Localize CurrentLanguage();

    // The text of the key (loading the table first when it is empty), or the key itself.
    static std::string GetString(std::string_view key);
    static std::string GetStringWithKey(std::string_view key) { return GetString(key); }
    // Whether the loaded table holds the key; loads nothing.
    static bool HasString(std::string_view key);
    // The key's text in a given language, read from its file on every call; the key when missing.
    static std::string GetString(std::string_view key, Localize language);
    // The file named "Language/" + language, read on every call: "" when it holds no members, no
    // value when the key is missing.
    static std::optional<std::string> GetStringWithLanguageAndKey(std::string_view language,
                                                                  std::string_view keyStr);

    static void AddLabelLocal(LabelLocal& label);
    static void RemoveLabelLocal(const LabelLocal& label);
    // OnLocalize on every live label, in the order they registered.
    static void RefreshLabelLocal();

    // The pairs of one language file's text; members that are not strings are skipped. Empty (and
    // `readable` false) when the text is no JSON object.
    static std::map<std::string, std::string> Parse(std::string_view json, bool* readable = nullptr);
};
