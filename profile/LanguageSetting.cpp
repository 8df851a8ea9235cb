/*
 * Keeps for each world the current language, its dictionary and the labels to refresh. The first
 * call to Table() runs InitLanguage, which takes the language from the profile and then reads its
 * file; the loaders use RawTable(), which does not set off that load. A language switch replaces
 * the dictionary and then has the registered labels localize themselves again. GetString returns a
 * key without a text unchanged.
 */
#include "profile/LanguageSetting.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "platform/core/EngineLog.h"
#include "platform/core/Resources.h"
#include "platform/core/World.h"
#include "platform/store/PlayerPrefs.h"
#include "profile/LabelLocal.h"
#include "profile/ProfileKeys.h"
#include "profile/ZLUserDataController.h"

namespace {

// One world's table.
struct LanguageTable {
    Localize mLanguage = Localize::English;
    std::map<std::string, std::string> mLanguageDic;
    // Not owned: a label has to take itself off before it is destroyed, as LabelLocal::OnDestroy
    // does.
    std::vector<LabelLocal*> mLabelLocalList;
    bool loaded = false;          // the first use has run InitLanguage
    bool fallbackLogged = false;  // the English fallback has been reported
};

LanguageTable& Table() {
    LanguageTable& table = Engine::World::Current().Local<LanguageTable>();
    if (!table.loaded) {
        // Set before the load, so that a call reaching Table() from within InitLanguage returns
        // instead of recursing.
        table.loaded = true;
        LanguageSetting::InitLanguage();
    }
    return table;
}

// The raw table, without the first-use load (for the loaders themselves).
LanguageTable& RawTable() { return Engine::World::Current().Local<LanguageTable>(); }

// The text of "Language/<name>", or null when there is no such resource.
const Engine::TextAsset* LanguageFile(std::string_view name) {
    if (name.empty()) return nullptr;
    return Engine::World::Current().resources().Load<Engine::TextAsset>("Language/" + std::string(name)).get();
}

// `found` tells a missing or unreadable file from one that merely holds no texts: "{}" gives an
// empty map with `found` true, and so no fallback.
std::map<std::string, std::string> ReadFile(std::string_view name, bool& found) {
    const Engine::TextAsset* file = LanguageFile(name);
    bool readable = false;
    std::map<std::string, std::string> pairs;
    if (file) pairs = LanguageSetting::Parse(file->text, &readable);
    found = file && readable;
    return pairs;
}

void ReportFallback(std::string_view why) {
    LanguageTable& table = RawTable();
    // One flag serves both causes: after a bad stored language has been reported, a missing file
    // is not.
    if (table.fallbackLogged) return;
    table.fallbackLogged = true;
    Engine::Debug::LogWarning("language: " + std::string(why) + ", English is shown");
}

// The table of `language`; English when its file is missing or unreadable, reported once per world.
std::map<std::string, std::string> LoadWithFallback(Localize language) {
    bool found = false;
    std::map<std::string, std::string> pairs = ReadFile(LocalizeName(language), found);
    // English has nothing to fall back on; without its file the map stays empty and keys are
    // shown.
    if (found || language == Localize::English) return pairs;
    ReportFallback("no readable file for language " + std::to_string(static_cast<int>(language)));
    return ReadFile(LocalizeName(Localize::English), found);
}

}  // namespace

std::map<std::string, std::string> LanguageSetting::Parse(std::string_view json, bool* readable) {
    std::map<std::string, std::string> pairs;
    // With exceptions turned off, malformed input gives a discarded value, which fails the object
    // test below.
    const nlohmann::json parsed = nlohmann::json::parse(json, nullptr, false);
    if (readable) *readable = parsed.is_object();
    if (!parsed.is_object()) return pairs;
    // Values that are not strings are skipped: {"a": "x", "b": 3} yields only "a".
    for (const auto& [key, value] : parsed.items())
        if (value.is_string()) pairs.emplace(key, value.get<std::string>());
    return pairs;
}

