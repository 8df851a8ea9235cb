/*
 * Turns the player's input settings into JSON text and back, and loads them from a file. Load is
 * the tolerant outer layer: it writes a default file where there is none, and turns a failure to
 * read or parse into a message plus the defaults. FromJson is the strict inner layer, which throws
 * at the first bad entry. Defaults underlies both, as the starting point for parsing and as the
 * fallback.
 */
#include "frontend/Settings.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>

#include <nlohmann/json.hpp>

#include "frontend/InputNames.h"

namespace Frontend {

namespace {

using Engine::GamepadButton;
using Engine::KeyCode;
using nlohmann::json;

// The error text in FromJson spells this limit out as a number, so the two must change together.
constexpr float kMaxSensitivity = 100.0f;

// Turns a failed name lookup into an exception that names the culprit: an unrecognised key called
// Foo gives "unknown key Foo".
template <class T>
T Need(std::optional<T> value, const std::string& what) {
    if (!value) throw std::runtime_error("unknown " + what);
    return *value;
}

// An entry that is not an object at all, such as a bare number in the list, also ends up here as
// lacking the text, since contains is false for it.
std::string Text(const json& entry, const char* field) {
    if (!entry.contains(field) || !entry[field].is_string())
        throw std::runtime_error(std::string("an entry lacks the text \"") + field + "\"");
    return entry[field].get<std::string>();
}

// The result refers into root or to the shared empty list, so root must outlive it. The contains
// test has to come first, because indexing a const object with a missing key is undefined.
const json& List(const json& root, const char* field) {
    static const json empty = json::array();
    if (!root.contains(field)) return empty;
    if (!root[field].is_array()) throw std::runtime_error(std::string("\"") + field + "\" is not a list");
    return root[field];
}

}  // namespace

// The key and gamepad buttons are added to what the engine's own defaults already hold, while the
// mouse list is set whole. Several keys may press the same button, as the three for Chat do. The
// first pair in each list names its type so that the braces after it can be deduced.
Settings Settings::Defaults() {
    Settings s;
    s.bindings = Engine::InputBindings::Defaults();
    for (auto [key, button] : {std::pair{KeyCode::E, "Use"},
                               {KeyCode::F, "PickUp"},
                               {KeyCode::G, "Drop"},
                               {KeyCode::R, "Door"},
                               {KeyCode::Q, "Monitor"},
                               {KeyCode::T, "Chat"},
                               {KeyCode::Return, "Chat"},
                               {KeyCode::KeypadEnter, "Chat"},
                               {KeyCode::Escape, "Leave"}})
        s.bindings.keyButtons.push_back({key, button});
    for (auto [pad, button] : {std::pair{GamepadButton::RightShoulder, "Attack"},
                               {GamepadButton::West, "Use"},
                               {GamepadButton::North, "PickUp"},
                               {GamepadButton::East, "Drop"},
                               {GamepadButton::DpadUp, "Door"},
                               {GamepadButton::DpadDown, "Monitor"},
                               {GamepadButton::Start, "Chat"},
                               {GamepadButton::Back, "Leave"}})
        s.bindings.gamepadButtons.push_back({pad, button});
    s.mouseButtons = {{Engine::MouseButton::Left, "Attack"}};
    return s;
}

// A variable that is set but empty counts as unset. The empty path returned at the end is the
// signal Load checks for before touching the disk.
std::filesystem::path Settings::DefaultFile() {
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config)
        return std::filesystem::path(config) / "zuzid" / "settings.json";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".config" / "zuzid" / "settings.json";
    return {};
}

// Field names and key names here must match what FromJson looks up, or a file written by Load
// would be refused on the next start.
std::string Settings::ToJson() const {
    json root;
    root["mouseSensitivity"] = bindings.mouseLookScale;
    // Made as arrays from the start: a default json value is null, so an empty list would be
    // written as null and then rejected by List.
    json keyAxes = json::array(), keyButtons = json::array(), pads = json::array(), mice = json::array();
    for (const auto& b : bindings.keyAxes)
        keyAxes.push_back({{"key", KeyName(b.key)}, {"axis", b.axis}, {"value", b.value}});
    for (const auto& b : bindings.keyButtons)
        keyButtons.push_back({{"key", KeyName(b.key)}, {"button", b.button}});
    for (const auto& b : bindings.gamepadButtons)
        pads.push_back({{"pad", GamepadButtonName(b.pad)}, {"button", b.button}});
    for (const auto& b : mouseButtons)
        mice.push_back({{"mouse", MouseButtonName(b.mouse)}, {"button", b.button}});
    root["keyAxes"] = keyAxes;
    root["keyButtons"] = keyButtons;
    root["gamepadButtons"] = pads;
    root["mouseButtons"] = mice;
    return root.dump(2) + "\n";
}

