// Parses a zuzid command line as main does, with what it prints kept in `said` instead of shown.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "AppOptions.h"

inline std::optional<int> ParseQuietly(std::vector<std::string> args, AppOptions& options, std::string& said) {
    std::vector<char*> argv;
    args.insert(args.begin(), "zuzid");
    for (auto& a : args) argv.push_back(a.data());
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    const auto code = ParseAppOptions(static_cast<int>(argv.size()), argv.data(), options);
    said = testing::internal::GetCapturedStderr() + testing::internal::GetCapturedStdout();
    return code;
}
