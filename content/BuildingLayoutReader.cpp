/*
 * Turns building JSON into a checked BuildingLayout, or into a refusal that names the source, the
 * kind of fault and the place. Small typed readers pull out single members and throw
 * BuildingDataError with the member's path; ReadMembers uses them to fill the layout, and
 * CheckLayout then tests the rules that span several members. ReadBuildingLayout catches what they
 * throw, so bad data reaches callers as a result value. LoadBuildingLayout puts file checks in
 * front of it, and LoadSharedBuildingLayout keeps successful layouts in a process-wide map guarded
 * by a mutex.
 */
#include "content/BuildingLayoutReader.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <utility>

#include "content/BuildingDataError.h"
#include "content/WallPlan.h"

namespace {

using nlohmann::json;

// ---- members, with the path of each in messages ("doors[3].at") ----

std::string Child(const std::string& path, std::string_view key) {
    // Members of the root have an empty parent path, so they appear as "walls" and not ".walls".
    return path.empty() ? std::string(key) : path + "." + std::string(key);
}
// Indexes count from 0, so "doors[3]" is the fourth door in the file.
std::string Item(const std::string& path, std::size_t index) {
    return path + "[" + std::to_string(index) + "]";
}

// Throws out of the whole read, so the first fault found is the one reported. The detail string is
// built by the caller even when the test passes.
void Expect(bool ok, BuildingError id, const std::string& detail) {
    if (!ok) throw BuildingDataError(id, detail);
}

// The reference points into the parsed document and lives no longer than it. On a value that is
// not an object, find gives end() and the member would be reported as missing, which is why
// callers run Object first to get the wrong-type message.
const json& Member(const json& object, const std::string& path, std::string_view key) {
    auto it = object.find(key);
    Expect(it != object.end(), BuildingError::MissingField, Child(path, key));
    return *it;
}

// Null means the member is absent. A member written as JSON null is present, so the typed readers
// refuse it as a wrong type and no default steps in.
const json* Optional(const json& object, std::string_view key) {
    auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

const json& Object(const json& value, const std::string& path) {
    Expect(value.is_object(), BuildingError::WrongType, path + " must be an object");
    return value;
}

const json& Array(const json& value, const std::string& path) {
    Expect(value.is_array(), BuildingError::WrongType, path + " must be an array");
    return value;
}

float Number(const json& value, const std::string& path) {
    Expect(value.is_number(), BuildingError::WrongType, path + " must be a number");
    const double d = value.get<double>();
    // Tested as a double, before narrowing, so the value kept is finite as a float too. The limit
    // is exclusive: 1000000 is refused.
    Expect(std::isfinite(d) && std::abs(d) < 1.0e6, BuildingError::BadValue, path + " is out of range");
    return static_cast<float>(d);
}

float NumberOr(const json& object, const std::string& path, std::string_view key, float fallback) {
    const json* v = Optional(object, key);
    return v ? Number(*v, Child(path, key)) : fallback;
}

// The test runs on the float, after the fallback is applied, so 0, a negative number, or a value
// so tiny that it rounds to zero as a float is refused.
float Positive(const json& object, const std::string& path, std::string_view key, float fallback) {
    const float v = NumberOr(object, path, key, fallback);
    Expect(v > 0.0f, BuildingError::BadValue, Child(path, key) + " must be above 0");
    return v;
}

std::string Text(const json& value, const std::string& path) {
    Expect(value.is_string(), BuildingError::WrongType, path + " must be a string");
    return value.get<std::string>();
}

std::string TextOr(const json& object, const std::string& path, std::string_view key) {
    const json* v = Optional(object, key);
    return v ? Text(*v, Child(path, key)) : std::string();
}

// A missing name and an empty one are different faults: MissingField for the first, BadValue for
// the second. CheckNames later compares the names with each other.
std::string Name(const json& object, const std::string& path) {
    std::string name = Text(Member(object, path, "name"), Child(path, "name"));
    Expect(!name.empty(), BuildingError::BadValue, Child(path, "name") + " is empty");
    return name;
}

// [x, z], or [x, z, yaw] where `withYaw` allows it.
FloorPoint Point(const json& value, const std::string& path, float* yaw = nullptr) {
    Array(value, path);
    const std::size_t n = value.size();
    // A null yaw pointer means the list takes no yaw, so [1, 2, 90] is refused there and not
    // silently cut to two numbers. The size test must come before the indexing below.
    Expect(n == 2 || (yaw && n == 3), BuildingError::WrongType,
           path + (yaw ? " must be [x, z] or [x, z, yaw]" : " must be [x, z]"));
    // With two numbers the yaw is set to 0, whatever the caller's variable held before.
    if (yaw) *yaw = n == 3 ? Number(value[2], Item(path, 2)) : 0.0f;
    return {Number(value[0], Item(path, 0)), Number(value[1], Item(path, 1))};
}

FloorPoint PointAt(const json& object, const std::string& path, std::string_view key) {
    return Point(Member(object, path, key), Child(path, key));
}

FloorRect Rect(const json& object, const std::string& path) {
    const FloorRect r{PointAt(object, path, "min"), PointAt(object, path, "max")};
    // Both axes need a strict gap, so a rectangle of no width or depth is refused. CheckInside
    // relies on this order when it tests just the two corners.
    Expect(r.min.x < r.max.x && r.min.z < r.max.z, BuildingError::BadValue,
           path + ": min must lie below max");
    return r;
}

Engine::Color ColorOr(const json& object, const std::string& path, std::string_view key,
                      Engine::Color fallback) {
    const json* v = Optional(object, key);
    if (!v) return fallback;
    const std::string p = Child(path, key);
    // Exactly three channels are taken; a fourth is refused, since alpha is fixed at 1 below.
    Expect(v->is_array() && v->size() == 3, BuildingError::WrongType, p + " must be [r, g, b]");
    float c[3];
    for (std::size_t i = 0; i < 3; ++i) {
        c[i] = Number((*v)[i], Item(p, i));
        Expect(c[i] >= 0.0f && c[i] <= 1.0f, BuildingError::BadValue, Item(p, i) + " must lie in 0..1");
    }
    return {c[0], c[1], c[2], 1.0f};
}

// Runs `read` on every entry of the array `key` (absent: none when optional).
template <class F>
void EachOf(const json& object, const std::string& path, std::string_view key, bool required, F&& read) {
    // A required array may still be empty: only its absence is a fault here. Lists that need
    // entries get their minimum from CheckSpotCounts.
    const json* list = required ? &Member(object, path, key) : Optional(object, key);
    if (!list) return;
    const std::string p = Child(path, key);
    Array(*list, p);
    // The callback receives the entry with its indexed path, such as "lamps[2]", and is the one to
    // check the entry's type. A throw from it ends the loop.
    for (std::size_t i = 0; i < list->size(); ++i) read((*list)[i], Item(p, i));
}

// ---- the parts of the building ----

LayoutOpening ReadOpening(const json& o, const std::string& path, OpeningKind kind, float defaultWidth) {
    Object(o, path);
    LayoutOpening opening{.kind = kind,
                          .name = Name(o, path),
                          .about = TextOr(o, path, "about"),
                          .at = PointAt(o, path, "at"),
                          .width = Positive(o, path, "width", defaultWidth)};
    // Read after construction so that the fallback is the struct's own default of 90 degrees. The
    // sign is kept, as it picks the side the leaf turns to.
    opening.swing = NumberOr(o, path, "swing", opening.swing);
    Expect(std::abs(opening.swing) <= 170.0f, BuildingError::BadValue,
           Child(path, "swing") + " must lie in -170..170");
    return opening;
}

LayoutFlicker ReadFlicker(const json* f, const std::string& path) {
    LayoutFlicker flicker;
    // A lamp without a flicker member gets the defaults, whose kind is None. Once the member is
    // there, its kind is required.
    if (!f) return flicker;
    Object(*f, path);
    const std::string kind = Text(Member(*f, path, "kind"), Child(path, "kind"));
    static constexpr std::pair<std::string_view, FlickerKind> kKinds[] = {
        {"none", FlickerKind::None},
        {"always", FlickerKind::Always},
        {"nearFigure", FlickerKind::NearFigure}};
    // Kinds are matched by exact spelling, case included, so "Always" is an unknown kind.
    const auto* found =
        std::find_if(std::begin(kKinds), std::end(kKinds), [&](const auto& k) { return k.first == kind; });
    Expect(found != std::end(kKinds), BuildingError::BadValue,
           Child(path, "kind") + ": unknown kind '" + kind + "'");
    flicker.kind = found->second;
    flicker.minTime = NumberOr(*f, path, "minTime", flicker.minTime);
    flicker.maxTime = NumberOr(*f, path, "maxTime", flicker.maxTime);
    flicker.minIntensity = NumberOr(*f, path, "minIntensity", flicker.minIntensity);
    flicker.maxIntensity = NumberOr(*f, path, "maxIntensity", flicker.maxIntensity);
    // The limits are checked after defaults fill the gaps, so giving one end alone can fail:
    // minTime 0.01 without maxTime meets the default 0.005 and is refused. The same goes for
    // minIntensity above 4. This holds for kind "none" as well.
    Expect(flicker.minTime >= 0.0f && flicker.minTime <= flicker.maxTime, BuildingError::BadValue,
           path + ": times must satisfy 0 <= minTime <= maxTime");
    Expect(flicker.minIntensity >= 0.0f && flicker.minIntensity <= flicker.maxIntensity,
           BuildingError::BadValue, path + ": intensities must satisfy 0 <= minIntensity <= maxIntensity");
    return flicker;
}

// Spots keep their file order, and their paths carry the list's key, as in "spots.PropPoints[0]".
// An absent optional list comes back empty.
std::vector<LayoutSpot> ReadSpots(const json& spots, const std::string& path, std::string_view key,
                                  bool withYaw, bool required) {
    std::vector<LayoutSpot> out;
    EachOf(spots, path, key, required, [&](const json& s, const std::string& p) {
        LayoutSpot spot;
        spot.at = Point(s, p, withYaw ? &spot.yaw : nullptr);
        out.push_back(spot);
    });
    return out;
}

// Fills the layout member by member; defaults come from the values it was constructed with. A
// throw leaves it half filled, so the caller must drop it. Just single values are judged here,
// apart from a few pairs such as doorHeight against wallHeight; rules between objects wait for
// CheckLayout.
void ReadMembers(const json& root, BuildingLayout& b) {
    const std::string top;
    Object(root, "the file");
    b.name = Name(root, top);
    b.about = TextOr(root, top, "about");
    b.bounds = Rect(Object(Member(root, top, "bounds"), "bounds"), "bounds");
    b.wallHeight = Positive(root, top, "wallHeight", b.wallHeight);
    b.wallThickness = Positive(root, top, "wallThickness", b.wallThickness);
    b.doorHeight = Positive(root, top, "doorHeight", b.doorHeight);
    Expect(b.doorHeight <= b.wallHeight, BuildingError::BadValue, "doorHeight must not exceed wallHeight");

    EachOf(root, top, "areas", true, [&](const json& a, const std::string& p) {
        Object(a, p);
        b.areas.push_back({Name(a, p), TextOr(a, p, "about"), Rect(a, p),
                           ColorOr(a, p, "floor", {0.12f, 0.11f, 0.10f, 1.0f})});
    });
    EachOf(root, top, "walls", true, [&](const json& w, const std::string& p) {
        Object(w, p);
        b.walls.push_back({Name(w, p), PointAt(w, p, "from"), PointAt(w, p, "to")});
    });
    // The gate is required and goes in first, so it sits at index 0 of the openings. Doors follow,
    // then doorways, whatever order the file lists those members in.
    b.openings.push_back(ReadOpening(Member(root, top, "mainGate"), "mainGate", OpeningKind::MainGate, 4.0f));
    EachOf(root, top, "doors", false, [&](const json& d, const std::string& p) {
        b.openings.push_back(ReadOpening(d, p, OpeningKind::Door, 1.6f));
    });
    EachOf(root, top, "doorways", false, [&](const json& d, const std::string& p) {
        b.openings.push_back(ReadOpening(d, p, OpeningKind::Doorway, 2.0f));
    });
    EachOf(root, top, "cameras", false, [&](const json& c, const std::string& p) {
        Object(c, p);
        const FloorPoint at = PointAt(c, p, "at");
        b.cameras.push_back(
            {.name = Name(c, p),
             .about = TextOr(c, p, "about"),
             .position = {at.x, Positive(c, p, "height", 2.8f), at.z},
             .yaw = NumberOr(c, p, "yaw", 0.0f),
             .pitch = NumberOr(c, p, "pitch", 0.0f),
             .watched = Rect(Object(Member(c, p, "watches"), Child(p, "watches")), Child(p, "watches"))});
    });
    EachOf(root, top, "consoles", false, [&](const json& c, const std::string& p) {
        Object(c, p);
        const json& camera = Member(c, p, "camera");
        // Whole numbers must be written without a fraction: 2 passes, 2.0 is a JSON float and is
        // refused.
        Expect(camera.is_number_integer(), BuildingError::WrongType,
               Child(p, "camera") + " must be a whole number");
        const std::int64_t number = camera.get<std::int64_t>();
        // Bounding the 64-bit value first means the cast to int below cannot change it. Whether
        // the camera exists is settled in CheckConsoles, against the actual number of cameras.
        Expect(number >= 1 && number <= 1000, BuildingError::BadCameraNumber,
               Child(p, "camera") + " must lie in 1..1000");
        b.consoles.push_back({Name(c, p), TextOr(c, p, "about"), PointAt(c, p, "at"),
                              NumberOr(c, p, "yaw", 0.0f), static_cast<int>(number)});
    });
    EachOf(root, top, "figures", false, [&](const json& f, const std::string& p) {
        Object(f, p);
        b.figures.push_back({Name(f, p), PointAt(f, p, "at"), NumberOr(f, p, "yaw", 0.0f)});
    });
    EachOf(root, top, "lamps", false, [&](const json& l, const std::string& p) {
        Object(l, p);
        const FloorPoint at = PointAt(l, p, "at");
        LayoutLamp lamp{.name = Name(l, p),
                        .position = {at.x, Positive(l, p, "height", 2.8f), at.z},
                        .color = ColorOr(l, p, "color", {}),
                        .intensity = NumberOr(l, p, "intensity", 1.0f),
                        .range = Positive(l, p, "range", 8.0f),
                        .flicker = ReadFlicker(Optional(l, "flicker"), Child(p, "flicker"))};
        // Zero is allowed, unlike for range and height, so a lamp may be placed dark.
        Expect(lamp.intensity >= 0.0f, BuildingError::BadValue,
               Child(p, "intensity") + " must not be negative");
        b.lamps.push_back(lamp);
    });
    EachOf(root, top, "furniture", false, [&](const json& f, const std::string& p) {
        Object(f, p);
        b.furniture.push_back({Name(f, p), Rect(f, p), Positive(f, p, "height", 1.0f)});
    });
    EachOf(root, top, "soundZones", false, [&](const json& z, const std::string& p) {
        Object(z, p);
        b.soundZones.push_back({Name(z, p), Rect(z, p), Text(Member(z, p, "clip"), Child(p, "clip"))});
    });

    // Four lists must be present; WindChimePoints may be left out. A yaw is accepted for
    // PropPoints alone.
    const json& spots = Object(Member(root, top, "spots"), "spots");
    b.waitingRooms = ReadSpots(spots, "spots", "WaitingRooms", false, true);
    b.spawnPoints = ReadSpots(spots, "spots", "SpawnPoints", false, true);
    b.ghostJailPoints = ReadSpots(spots, "spots", "GhostJailPoints", false, true);
    b.propPoints = ReadSpots(spots, "spots", "PropPoints", true, true);
    b.windChimePoints = ReadSpots(spots, "spots", "WindChimePoints", false, false);
}

// ---- the rules across members ----

void CheckSpotCounts(const BuildingLayout& b) {
    struct Need {
        const char* list;
        std::size_t have;
        std::size_t least;
    };
    const Need needs[] = {{"WaitingRooms", b.waitingRooms.size(), 1},
                          {"SpawnPoints", b.spawnPoints.size(), 3},
                          {"GhostJailPoints", b.ghostJailPoints.size(), 1},
                          {"PropPoints", b.propPoints.size(), 1}};
    for (const Need& n : needs)
        Expect(n.have >= n.least, BuildingError::TooFewSpots,
               std::string("spots.") + n.list + " has " + std::to_string(n.have) + ", needs at least " +
                   std::to_string(n.least));
}

// Tests positions on the floor plane; heights are not compared with the walls. Contains includes
// the edges, so a wall may run along the outline itself. Openings are not tested here, as
// PlanWalls ties them to walls whose ends are.
void CheckInside(const BuildingLayout& b) {
    auto inside = [&](const FloorPoint& p, const std::string& what) {
        Expect(b.bounds.Contains(p), BuildingError::OutsideBuilding, what);
    };
    // Two corners are enough: both rectangles are axis-aligned and Rect has made sure that min
    // lies below max.
    auto rect = [&](const FloorRect& r, const std::string& what) {
        inside(r.min, what);
        inside(r.max, what);
    };
    auto spots = [&](const std::vector<LayoutSpot>& list, const char* name) {
        for (std::size_t i = 0; i < list.size(); ++i)
            inside(list[i].at, Item(std::string("spots.") + name, i));
    };
    spots(b.waitingRooms, "WaitingRooms");
    spots(b.spawnPoints, "SpawnPoints");
    spots(b.ghostJailPoints, "GhostJailPoints");
    spots(b.propPoints, "PropPoints");
    spots(b.windChimePoints, "WindChimePoints");
    for (const LayoutArea& a : b.areas) rect(a.rect, "area '" + a.name + "'");
    for (const LayoutWall& w : b.walls) {
        inside(w.from, "wall '" + w.name + "'");
        inside(w.to, "wall '" + w.name + "'");
    }
    for (const LayoutCamera& c : b.cameras) {
        inside({c.position.x, c.position.z}, "camera '" + c.name + "'");
        rect(c.watched, "the area camera '" + c.name + "' watches");
    }
    for (const LayoutConsole& c : b.consoles) inside(c.at, "console '" + c.name + "'");
    for (const LayoutLamp& l : b.lamps) inside({l.position.x, l.position.z}, "lamp '" + l.name + "'");
    for (const LayoutFigure& f : b.figures) inside(f.at, "figure '" + f.name + "'");
    for (const LayoutBlock& f : b.furniture) rect(f.rect, "furniture '" + f.name + "'");
    for (const LayoutSoundZone& z : b.soundZones) rect(z.rect, "sound zone '" + z.name + "'");
}

// One set serves all kinds of object, so a lamp may not share a name with a wall either. The
// comparison is by exact text. The building's own name is not part of the set, and spots have no
// names.
void CheckNames(const BuildingLayout& b) {
    std::set<std::string, std::less<>> seen;
    auto add = [&](const std::string& name) {
        Expect(seen.insert(name).second, BuildingError::DuplicateName, "'" + name + "'");
    };
    for (const LayoutArea& a : b.areas) add(a.name);
    for (const LayoutWall& w : b.walls) add(w.name);
    for (const LayoutOpening& o : b.openings) add(o.name);
    for (const LayoutCamera& c : b.cameras) add(c.name);
    for (const LayoutConsole& c : b.consoles) add(c.name);
    for (const LayoutLamp& l : b.lamps) add(l.name);
    for (const LayoutSoundZone& z : b.soundZones) add(z.name);
    for (const LayoutFigure& f : b.figures) add(f.name);
    for (const LayoutBlock& f : b.furniture) add(f.name);
}

// Camera numbers count from 1, so with four cameras 4 is the last one allowed and 5 is refused. In
// a building without cameras the count is 0 and any console is refused.
void CheckConsoles(const BuildingLayout& b) {
    const int count = static_cast<int>(b.cameras.size());
    for (const LayoutConsole& c : b.consoles)
        Expect(c.camera >= 1 && c.camera <= count, BuildingError::BadCameraNumber,
               "console '" + c.name + "' starts on camera " + std::to_string(c.camera) + " of " +
                   std::to_string(count));
}

// The order decides which fault is reported when there are several. PlanWalls is run here for its
// checks alone and its result is dropped, so a layout that passes has already been planned once.
void CheckLayout(const BuildingLayout& b) {
    CheckSpotCounts(b);
    CheckInside(b);
    CheckNames(b);
    CheckConsoles(b);
    PlanWalls(b);  // throws on walls that are not straight and on misplaced openings
}

// Leaves the layout unset, which is what makes ok() false. A full message reads like "room.json:
// missing field: doors[3].at"; with an empty detail it stops after the error text.
BuildingLayoutResult Refused(std::string_view source, BuildingError id, std::string_view detail) {
    BuildingLayoutResult result;
    result.error = id;
    result.message = std::string(source) + ": " + std::string(BuildingErrorText(id));
    if (!detail.empty()) result.message += ": " + std::string(detail);
    return result;
}

}  // namespace

// Parsing has its own try block so that broken syntax is reported as NotJson, while a JSON
// exception from the later steps becomes BadValue. Text that is valid JSON but not an object, such
// as "null", passes the first block and is refused as a wrong type in the second.
BuildingLayoutResult ReadBuildingLayout(std::string_view text, std::string_view source) {
    json root;
    try {
        root = json::parse(text);
    } catch (const json::exception& e) {
        return Refused(source, BuildingError::NotJson, e.what());
    }
    try {
        BuildingLayout layout;
        ReadMembers(root, layout);
        CheckLayout(layout);
        BuildingLayoutResult result;
        // Reached only once all checks have passed, so a result never carries a partly checked
        // layout.
        result.layout = std::move(layout);
        return result;
    } catch (const BuildingDataError& e) {
        return Refused(source, e.id, e.what());
    } catch (const json::exception& e) {  // a value that does not fit its C++ type
        return Refused(source, BuildingError::BadValue, e.what());
    }
}

BuildingLayoutResult LoadBuildingLayout(const std::filesystem::path& file) {
    const std::string source = file.string();
    std::error_code ec;
    // With an error code the call does not throw; it is false for a missing path and also for a
    // directory, so both are reported as FileMissing.
    if (!std::filesystem::is_regular_file(file, ec)) return Refused(source, BuildingError::FileMissing, "");
    const std::uintmax_t size = std::filesystem::file_size(file, ec);
    // Must come before the size test: on failure file_size returns the largest value of its type,
    // which would otherwise be reported as a file too large.
    if (ec) return Refused(source, BuildingError::FileUnreadable, ec.message());
    if (size > kMaxBuildingFileBytes)
        return Refused(source, BuildingError::FileTooLarge,
                       std::to_string(size) + " bytes, at most " + std::to_string(kMaxBuildingFileBytes));
    // Binary mode hands the parser the bytes as they are on disk, without newline translation. An
    // empty file gives empty text, which the parser refuses as NotJson.
    std::ifstream in(file, std::ios::binary);
    if (!in.is_open()) return Refused(source, BuildingError::FileUnreadable, "");
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) return Refused(source, BuildingError::FileUnreadable, "");
    return ReadBuildingLayout(text.str(), source);
}

// Loads each path once and shares the constant layout from then on, so later changes to the file
// are not seen while the program runs. On failure it returns null and sets whyNot; on success
// whyNot is left untouched.
std::shared_ptr<const BuildingLayout> LoadSharedBuildingLayout(const std::filesystem::path& file,
                                                               std::string& whyNot) {
    static std::mutex lock;
    static std::map<std::filesystem::path, std::shared_ptr<const BuildingLayout>> read;
    // Held through the load as well, so two threads asking for the same path read it once; the
    // price is that requests for other paths wait too.
    const std::scoped_lock guard(lock);
    // The lookup creates an empty entry for a new path. A failed load leaves it empty, so the next
    // call tries the file again. Paths are compared as written: a relative and an absolute
    // spelling of one file are loaded separately.
    std::shared_ptr<const BuildingLayout>& layout = read[file];
    if (layout) return layout;
    BuildingLayoutResult result = LoadBuildingLayout(file);
    if (!result.ok()) {
        whyNot = std::move(result.message);
        return nullptr;
    }
    layout = std::make_shared<const BuildingLayout>(std::move(*result.layout));
    return layout;
}