// Starts from the defaults, so a missing field keeps its default value and an unknown one is
// ignored. The result is built in a local, so an error anywhere discards the whole text and no
// half-read settings get out.
Settings Settings::FromJson(const std::string& text) {
    // The last argument turns parse exceptions off; bad text comes back as a discarded value
    // instead.
    const json root = json::parse(text, nullptr, false);
    if (root.is_discarded()) throw std::runtime_error("not JSON");
    if (!root.is_object()) throw std::runtime_error("not a JSON object");
    Settings s = Defaults();
    if (root.contains("mouseSensitivity")) {
        const json& v = root["mouseSensitivity"];
        // The type is tested first, because get on a text value would throw the library's own
        // error. Zero is refused and exactly 100 is accepted.
        if (!v.is_number() || !(v.get<float>() > 0.0f) || v.get<float>() > kMaxSensitivity)
            throw std::runtime_error("\"mouseSensitivity\" must be a number above 0 and at most 100");
        s.bindings.mouseLookScale = v.get<float>();
    }
    // A list that is present replaces the default list of its kind.
    if (root.contains("keyAxes")) {
        // Cleared before reading, so an empty list in the file leaves no key axes at all, and a
        // list of one leaves just that one.
        s.bindings.keyAxes.clear();
        for (const json& e : List(root, "keyAxes")) {
            const std::string key = Text(e, "key");
            if (!e.contains("value") || !e["value"].is_number())
                throw std::runtime_error("key axis " + key + " lacks a value");
            const float value = e["value"].get<float>();
            // Both ends are allowed: -1 and 1 pass, 1.5 throws.
            if (value < -1.0f || value > 1.0f)
                throw std::runtime_error("key axis " + key + ": value outside -1..1");
            // Braced values are evaluated left to right, so an unknown key is reported before a
            // missing axis.
            s.bindings.keyAxes.push_back({Need(KeyNamed(key), "key " + key), Text(e, "axis"), value});
        }
    }
    if (root.contains("keyButtons")) {
        s.bindings.keyButtons.clear();
        for (const json& e : List(root, "keyButtons")) {
            const std::string key = Text(e, "key");
            s.bindings.keyButtons.push_back({Need(KeyNamed(key), "key " + key), Text(e, "button")});
        }
    }
    if (root.contains("gamepadButtons")) {
        s.bindings.gamepadButtons.clear();
        for (const json& e : List(root, "gamepadButtons")) {
            const std::string pad = Text(e, "pad");
            s.bindings.gamepadButtons.push_back(
                {Need(GamepadButtonNamed(pad), "gamepad button " + pad), Text(e, "button")});
        }
    }
    if (root.contains("mouseButtons")) {
        // Mouse buttons are kept in Settings itself, beside the engine's bindings rather than
        // inside them.
        s.mouseButtons.clear();
        for (const json& e : List(root, "mouseButtons")) {
            const std::string mouse = Text(e, "mouse");
            s.mouseButtons.push_back(
                {Need(MouseButtonNamed(mouse), "mouse button " + mouse), Text(e, "button")});
        }
    }
    return s;
}

// An empty problem on return means that nothing went wrong; otherwise it holds a sentence for the
// player, and the settings returned are the defaults.
Settings Settings::Load(const std::filesystem::path& file, std::string& problem) {
    problem.clear();
    if (file.empty()) {
        problem =
            "no settings folder (neither XDG_CONFIG_HOME nor HOME is set): the default settings are used";
        return Defaults();
    }
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) {
        // The error code is not looked at here: if the folder could not be made, opening the file
        // fails and the stream test below reports it.
        std::filesystem::create_directories(file.parent_path(), ec);
        std::ofstream out(file, std::ios::binary);
        out << Defaults().ToJson();
        if (!out) problem = "cannot write the settings file " + file.string() + ": the defaults are used";
        return Defaults();
    }
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    // Catches a file that could not be opened. An empty file passes, since copying no characters
    // marks only the text stream as failed, and FromJson then refuses it as not JSON.
    if (!in) {
        problem = "cannot read the settings file " + file.string() + ": the defaults are used";
        return Defaults();
    }
    try {
        return FromJson(text.str());
    } catch (const std::exception& e) {
        // The faulty file is left as it is, so the player can correct it instead of losing their
        // edits.
        problem =
            "the settings file " + file.string() + " is not valid (" + e.what() + "): the defaults are used";
        return Defaults();
    }
}

}  // namespace Frontend
