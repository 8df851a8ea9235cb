/*
 * Walks the bytes of one batch without copying payloads. The constructor consumes the optional
 * header fields, then each Next call reads one entry and leaves at_ on the kind byte of the
 * following one. All reads go through ReadVarint and ReadPayload, which check the remaining length
 * before they advance. The first fault is stored in error_ and stops further reading, so a caller
 * loops on Next and then looks at error() to tell a fault from the end.
 */
#include "platform/net/wire/BatchReader.h"

#include <cstdint>

namespace Net::Wire {

namespace {
// Ids are later cast to signed 32-bit numbers; this limit keeps them from turning negative.
constexpr std::uint32_t kMaxId = INT32_MAX;
}  // namespace

BatchReader::BatchReader(std::span<const std::uint8_t> bytes, BatchOf of) : bytes_(bytes), of_(of) {
    std::uint64_t value = 0;
    // The field may be absent: the sequence then stays 0 and this byte is taken as the start of
    // what follows.
    if (at_ < bytes_.size() && bytes_[at_] == kSequenceKey) {
        ++at_;
        if (!ReadVarint(value, UINT32_MAX, "sequence")) return;
        sequence_ = static_cast<std::uint32_t>(value);
    }
    if (of_ == BatchOf::Service && at_ < bytes_.size() && bytes_[at_] == kServerTimeKey) {
        ++at_;
        if (!ReadVarint(value, UINT64_MAX, "server time")) return;
        serverTimeMs_ = static_cast<std::int64_t>(value);
    }
}

bool BatchReader::Next(BatchEntry& entry) {
    // A fault in the constructor also ends here, so a bad header yields no entries.
    if (!error_.empty() || at_ == bytes_.size()) return false;
    const std::size_t start = at_;
    const std::uint8_t kind = bytes_[at_++];
    const std::uint8_t messageKey = of_ == BatchOf::Client ? kClientMessageKey : kServiceMessageKey;
    entry = BatchEntry{};
    if (kind == messageKey) {
        entry.kind = EntryKind::Message;
    } else if (kind == kCall || kind == kCallWith) {
        entry.kind = EntryKind::Call;
        entry.hasWith = kind == kCallWith;
    } else if (kind == kState || (kind == kStateFrom && of_ == BatchOf::Service)) {
        entry.kind = EntryKind::State;
        entry.hasWith = kind == kStateFrom;
    } else {
        return Fail("unknown entry kind " + std::to_string(kind) + " at byte " + std::to_string(start));
    }
    if (entry.kind != EntryKind::Message) {
        std::uint32_t viewId = 0;
        if (entry.hasWith && !ReadNumber(entry.with, kMaxId, "sender or target")) return false;
        if (!ReadNumber(viewId, kMaxId, "view id")) return false;
        entry.viewId = static_cast<std::int32_t>(viewId);
        if (entry.kind == EntryKind::Call && !ReadNumber(entry.callId, UINT32_MAX, "call id")) return false;
        if (entry.kind == EntryKind::Call && entry.callId == 0) return Fail("a call numbered 0");
    }
    if (!ReadPayload(entry)) return false;
    // For a state with view id 5 and a 3-byte payload this is 1 + 1 + 1 + 3 = 6.
    entry.size = at_ - start;
    return true;
}

bool BatchReader::ReadVarint(std::uint64_t& value, std::uint64_t max, const char* what) {
    value = 0;
    for (int shift = 0; shift < 64; shift += 7) {
        if (at_ == bytes_.size()) return Fail(std::string("the batch ends inside its ") + what);
        const std::uint8_t byte = bytes_[at_++];
        // Each byte adds seven bits, lowest first: 0xAC 0x02 gives 44 + (2 << 7) = 300.
        value |= static_cast<std::uint64_t>(byte & 0x7f) << shift;
        if ((byte & 0x80) == 0) {
            if (value > max) return Fail(std::string(what) + " " + std::to_string(value) + " out of range");
            return true;
        }
    }
    return Fail(std::string(what) + " longer than ten bytes");
}

bool BatchReader::ReadNumber(std::uint32_t& value, std::uint32_t max, const char* what) {
    std::uint64_t wide = 0;
    if (!ReadVarint(wide, max, what)) return false;
    value = static_cast<std::uint32_t>(wide);
    return true;
}

bool BatchReader::ReadPayload(BatchEntry& entry) {
    std::uint64_t length = 0;
    if (!ReadVarint(length, UINT32_MAX, "length")) return false;
    // Comparing with what is left, instead of adding length to at_, cannot overflow, as at_ never
    // passes the end.
    if (length > bytes_.size() - at_)
        return Fail("an entry of " + std::to_string(length) + " bytes where " +
                    std::to_string(bytes_.size() - at_) + " are left");
    // The payload is a view into the caller's buffer and is valid only as long as that buffer.
    entry.payload = bytes_.subspan(at_, static_cast<std::size_t>(length));
    at_ += static_cast<std::size_t>(length);
    return true;
}

bool BatchReader::Fail(std::string why) {
    error_ = std::move(why);
    return false;
}

}  // namespace Net::Wire
