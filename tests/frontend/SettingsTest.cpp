/*
 * Checks how Settings::Load treats a missing, a valid and a faulty settings file. Each test works
 * in its own folder under the system's temporary directory, named after the test, so the tests do
 * not see each other's files. They put raw JSON text there, load it, and judge the outcome by the
 * problem text, the bindings and the settings turned back into JSON. A good load leaves the
 * problem text empty; a faulty file fills it and yields the defaults.
 */
#include "frontend/Settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

using Frontend::Settings;

class SettingsTest : public testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("zz-settings-" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        // A run that broke off before TearDown may have left its folder behind, and a stale
        // settings.json would keep the missing-file test from seeing a missing file.
        std::filesystem::remove_all(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::filesystem::path File() const { return dir_ / "zuzid" / "settings.json"; }
    void Write(const std::string& text) const {
        // An ofstream creates the file but not its folders, and SetUp leaves none of them
        // standing.
        std::filesystem::create_directories(File().parent_path());
        // The temporary stream is closed at the end of this statement, so the text is complete
        // before the next Load. Binary mode keeps the bytes as given, which the comparison with
        // Read relies on.
        std::ofstream(File(), std::ios::binary) << text;
    }
    std::string Read() const {
        std::ifstream in(File(), std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }

    std::filesystem::path dir_;
};

bool Binds(const Settings& s, Engine::KeyCode key, const std::string& button) {
    for (const auto& b : s.bindings.keyButtons)
        if (b.key == key && b.button == button) return true;
    return false;
}

TEST_F(SettingsTest, AMissingFileIsWrittenWithTheDefaultsAndReadsBackTheSame) {
    std::string problem;
    const Settings first = Settings::Load(File(), problem);
    EXPECT_EQ(problem, "");
    ASSERT_TRUE(std::filesystem::exists(File()));
    EXPECT_TRUE(Binds(first, Engine::KeyCode::E, "Use"));
    EXPECT_TRUE(Binds(first, Engine::KeyCode::Space, "Jump"));
    ASSERT_EQ(first.mouseButtons.size(), 1u);
    EXPECT_EQ(first.mouseButtons[0].button, "Attack");
    // This load finds the file that the first one wrote, so equal JSON shows that nothing is lost
    // between writing and reading.
    const Settings again = Settings::Load(File(), problem);
    EXPECT_EQ(problem, "");
    EXPECT_EQ(again.ToJson(), first.ToJson());
}

TEST_F(SettingsTest, ThePlayersOwnBindingsAndSensitivityAreRead) {
    Write(R"({"mouseSensitivity": 2.5, "keyButtons": [{"key": "Q", "button": "Use"}]})");
    std::string problem;
    const Settings s = Settings::Load(File(), problem);
    EXPECT_EQ(problem, "");
    EXPECT_FLOAT_EQ(s.bindings.mouseLookScale, 2.5f);
    ASSERT_EQ(s.bindings.keyButtons.size(), 1u);  // the list replaces the default one
    EXPECT_TRUE(Binds(s, Engine::KeyCode::Q, "Use"));
    EXPECT_FALSE(s.bindings.keyAxes.empty());  // lists left out keep their defaults
}

TEST_F(SettingsTest, ABadFileIsReportedLeftAsItIsAndTheDefaultsAreUsed) {
    const struct {
        const char* text;
        const char* says;
    } cases[] = {
        {"{ not json", "not JSON"},
        {"[1, 2]", "not a JSON object"},
        {R"({"mouseSensitivity": -1})", "mouseSensitivity"},
        {R"({"mouseSensitivity": "fast"})", "mouseSensitivity"},
        {R"({"keyButtons": [{"key": "Banana", "button": "Use"}]})", "unknown key Banana"},
        {R"({"keyButtons": {"key": "E"}})", "\"keyButtons\" is not a list"},
        {R"({"keyAxes": [{"key": "W", "axis": "Vertical", "value": 3}]})", "value outside -1..1"},
        {R"({"gamepadButtons": [{"pad": "South"}]})", "lacks the text \"button\""},
        {R"({"mouseButtons": [{"mouse": "Fourth", "button": "Use"}]})", "unknown mouse button Fourth"},
    };
    for (const auto& c : cases) {
        Write(c.text);
        std::string problem;
        const Settings s = Settings::Load(File(), problem);
        EXPECT_NE(problem.find(c.says), std::string::npos) << c.text << " gave: " << problem;
        EXPECT_NE(problem.find("the defaults are used"), std::string::npos) << c.text;
        // All settings are compared, so a value taken over from the faulty file before its fault
        // was found would show here.
        EXPECT_EQ(s.ToJson(), Settings::Defaults().ToJson()) << c.text;
        EXPECT_EQ(Read(), c.text) << "the player's file was changed";
    }
}

}  // namespace
