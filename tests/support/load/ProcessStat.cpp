/*
 * Turns the text of two /proc files into one sample of CPU seconds and resident memory. Read
 * builds the paths and loads both files, and the two parsers work on text alone, so they can be
 * fed fixed strings. Every failure ends as an empty optional, and a sample needs both values.
 */
#include "tests/support/load/ProcessStat.h"

#include <charconv>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace LoadSupport {

namespace {

// The number at the start of `text`, after spaces; nothing when there is none.
std::optional<double> LeadingNumber(std::string_view text) {
    const std::size_t start = text.find_first_not_of(" \t");
    if (start == std::string_view::npos) {
        return std::nullopt;
    }
    double value = 0;
    // from_chars stops at the first character that is not part of the number, so a unit such as "
    // kB" may follow it.
    const auto [end, error] = std::from_chars(text.data() + start, text.data() + text.size(), value);
    if (error != std::errc{}) {
        return std::nullopt;
    }
    return value;
}

// A file that cannot be opened gives an empty string, which both parsers answer with nothing.
std::string ReadAll(const std::string& path) {
    std::ifstream file(path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

}  // namespace

std::optional<double> ProcessStat::CpuSeconds(std::string_view statLine, long ticksPerSecond) {
    // Fields after the command: state (3), ..., utime (14), stime (15).
    const std::size_t commandEnd = statLine.rfind(')');
    if (commandEnd == std::string_view::npos || ticksPerSecond <= 0) {
        return std::nullopt;
    }
    // Cutting after the last ')' keeps spaces in the command name from shifting the field count:
    // "7 (a) b) S 1" leaves " S 1", so field 3 is S.
    std::string_view rest = statLine.substr(commandEnd + 1);
    double ticks = 0;
    for (int field = 3; field <= 15; ++field) {
        const std::size_t start = rest.find_first_not_of(' ');
        if (start == std::string_view::npos) {
            return std::nullopt;
        }
        rest.remove_prefix(start);
        if (field >= 14) {
            const auto value = LeadingNumber(rest);
            if (!value) {
                return std::nullopt;
            }
            ticks += *value;
        }
        const std::size_t end = rest.find(' ');
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end);
    }
    // With utime 250, stime 50 and 100 ticks per second this gives 3.0.
    return ticks / static_cast<double>(ticksPerSecond);
}

std::optional<double> ProcessStat::RssMiB(std::string_view status) {
    constexpr std::string_view kKey = "VmRSS:";
    for (std::size_t at = 0; at < status.size();) {
        std::size_t end = status.find('\n', at);
        end = end == std::string_view::npos ? status.size() : end;
        const std::string_view line = status.substr(at, end - at);
        if (line.starts_with(kKey)) {
            const auto kib = LeadingNumber(line.substr(kKey.size()));
            // The value is in KiB: "VmRSS: 2048 kB" gives 2.0.
            return kib ? std::optional<double>(*kib / 1024.0) : std::nullopt;
        }
        at = end + 1;
    }
    return std::nullopt;
}

std::optional<ProcessSample> ProcessStat::Read(pid_t pid) {
    const std::string base = "/proc/" + std::to_string(pid);
    const auto cpu = CpuSeconds(ReadAll(base + "/stat"), sysconf(_SC_CLK_TCK));
    const auto rss = RssMiB(ReadAll(base + "/status"));
    if (!cpu || !rss) {
        return std::nullopt;
    }
    return ProcessSample{*cpu, *rss};
}

}  // namespace LoadSupport
