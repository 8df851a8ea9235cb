/*
 * Turns a POSIX locale name into the engine's name for its language. One of the three values is
 * chosen, LocaleParts cuts it into lower-case parts with the language in front, and that first
 * part is either handled on its own (C, POSIX, Chinese) or looked up in the table. Only Chinese
 * looks at the later parts, since its script or region decides the name.
 */
#include "platform/os/DeviceLanguage.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <utility>
#include <vector>

namespace Engine {

namespace {

// ISO 639 language codes and the names the engine gives them; Chinese is split by script below.
constexpr std::pair<std::string_view, std::string_view> kLanguageNames[] = {
    {"af", "Afrikaans"},  {"ar", "Arabic"},     {"be", "Belarusian"}, {"bg", "Bulgarian"},
    {"ca", "Catalan"},    {"cs", "Czech"},      {"da", "Danish"},     {"de", "German"},
    {"el", "Greek"},      {"en", "English"},    {"es", "Spanish"},    {"et", "Estonian"},
    {"eu", "Basque"},     {"fa", "Persian"},    {"fi", "Finnish"},    {"fo", "Faroese"},
    {"fr", "French"},     {"he", "Hebrew"},     {"hi", "Hindi"},      {"hr", "Croatian"},
    {"hu", "Hungarian"},  {"id", "Indonesian"}, {"is", "Icelandic"},  {"it", "Italian"},
    {"ja", "Japanese"},   {"ko", "Korean"},     {"lt", "Lithuanian"}, {"lv", "Latvian"},
    {"ms", "Malay"},      {"nb", "Norwegian"},  {"nl", "Dutch"},      {"nn", "Norwegian"},
    {"no", "Norwegian"},  {"pl", "Polish"},     {"pt", "Portuguese"}, {"ro", "Romanian"},
    {"ru", "Russian"},    {"sk", "Slovak"},     {"sl", "Slovenian"},  {"sr", "Serbian"},
    {"sv", "Swedish"},    {"th", "Thai"},       {"tr", "Turkish"},    {"uk", "Ukrainian"},
    {"vi", "Vietnamese"},
};
// Regions whose Chinese is written in traditional characters unless a script says otherwise.
constexpr std::array<std::string_view, 3> kTraditionalRegions = {"tw", "hk", "mo"};

std::string Lower(std::string_view text) {
    std::string out(text);
    // tolower is undefined for negative values other than EOF, so each char arrives as unsigned
    // char.
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

// "zh_Hant_TW.UTF-8@mod" -> {"zh", "hant", "tw"}; the codeset is dropped and the modifier, when it
// names a script ("sr_RS@latin"), is kept as one more part.
std::vector<std::string> LocaleParts(std::string_view locale) {
    const std::size_t modifierAt = locale.find('@');
    const std::string_view modifier =
        modifierAt == std::string_view::npos ? "" : locale.substr(modifierAt + 1);
    // npos is the largest size, so min picks the mark that comes first, or the whole text when
    // there is none.
    std::string_view name = locale.substr(0, std::min(locale.find('.'), modifierAt));
    std::vector<std::string> parts;
    // A separator at the end adds no part ("zh_" gives just "zh"), while one at the start gives an
    // empty first part, which matches no language.
    while (!name.empty()) {
        const std::size_t cut = name.find_first_of("_-");
        parts.push_back(Lower(name.substr(0, cut)));
        name = cut == std::string_view::npos ? "" : name.substr(cut + 1);
    }
    if (!modifier.empty()) parts.push_back(Lower(modifier));
    return parts;
}

// Skips the language in front; parts must hold at least one entry, or begin() + 1 is past the end.
bool Has(const std::vector<std::string>& parts, std::string_view part) {
    return std::find(parts.begin() + 1, parts.end(), part) != parts.end();
}

// A script outranks a region: "zh_Hans_HK" is simplified although hk is in the list. With neither,
// as in "zh_CN", the answer is simplified.
std::string ChineseName(const std::vector<std::string>& parts) {
    if (Has(parts, "hant")) return "ChineseTraditional";
    if (Has(parts, "hans")) return "ChineseSimplified";
    for (std::string_view region : kTraditionalRegions)
        if (Has(parts, region)) return "ChineseTraditional";
    return "ChineseSimplified";
}

// The view points into the environment's own storage, so it has to be used before the variable is
// changed.
std::string_view Environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

}  // namespace

std::string LanguageFromLocale(std::string_view lcAll, std::string_view lcMessages, std::string_view lang) {
    const std::string_view locale = !lcAll.empty() ? lcAll : !lcMessages.empty() ? lcMessages : lang;
    const std::vector<std::string> parts = LocaleParts(locale);
    // "C.UTF-8" arrives here as "c", since the codeset is already cut off.
    if (parts.empty() || parts[0] == "c" || parts[0] == "posix") return "English";
    if (parts[0] == "zh") return ChineseName(parts);
    // The region plays no part: "pt_BR" and "pt_PT" both give "Portuguese".
    for (const auto& [code, name] : kLanguageNames)
        if (parts[0] == code) return std::string(name);
    return "Unknown";
}

std::string SystemLanguageFromEnvironment() {
    return LanguageFromLocale(Environment("LC_ALL"), Environment("LC_MESSAGES"), Environment("LANG"));
}

}  // namespace Engine
