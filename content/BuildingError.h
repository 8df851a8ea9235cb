// Why building data was refused: an id per fault with its text from one table, and the result of a
// read that carries either the layout or the fault with a message naming the file and the field.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "content/BuildingLayout.h"

enum class BuildingError {
    None,
    FileMissing,      // no file at the path
    FileUnreadable,   // the file exists but cannot be read
    FileTooLarge,     // the file is larger than any building needs
    NotJson,          // the text is not JSON
    MissingField,     // a required member is absent
    WrongType,        // a member has the wrong JSON type
    BadValue,         // a number out of range, an unknown word, an empty name
    WallNotStraight,  // a wall is not along x or z, or has no length
    OpeningOffWall,   // a door, doorway or gate stands on no wall, or sticks out of its wall
    OpeningsOverlap,  // two openings share a piece of one wall
    BadCameraNumber,  // a console starts on a camera that does not exist
    DuplicateName,    // two objects of the building share a name
    TooFewSpots,      // a spot list is shorter than the match needs
    OutsideBuilding,  // something lies outside the building's bounds
};

std::string_view BuildingErrorText(BuildingError error);

struct BuildingLayoutResult {
    std::optional<BuildingLayout> layout;
    BuildingError error = BuildingError::None;
    // "<source>: <error text>: <where and what>", empty on success.
    std::string message;

    bool ok() const { return layout.has_value(); }
};
