/*
 * Reads the game's real building file and damaged copies of it, and checks how walls are split
 * around their openings. The accepted read fixes the size and contents of the real house. The
 * refusals parse the real file once, copy the tree for each case, damage the copy in one place and
 * hand it back to the reader as text. The damaged cases lean on list indices and names in the real
 * file, so reordering its lists can break them. The wall plan test uses two walls built by hand
 * and no file at all.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>

#include "content/AssetPaths.h"
#include "content/BuildingLayoutReader.h"
#include "content/WallPlan.h"
#include "tests/support/common/TempDir.h"

namespace {

using nlohmann::json;

// Parses the file without the reader, so that a case can edit the tree before the reader sees it.
// A file that cannot be opened leaves empty text, on which json::parse throws and so fails the
// calling test.
json RealJson() {
    std::ifstream in(BuildingDataFile());
    std::stringstream text;
    text << in.rdbuf();
    return json::parse(text.str());
}

TEST(BuildingLayoutReader, ReadsTheBuildingOfTheGame) {
    const BuildingLayoutResult read = LoadBuildingLayout(BuildingDataFile());
    ASSERT_TRUE(read.ok()) << read.message;
    EXPECT_EQ(read.error, BuildingError::None);
    const BuildingLayout& b = *read.layout;
    EXPECT_EQ(b.name, "Hollowmere House");
    // Only the spans are held here, not where the outline lies. Cases below use fixed coordinates
    // such as x = 40 and x = -31 that must stay outside it.
    EXPECT_FLOAT_EQ(b.bounds.max.x - b.bounds.min.x, 60.0f);
    EXPECT_FLOAT_EQ(b.bounds.max.z - b.bounds.min.z, 40.0f);
    // The gate has its own key in the file but ends up in the same list as the doors, told apart
    // by its kind.
    EXPECT_EQ(std::count_if(b.openings.begin(), b.openings.end(),
                            [](const LayoutOpening& o) { return o.kind == OpeningKind::MainGate; }),
              1);
    for (const LayoutArea& a : b.areas) EXPECT_FALSE(a.about.empty()) << a.name;
    EXPECT_FALSE(b.furniture.empty());
    EXPECT_GE(b.propPoints.size(), 16u);
    EXPECT_LE(b.propPoints.size(), 24u);
}

// Each case spoils the real file in one place; the read must refuse it with the right id and a
// message that names the source and the place.
TEST(BuildingLayoutReader, RefusesBrokenDataWithAClearError) {
    // The spoil function edits its copy in place. The last field is a piece of text that must
    // occur somewhere in the message.
    struct Case {
        const char* what;
        std::function<void(json&)> spoil;
        BuildingError error;
        const char* mentions;
    };
    // Field errors are looked up by path with indices from zero, such as doors[2].at. Errors of
    // geometry or duplication are mostly looked up by the object's own name.
    const Case cases[] = {
        {"no walls", [](json& j) { j.erase("walls"); }, BuildingError::MissingField, "walls"},
        {"no spots", [](json& j) { j.erase("spots"); }, BuildingError::MissingField, "spots"},
        {"no main gate", [](json& j) { j.erase("mainGate"); }, BuildingError::MissingField, "mainGate"},
        {"door without a place", [](json& j) { j["doors"][2].erase("at"); }, BuildingError::MissingField,
         "doors[2].at"},
        {"text for a number", [](json& j) { j["wallHeight"] = "high"; }, BuildingError::WrongType,
         "wallHeight"},
        {"point of three",
         [](json& j) {
             j["walls"][1]["to"] = {1, 2, 3};
         },
         BuildingError::WrongType, "walls[1].to"},
        {"spots not a list", [](json& j) { j["spots"]["SpawnPoints"] = 5; }, BuildingError::WrongType,
         "spots.SpawnPoints"},
        {"empty name", [](json& j) { j["areas"][0]["name"] = ""; }, BuildingError::BadValue, "areas[0].name"},
        {"unknown flicker",
         [](json& j) {
             // The double braces matter: a list of pairs that start with a string becomes an
             // object, here kind set to strobe. A flat list would become an array and fail for
             // another reason.
             j["lamps"][0]["flicker"] = {{"kind", "strobe"}};
         },
         BuildingError::BadValue, "strobe"},
        {"inverted area",
         [](json& j) {
             j["areas"][1]["min"] = {10, 10};
         },
         BuildingError::BadValue, "areas[1]"},
        {"colour above one",
         [](json& j) {
             j["areas"][0]["floor"] = {2, 0, 0};
         },
         BuildingError::BadValue, "areas[0].floor[0]"},
        {"slanted wall",
         [](json& j) {
             // One end moves while the other stays, so the wall runs along both x and z at once.
             j["walls"][4]["to"] = {30, -7};
         },
         BuildingError::WallNotStraight, "SouthRoomsNorth"},
        {"door in mid-room",
         [](json& j) {
             j["doors"][0]["at"] = {-24, -12};
         },
         BuildingError::OpeningOffWall, "Door_ClassroomWest"},
        {"door at a wall junction",
         [](json& j) {
             // Two walls meet here, so the door cannot be given to one of them. The error id is
             // the same as for a door on no wall, and only the text "2 walls" tells the cases
             // apart.
             j["doors"][0]["at"] = {-18, -8};
         },
         BuildingError::OpeningOffWall, "2 walls"},
        {"gate wider than its wall", [](json& j) { j["mainGate"]["width"] = 100; },
         BuildingError::OpeningOffWall, "MainGate"},
        {"two doors in one gap",
         [](json& j) {
             j["doors"][1]["at"] = {-23.5, -8};
         },
         BuildingError::OpeningsOverlap, "Door_StaffRoom"},
        {"console on a missing camera", [](json& j) { j["consoles"][0]["camera"] = 7; },
         BuildingError::BadCameraNumber, "Console_SecurityLeft"},
        {"camera number zero", [](json& j) { j["consoles"][0]["camera"] = 0; },
         BuildingError::BadCameraNumber, "consoles[0].camera"},
        {"name twice", [](json& j) { j["lamps"][1]["name"] = j["lamps"][0]["name"]; },
         BuildingError::DuplicateName, "Lamp_HallWest"},
        {"two spawn spots",
         [](json& j) {
             j["spots"]["SpawnPoints"] = {{0, 0}, {5, 5}};
         },
         BuildingError::TooFewSpots, "SpawnPoints"},
        {"no jail spot", [](json& j) { j["spots"]["GhostJailPoints"] = json::array(); },
         BuildingError::TooFewSpots, "GhostJailPoints"},
        {"spot outside",
         [](json& j) {
             j["spots"]["PropPoints"][3] = {40, 0, 0};
         },
         BuildingError::OutsideBuilding, "PropPoints[3]"},
        {"furniture through the outer wall",
         [](json& j) {
             j["furniture"][0]["min"] = {-31, 0.8};
         },
         BuildingError::OutsideBuilding, "Shelf_Library1"},
        {"sound zone beyond the outline",
         [](json& j) {
             // The furniture case pushes a min corner out and this one a max corner, so both ends
             // of a rectangle are held to the outline.
             j["soundZones"][0]["max"] = {-14, 25};
         },
         BuildingError::OutsideBuilding, "GhostSound_Library"},
        {"camera watching outside",
         [](json& j) {
             j["cameras"][0]["watches"]["min"] = {-35, -4};
         },
         BuildingError::OutsideBuilding, "Camera_Library"},
        {"not an object",
         [](json& j) {
             // The whole document is replaced, so there is no field path to report and the message
             // speaks of the file itself.
             j = json::array({1, 2});
         },
         BuildingError::WrongType, "the file"},
    };
    const json real = RealJson();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh copy for each case keeps one case's damage out of the next.
        json j = real;
        c.spoil(j);
        const BuildingLayoutResult read = ReadBuildingLayout(j.dump(), "spoilt.json");
        // Expectations rather than assertions, so one failing case does not hide those after it.
        EXPECT_FALSE(read.ok());
        EXPECT_EQ(read.error, c.error) << read.message;
        EXPECT_NE(read.message.find("spoilt.json: "), std::string::npos) << read.message;
        EXPECT_NE(read.message.find(BuildingErrorText(c.error)), std::string::npos) << read.message;
        EXPECT_NE(read.message.find(c.mentions), std::string::npos) << read.message;
    }
}

TEST(BuildingLayoutReader, RefusesAMissingFileAndTextThatIsNotJson) {
    const BuildingLayoutResult missing = LoadBuildingLayout("/nonexistent/building/room.json");
    EXPECT_FALSE(missing.ok());
    EXPECT_EQ(missing.error, BuildingError::FileMissing);
    EXPECT_EQ(missing.message, "/nonexistent/building/room.json: file not found");

    // Deep nesting is read without recursion and refused like any other non-object.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    // The brackets balance, so the text is valid JSON and the error is the wrong type, not a parse
    // failure.
    EXPECT_EQ(ReadBuildingLayout(deep, "deep").error, BuildingError::WrongType);

    for (const char* text : {"", "{ \"name\": ", "not json at all", "[1, 2,]"}) {
        const BuildingLayoutResult read = ReadBuildingLayout(text, "typed");
        EXPECT_EQ(read.error, BuildingError::NotJson) << text;
        // Searching backwards from position 0 can match only at the start, so this is a test of
        // the prefix.
        EXPECT_EQ(read.message.rfind("typed: not valid JSON: ", 0), 0u) << read.message;
    }
}

TEST(BuildingLayoutReader, RefusesAFileTooLargeToBeABuildingBeforeReadingIt) {
    const TestSupport::TempDir dir("zz_content");
    // One byte over the limit, and all spaces, which is not JSON either. Getting the size error
    // instead of the parse error shows that the size is checked first.
    TestSupport::WriteFile(dir / "room.json", std::string(kMaxBuildingFileBytes + 1, ' '));
    const BuildingLayoutResult read = LoadBuildingLayout(dir / "room.json");
    EXPECT_EQ(read.error, BuildingError::FileTooLarge);
    EXPECT_NE(read.message.find("file too large"), std::string::npos) << read.message;
}

TEST(WallPlan, CutsOpeningsOutOfTheirWallAndClosesTheCorners) {
    BuildingLayout b;
    b.wallThickness = 0.2f;
    b.walls = {{"South", {0, 0}, {10, 0}}, {"East", {10, 0}, {10, 6}}};
    // The door covers x from 3 to 5 (4 plus and minus half of 2). The doorway covers z from 0 to
    // 6, the full length of East.
    b.openings = {{.kind = OpeningKind::Door, .name = "D", .at = {4, 0}, .width = 2},
                  {.kind = OpeningKind::Doorway, .name = "W", .at = {10, 3}, .width = 6}};
    const WallPlan plan = PlanWalls(b);
    ASSERT_EQ(plan.seats.size(), 2u);
    // Seats come in the order of the openings, and each holds the index of the wall its opening
    // sits in.
    EXPECT_EQ(plan.seats[0].wall, 0u);
    EXPECT_TRUE(plan.seats[0].alongX);
    EXPECT_EQ(plan.seats[1].wall, 1u);
    EXPECT_FALSE(plan.seats[1].alongX);
    EXPECT_EQ(plan.seats[1].yaw, 90.0f);
    // South: from half a thickness before its start to the door, and from the door to past its end.
    // East is cut over its whole length but for the stubs that overlap the corners.
    ASSERT_EQ(plan.runs.size(), 4u);
    auto expectRun = [&](std::size_t i, FloorRect r) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(plan.runs[i].box.min.x, r.min.x, 1e-5f);
        EXPECT_NEAR(plan.runs[i].box.min.z, r.min.z, 1e-5f);
        EXPECT_NEAR(plan.runs[i].box.max.x, r.max.x, 1e-5f);
        EXPECT_NEAR(plan.runs[i].box.max.z, r.max.z, 1e-5f);
    };
    // The wall starts at x = 0, less half of the 0.2 thickness, and stops where the door begins at
    // 3.
    expectRun(0, {{-0.1f, -0.1f}, {3.0f, 0.1f}});
    expectRun(1, {{5.0f, -0.1f}, {10.1f, 0.1f}});
    // Both stubs of East are 0.1 long: z from -0.1 to 0 before the doorway and from 6 to 6.1 after
    // it.
    expectRun(2, {{9.9f, -0.1f}, {10.1f, 0.0f}});
    expectRun(3, {{9.9f, 6.0f}, {10.1f, 6.1f}});
}

}  // namespace
