/*
 * Makes readable type names, which Callback::TypeName joins into a handler type's name.
 */
#include "foundation/Callback.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace Quorvel::Client::Game::Common::detail {

std::string ShortTypeName(const std::type_info& type) {
    // std::string names a template instance, which would otherwise keep its long full name.
    if (type == typeid(std::string)) return "string";
    int status = 0;
    // The demangler allocates its result with malloc, so the buffer must go back through free.
    std::unique_ptr<char, decltype(&std::free)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), &std::free);
    std::string name = status == 0 && demangled ? demangled.get() : type.name();
    // Templates keep their full name; plain names lose their namespaces.
    if (name.find('<') == std::string::npos) {
        const auto colon = name.rfind("::");
        if (colon != std::string::npos) name.erase(0, colon + 2);
    }
    return name;
}

}  // namespace Quorvel::Client::Game::Common::detail