void LanguageSetting::InitLanguage() {
    LanguageTable& table = RawTable();
    table.loaded = true;
    if (!table.mLanguageDic.empty()) return;
    // The language comes first, because the next call reads the file of mLanguage.
    GetLanguage();
    GetUILocalDataToDic();
}

void LanguageSetting::GetLanguage() {
    // A stored value that names no language shows English for this run; the profile's own rule
    // (the device language takes its place) decides what is stored.
    Engine::PlayerPrefs& prefs = Engine::PlayerPrefs::Current();
    if (prefs.HasKey(ProfileKeys::kLocalLanguage))
        if (const int stored = prefs.GetInt(ProfileKeys::kLocalLanguage); !IsLocalize(stored)) {
            ReportFallback("the stored language " + std::to_string(stored) + " is none of the eleven");
            SetLanguage(Localize::English);
            return;
        }
    SetLanguage(ZLUserDataController::GetLocalLanguage());
}

void LanguageSetting::GetUILocalDataToDic() {
    LanguageTable& table = RawTable();
    table.mLanguageDic = LoadWithFallback(table.mLanguage);
}

// Changes the field alone; the dictionary keeps its texts until GetUILocalDataToDic runs.
void LanguageSetting::SetLanguage(Localize language) { RawTable().mLanguage = language; }

// Switches in memory and writes nothing to the preferences here. The dictionary is reloaded before
// the labels refresh, since they read their texts from it.
void LanguageSetting::SetLanguageAndRefresh(Localize language) {
    LanguageTable& table = RawTable();
    table.loaded = true;
    table.mLanguage = language;
    table.mLanguageDic.clear();
    GetUILocalDataToDic();
    RefreshLabelLocal();
}

Localize LanguageSetting::CurrentLanguage() { return Table().mLanguage; }

std::string LanguageSetting::GetString(std::string_view key) {
    LanguageTable& table = Table();
    if (table.mLanguageDic.empty()) InitLanguage();
    const auto it = table.mLanguageDic.find(std::string(key));
    return it == table.mLanguageDic.end() ? std::string(key) : it->second;
}

bool LanguageSetting::HasString(std::string_view key) { return Table().mLanguageDic.contains(std::string(key)); }

// Reads and parses the file on each call and leaves the current dictionary untouched, so it costs
// far more than the lookup in the current language.
std::string LanguageSetting::GetString(std::string_view key, Localize language) {
    const std::map<std::string, std::string> pairs = LoadWithFallback(language);
    const auto it = pairs.find(std::string(key));
    return it == pairs.end() ? std::string(key) : it->second;
}

// Gives an empty string when the file is missing, unreadable or without texts, and nullopt when
// only the key is missing. There is no fallback to English.
std::optional<std::string> LanguageSetting::GetStringWithLanguageAndKey(std::string_view language,
                                                                        std::string_view keyStr) {
    bool found = false;
    const std::map<std::string, std::string> pairs = ReadFile(language, found);
    if (pairs.empty()) return std::string();
    const auto it = pairs.find(std::string(keyStr));
    if (it == pairs.end()) return std::nullopt;
    return it->second;
}

void LanguageSetting::AddLabelLocal(LabelLocal& label) { RawTable().mLabelLocalList.push_back(&label); }

void LanguageSetting::RemoveLabelLocal(const LabelLocal& label) {
    std::vector<LabelLocal*>& labels = RawTable().mLabelLocalList;
    // Erases each entry of this label, so one call is enough even if it was added twice.
    labels.erase(std::remove(labels.begin(), labels.end(), &label), labels.end());
}

void LanguageSetting::RefreshLabelLocal() {
    // A copy: a label's refresh may create or destroy labels.
    const std::vector<LabelLocal*> labels = RawTable().mLabelLocalList;
    for (LabelLocal* label : labels) label->OnLocalize();
}
