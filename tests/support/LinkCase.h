// The links a multi-client suite runs on: clean, and lossy (delay, jitter, loss and duplicates,
// drawn from the service's fixed seed), for behaviour that must hold on a real network.
//
//   class RoundTest : public testing::TestWithParam<TestSupport::LinkCase> {};
//   INSTANTIATE_TEST_SUITE_P(Links, RoundTest, testing::ValuesIn(TestSupport::kLinkCases),
//                            TestSupport::LinkCaseName);
#pragma once

#include <array>
#include <cmath>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "server/loopback/LinkConditions.h"

namespace TestSupport {

struct LinkCase {
    const char* name;
    Server::LinkConditions conditions;
};

inline constexpr LinkCase kCleanLink{"Clean", {}};
inline constexpr LinkCase kLossyLink{
    "Lossy",
    {.delay = Server::Time{40'000}, .jitter = Server::Time{20'000}, .loss = 0.05, .duplicate = 0.02}};
inline constexpr std::array<LinkCase, 2> kLinkCases{kCleanLink, kLossyLink};

inline std::string LinkCaseName(const testing::TestParamInfo<LinkCase>& info) { return info.param.name; }
inline void PrintTo(const LinkCase& c, std::ostream* out) { *out << c.name; }

// Frames of `dt` a message from one client to another may take beyond what it takes on a clean
// link: the delay both ways and the jitter, and one resend of a lost packet in each direction.
inline int ExtraFrames(const Server::LinkConditions& c, float dt) {
    Server::Time extra = 2 * c.delay + c.jitter;
    if (c.loss > 0.0) extra += 2 * (c.resend + 2 * c.delay);
    return static_cast<int>(std::ceil(static_cast<double>(extra.count()) / 1e6 / static_cast<double>(dt)));
}

}  // namespace TestSupport
