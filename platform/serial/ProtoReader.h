// Reads the Protocol Buffers binary format field by field from a byte span. Every read checks
// its bounds first; a malformed input (a varint over ten bytes, a length past the end, a group or
// unknown wire type) stops the reader with an error, and nothing is allocated for the bad part.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace Engine {

class ProtoReader {
public:
    explicit ProtoReader(std::span<const std::uint8_t> bytes) : data_(bytes) {}

    // Moves to the next field; false at the end of the input or on an error.
    bool Next();
    int field() const { return field_; }
    int wireType() const { return wireType_; }

    // Reads the current field's value; a wrong wire type is an error.
    bool ReadInt32(std::int32_t& out);
    bool ReadBool(bool& out);
    bool ReadFloat(float& out);
    // Only valid UTF-8 is accepted.
    bool ReadString(std::string& out);
    // Skips the current field's value (for unknown fields).
    bool Skip();

    bool failed() const { return !error_.empty(); }
    const std::string& error() const { return error_; }

private:
    bool ReadVarint(std::uint64_t& out);
    bool Fail(std::string_view why);
    bool Expect(int wireType);

    std::span<const std::uint8_t> data_;
    std::size_t pos_ = 0;
    int field_ = 0;
    int wireType_ = 0;
    std::string error_;
};

}  // namespace Engine
