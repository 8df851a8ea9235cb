/*
 * Appends a batch to a buffer the caller owns. Start goes first, since the reader looks for the
 * sequence and time only at the front; each Add then appends one entry. Add picks the compact form
 * when the message fits what BatchReader accepts, and otherwise falls back to Whole, so nothing is
 * lost for want of a compact layout. Lengths are computed before the bytes they announce, which
 * lets everything be written in one forward pass.
 */
#include "platform/net/wire/BatchWriter.h"

#include <google/protobuf/io/coded_stream.h>

namespace Net::Wire {

namespace {

using google::protobuf::io::CodedOutputStream;

// The keys of the repeated values inside a call's and a state's payload.
constexpr std::uint8_t kArgsKey = (3 << 3) | 2;    // RemoteCall.args
// A field key is the field number shifted left by three plus the wire type, here 2 for
// length-delimited: (2 << 3) | 2 = 18.
constexpr std::uint8_t kValuesKey = (2 << 3) | 2;  // StateUpdate.values

// A call the compact form holds: by number, to a view id it can write.
bool IsCompact(const RemoteCall& call) {
    // The reader refuses call id 0, the compact layout has no room for a method name, and a
    // negative view id would exceed the reader's limit once cast to unsigned.
    return call.call_id() != 0 && call.method().empty() && call.view_id() > 0;
}

}  // namespace

void BatchWriter::Start(std::uint32_t sequence) {
    out_.push_back(BatchReader::kSequenceKey);
    Varint(sequence);
}

void BatchWriter::Start(std::uint32_t sequence, std::int64_t serverTimeMs) {
    Start(sequence);
    out_.push_back(BatchReader::kServerTimeKey);
    Varint(static_cast<std::uint64_t>(serverTimeMs));
}

void BatchWriter::Add(const ClientMessage& message) {
    if (message.has_remote_call() && IsCompact(message.remote_call())) {
        const RemoteCall& call = message.remote_call();
        const bool toAll = call.target() == CALL_TARGET_ALL;
        // A call to all omits the target; the reader then leaves `with` at 0, which DecodeEntry
        // casts back to the target.
        Call(toAll ? BatchReader::kCall : BatchReader::kCallWith, static_cast<std::uint32_t>(call.target()), call);
    } else if (message.has_state_update() && message.state_update().view_id() > 0) {
        State(BatchReader::kState, 0, message.state_update());
    } else {
        Whole(BatchReader::kClientMessageKey, message);
    }
}

void BatchWriter::Add(const ServerMessage& message) {
    const std::int32_t sender = message.sender();
    const std::uint32_t with = static_cast<std::uint32_t>(sender);
    // A negative sender would be out of the reader's range, and the compact form from the service
    // carries no target, so both cases are sent whole.
    if (sender >= 0 && message.has_remote_call() && IsCompact(message.remote_call()) &&
        message.remote_call().target() == CALL_TARGET_ALL) {
        // Sender 0 is left out because the reader reports 0 when the number is missing.
        Call(sender == 0 ? BatchReader::kCall : BatchReader::kCallWith, with, message.remote_call());
    } else if (sender >= 0 && message.has_state_update() && message.state_update().view_id() > 0) {
        State(sender == 0 ? BatchReader::kState : BatchReader::kStateFrom, with, message.state_update());
    } else {
        Whole(BatchReader::kServiceMessageKey, message);
    }
}

void BatchWriter::Varint(std::uint64_t value) {
    while (value >= 0x80) {
        // The cast keeps the low eight bits and the top one marks that more follow: 300 is written
        // as 0xAC, then 300 >> 7 = 2.
        out_.push_back(static_cast<std::uint8_t>(value | 0x80));
        value >>= 7;
    }
    out_.push_back(static_cast<std::uint8_t>(value));
}

void BatchWriter::Whole(std::uint8_t key, const google::protobuf::MessageLite& message) {
    // ByteSizeLong also caches the sizes that SerializeWithCachedSizesToArray relies on, so the
    // message must not change between the two calls.
    const std::size_t size = message.ByteSizeLong();
    out_.push_back(key);
    Varint(size);
    // An offset is kept instead of a pointer, because the resize may move the buffer.
    const std::size_t at = out_.size();
    out_.resize(at + size);
    message.SerializeWithCachedSizesToArray(out_.data() + at);
}

void BatchWriter::Call(std::uint8_t kind, std::uint32_t with, const RemoteCall& call) {
    out_.push_back(kind);
    if (kind == BatchReader::kCallWith) Varint(with);
    Varint(static_cast<std::uint32_t>(call.view_id()));
    Varint(call.call_id());
    Values(kArgsKey, call.args());
}

void BatchWriter::State(std::uint8_t kind, std::uint32_t with, const StateUpdate& state) {
    out_.push_back(kind);
    if (kind == BatchReader::kStateFrom) Varint(with);
    Varint(static_cast<std::uint32_t>(state.view_id()));
    Values(kValuesKey, state.values());
}

// The values as the fields of their message, behind their total length.
void BatchWriter::Values(std::uint8_t key, const google::protobuf::RepeatedPtrField<Value>& values) {
    std::size_t length = 0;
    for (const Value& value : values) {
        const std::size_t size = value.ByteSizeLong();
        // Counts key byte, length varint and body: values of 5 and 200 bytes give 7 + 203 = 210.
        length += 1 + CodedOutputStream::VarintSize64(size) + size;
    }
    Varint(length);
    for (const Value& value : values) {
        // Uses the size cached by the first loop, so the fields add up to the length already
        // written.
        const int size = value.GetCachedSize();
        out_.push_back(key);
        Varint(static_cast<std::uint32_t>(size));
        const std::size_t at = out_.size();
        out_.resize(at + static_cast<std::size_t>(size));
        value.SerializeWithCachedSizesToArray(out_.data() + at);
    }
}

}  // namespace Net::Wire
