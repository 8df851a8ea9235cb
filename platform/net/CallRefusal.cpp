/*
 * Turns a refusal reason into its text by using the enum value as a table index.
 */
#include "platform/net/CallRefusal.h"

#include <array>

namespace Net {

namespace {

constexpr std::array kTexts{
    "accepted",
    "no such networked object here",
    "no receiver",
    "arguments of the wrong kinds",
    "only the master client sends it",
    "only the object's controller sends it",
    "its rule does not allow this sender",
    "a value the receiver cannot take",
    "done already",
};
// This checks the count, not the order: a new reason needs its text at the matching position.
static_assert(kTexts.size() == static_cast<std::size_t>(CallRefusal::Repeated) + 1,
              "one text per refusal");

}  // namespace

const char* ToString(CallRefusal reason) {
    const auto i = static_cast<std::size_t>(reason);
    return i < kTexts.size() ? kTexts[i] : "unknown refusal";
}

}  // namespace Net
