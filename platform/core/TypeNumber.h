// A number for each type, the same in every world of the process and given on first use, so that
// finding by type is an index or a comparison of numbers, not a look-up by type name.
#pragma once

#include <cstddef>

namespace Engine {

class TypeNumber {
public:
    template <class T>
    static std::size_t Of() {
        static const std::size_t number = Next();
        return number;
    }

private:
    static std::size_t Next();
};

}  // namespace Engine
