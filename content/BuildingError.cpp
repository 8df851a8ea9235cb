/*
 * Turns an error id into the short fixed text that refusal messages carry, by a linear search
 * through one constant table.
 */
#include "content/BuildingError.h"

#include <array>
#include <utility>

std::string_view BuildingErrorText(BuildingError error) {
    // The size 15 matches the enumerators of BuildingError. A new id needs a row here and a larger
    // size; without its row the search runs off the end and gives "unknown error".
    static constexpr std::array<std::pair<BuildingError, std::string_view>, 15> kTexts{{
        {BuildingError::None, "no error"},
        {BuildingError::FileMissing, "file not found"},
        {BuildingError::FileUnreadable, "file cannot be read"},
        {BuildingError::FileTooLarge, "file too large"},
        {BuildingError::NotJson, "not valid JSON"},
        {BuildingError::MissingField, "missing field"},
        {BuildingError::WrongType, "wrong type"},
        {BuildingError::BadValue, "bad value"},
        {BuildingError::WallNotStraight, "wall not along x or z"},
        {BuildingError::OpeningOffWall, "opening not on a wall"},
        {BuildingError::OpeningsOverlap, "openings overlap"},
        {BuildingError::BadCameraNumber, "no such camera"},
        {BuildingError::DuplicateName, "name used twice"},
        {BuildingError::TooFewSpots, "too few spots"},
        {BuildingError::OutsideBuilding, "outside the building"},
    }};
    for (const auto& [id, text] : kTexts)
        if (id == error) return text;
    return "unknown error";
}
