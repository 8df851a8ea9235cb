/*
 * Decodes one message from a byte span with a single cursor, pos_, that only moves forward. A
 * caller loops on Next, which decodes a key into field_ and wireType_, then calls the matching
 * Read method or Skip to consume the value. Skipping that second step would make Next take value
 * bytes for a key. The first failure fills error_, after which Next returns false, so a caller
 * tells a clean end from a bad input by failed().
 */
#include "platform/serial/ProtoReader.h"

#include <cstring>

#include "platform/serial/ProtoWire.h"
#include "platform/text/Utf8.h"

namespace Engine {

// Keeps only the first error, and returns false so that callers can fail and return in one
// statement.
bool ProtoReader::Fail(std::string_view why) {
    if (error_.empty()) error_ = std::string(why) + " at byte " + std::to_string(pos_);
    return false;
}

bool ProtoReader::ReadVarint(std::uint64_t& out) {
    out = 0;
    for (int i = 0; i < 10; ++i) {
        if (pos_ >= data_.size()) return Fail("varint cut short");
        const std::uint8_t b = data_[pos_++];
        // Seven bits per byte, lowest group first: AC 02 gives 0x2C + (2 << 7) = 300.
        out |= static_cast<std::uint64_t>(b & 0x7F) << (7 * i);
        if (!(b & 0x80)) return true;
    }
    return Fail("varint longer than ten bytes");
}

bool ProtoReader::Next() {
    if (failed() || pos_ >= data_.size()) return false;
    std::uint64_t key;
    if (!ReadVarint(key)) return false;
    // The low three bits are the wire type, the rest the field number: key 0x0A is field 1,
    // length-delimited.
    field_ = static_cast<int>(key >> 3);
    wireType_ = static_cast<int>(key & 7);
    if (key >> 3 == 0 || key >> 3 > 0x1FFFFFFF) return Fail("bad field number");
    return true;
}

bool ProtoReader::Expect(int wireType) {
    return wireType_ == wireType ? true : Fail("wrong wire type for field " + std::to_string(field_));
}

bool ProtoReader::ReadInt32(std::int32_t& out) {
    std::uint64_t v;
    if (!Expect(kWireVarint) || !ReadVarint(v)) return false;
    out = static_cast<std::int32_t>(static_cast<std::uint32_t>(v));  // int32 keeps the low 32 bits
    return true;
}

bool ProtoReader::ReadBool(bool& out) {
    std::uint64_t v;
    if (!Expect(kWireVarint) || !ReadVarint(v)) return false;
    out = v != 0;
    return true;
}

bool ProtoReader::ReadFloat(float& out) {
    if (!Expect(kWireFixed32)) return false;
    // pos_ never passes the size, so this subtraction cannot wrap.
    if (data_.size() - pos_ < 4) return Fail("float cut short");
    std::uint32_t bits = 0;
    // Assembled from little-endian bytes whatever the host's order: 00 00 80 3F becomes
    // 0x3F800000, which is 1.0f.
    for (int i = 0; i < 4; ++i) bits |= static_cast<std::uint32_t>(data_[pos_ + i]) << (8 * i);
    pos_ += 4;
    std::memcpy(&out, &bits, sizeof out);
    return true;
}

bool ProtoReader::ReadString(std::string& out) {
    std::uint64_t len;
    if (!Expect(kWireLengthDelimited) || !ReadVarint(len)) return false;
    // Compared with the bytes left, because pos_ + len could overflow for a huge length.
    if (len > data_.size() - pos_) return Fail("length past the end");
    const std::string_view text(reinterpret_cast<const char*>(data_.data() + pos_), len);
    if (!IsValidUtf8(text)) return Fail("invalid UTF-8 in field " + std::to_string(field_));
    out.assign(text);
    pos_ += len;
    return true;
}

bool ProtoReader::Skip() {
    std::uint64_t v;
    switch (wireType_) {
        case kWireVarint: return ReadVarint(v);
        case kWireFixed64:
            if (data_.size() - pos_ < 8) return Fail("fixed64 cut short");
            pos_ += 8;
            return true;
        case kWireFixed32:
            if (data_.size() - pos_ < 4) return Fail("fixed32 cut short");
            pos_ += 4;
            return true;
        // Strings, bytes and nested messages are passed over whole, without a UTF-8 check.
        case kWireLengthDelimited:
            if (!ReadVarint(v)) return false;
            if (v > data_.size() - pos_) return Fail("length past the end");
            pos_ += v;
            return true;
        default: return Fail("unsupported wire type " + std::to_string(wireType_));
    }
}

}  // namespace Engine
