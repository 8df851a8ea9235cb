/*
 * Appends each field to bytes_ as a key followed by its value, in the order of the calls. Keys,
 * lengths, integers and booleans all go through WriteVarint; floats are four fixed bytes.
 */
#include "platform/serial/ProtoWriter.h"

#include <cstring>

#include "platform/serial/ProtoWire.h"

namespace Engine {

void ProtoWriter::WriteKey(int field, int wireType) {
    WriteVarint((static_cast<std::uint64_t>(field) << 3) | static_cast<std::uint64_t>(wireType));
}

void ProtoWriter::WriteVarint(std::uint64_t value) {
    while (value >= 0x80) {
        // The set high bit says another byte follows, and the cast keeps the low eight bits: 300
        // goes out as AC 02.
        bytes_.push_back(static_cast<std::uint8_t>(value | 0x80));
        value >>= 7;
    }
    bytes_.push_back(static_cast<std::uint8_t>(value));
}

void ProtoWriter::WriteString(int field, std::string_view value) {
    WriteKey(field, kWireLengthDelimited);
    WriteVarint(value.size());
    bytes_.insert(bytes_.end(), value.begin(), value.end());
}

void ProtoWriter::WriteInt32(int field, std::int32_t value) {
    WriteKey(field, kWireVarint);
    WriteVarint(static_cast<std::uint64_t>(static_cast<std::int64_t>(value)));
}

void ProtoWriter::WriteBool(int field, bool value) {
    WriteKey(field, kWireVarint);
    WriteVarint(value ? 1 : 0);
}

void ProtoWriter::WriteFloat(int field, float value) {
    WriteKey(field, kWireFixed32);
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    // Lowest byte first on every host, matching how ProtoReader::ReadFloat assembles them.
    for (int i = 0; i < 4; ++i) bytes_.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
}

}  // namespace Engine
