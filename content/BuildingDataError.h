// Thrown inside content/ while building data is read and checked; the public reading functions
// catch it and hand back a BuildingLayoutResult instead.
#pragma once

#include <stdexcept>
#include <string>

#include "content/BuildingError.h"

class BuildingDataError : public std::runtime_error {
public:
    BuildingDataError(BuildingError id, const std::string& detail) : std::runtime_error(detail), id(id) {}
    BuildingError id;
};
