// Writes the Protocol Buffers binary format field by field into a growable buffer.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace Engine {

class ProtoWriter {
public:
    void WriteString(int field, std::string_view value);
    // int32 goes out as the varint of its 64-bit sign extension: ten bytes when negative.
    void WriteInt32(int field, std::int32_t value);
    void WriteBool(int field, bool value);
    void WriteFloat(int field, float value);

    const std::vector<std::uint8_t>& bytes() const { return bytes_; }
    std::vector<std::uint8_t> Take() { return std::move(bytes_); }

private:
    void WriteKey(int field, int wireType);
    void WriteVarint(std::uint64_t value);
    std::vector<std::uint8_t> bytes_;
};

}  // namespace Engine
