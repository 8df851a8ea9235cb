/*
 * Joins the batch layout to the Protocol Buffers messages. Encoding hands each message of a batch
 * to a BatchWriter; decoding lets a BatchReader split the bytes and DecodeEntry rebuild a message
 * from each entry. For compact entries the payload is parsed first and the numbers from the entry
 * header are filled in afterwards, because parsing clears the message. Each failed batch decode
 * returns false with a reason, taken either from the reader or from the entry that would not
 * parse.
 */
#include "platform/net/wire/Framing.h"

#include "platform/net/wire/BatchWriter.h"

namespace Net::Wire {

namespace {

bool Parse(std::span<const std::uint8_t> bytes, google::protobuf::MessageLite& message) {
    // ParseFromArray takes an int, so a larger size is refused before the cast could change it.
    return bytes.size() <= static_cast<std::size_t>(INT32_MAX) &&
           message.ParseFromArray(bytes.data(), static_cast<int>(bytes.size()));
}

// A compact call's payload holds its arguments and nothing else.
bool ReadCall(const BatchEntry& entry, RemoteCall& call) {
    // The payload is parsed as a full RemoteCall, so it could also carry fields the entry header
    // supplies; any of them with a non-default value makes the entry unreadable.
    if (!Parse(entry.payload, call) || call.view_id() != 0 || call.call_id() != 0 || !call.method().empty() ||
        call.target() != CALL_TARGET_ALL)
        return false;
    call.set_view_id(entry.viewId);
    call.set_call_id(entry.callId);
    return true;
}

bool ReadState(const BatchEntry& entry, StateUpdate& state) {
    // As with calls, the view id may come only from the entry header.
    if (!Parse(entry.payload, state) || state.view_id() != 0) return false;
    state.set_view_id(entry.viewId);
    return true;
}

template <class Batch>
bool ReadEntries(BatchReader& reader, Batch& batch, std::string& whyNot) {
    BatchEntry entry;
    while (reader.Next(entry)) {
        // Decodes straight into a newly added message, which is taken off again on failure so that
        // only readable ones stay in the batch.
        if (!DecodeEntry(entry, *batch.add_messages())) {
            batch.mutable_messages()->RemoveLast();
            // The reader already stands behind the entry, so its size is subtracted to name its
            // first byte: 16 - 6 = 10.
            whyNot = "unreadable message at byte " + std::to_string(reader.Offset() - entry.size);
            return false;
        }
    }
    // Next returns false both at the end and at a fault; only an empty error means the whole batch
    // was read.
    whyNot = reader.error();
    return whyNot.empty();
}

}  // namespace

bool DecodeEntry(const BatchEntry& entry, ClientMessage& message) {
    switch (entry.kind) {
        case EntryKind::Message: return Parse(entry.payload, message);
        case EntryKind::Call: {
            RemoteCall& call = *message.mutable_remote_call();
            if (!ReadCall(entry, call)) return false;
            // The target is set after ReadCall, which would clear an earlier value and rejects a
            // payload that brings its own.
            call.set_target(static_cast<CallTarget>(entry.with));
            return true;
        }
        case EntryKind::State: return ReadState(entry, *message.mutable_state_update());
    }
    return false;
}

bool DecodeEntry(const BatchEntry& entry, ServerMessage& message) {
    switch (entry.kind) {
        case EntryKind::Message: return Parse(entry.payload, message);
        case EntryKind::Call:
            // An entry without a sender gives 0 here, which SenderOf resolves to the actor whose
            // block holds the view.
            message.set_sender(static_cast<std::int32_t>(entry.with));
            return ReadCall(entry, *message.mutable_remote_call());
        case EntryKind::State:
            message.set_sender(static_cast<std::int32_t>(entry.with));
            return ReadState(entry, *message.mutable_state_update());
    }
    return false;
}

Bytes Encode(const google::protobuf::MessageLite& message) {
    Bytes bytes(message.ByteSizeLong());
    message.SerializeWithCachedSizesToArray(bytes.data());
    return bytes;
}

bool Decode(std::span<const std::uint8_t> bytes, google::protobuf::MessageLite& message) {
    if (!Parse(bytes, message)) {
        // A failed parse can leave some fields filled in, so they are dropped.
        message.Clear();
        return false;
    }
    return true;
}

Bytes EncodeBatch(const ClientBatch& batch) {
    Bytes bytes;
    // The reserve only avoids regrowth; the writer extends the buffer if it needs more.
    bytes.reserve(batch.ByteSizeLong() + 8);
    BatchWriter writer(bytes);
    writer.Start(batch.sequence());
    for (const ClientMessage& message : batch.messages()) writer.Add(message);
    return bytes;
}

Bytes EncodeBatch(const ServerBatch& batch) {
    Bytes bytes;
    bytes.reserve(batch.ByteSizeLong() + 8);
    BatchWriter writer(bytes);
    writer.Start(batch.sequence(), batch.server_time_ms());
    for (const ServerMessage& message : batch.messages()) writer.Add(message);
    return bytes;
}

bool DecodeBatch(std::span<const std::uint8_t> bytes, ClientBatch& batch, std::string& whyNot) {
    batch.Clear();
    BatchReader reader(bytes, BatchOf::Client);
    // A header fault does not show here; ReadEntries reports it, since Next then fails at once.
    batch.set_sequence(reader.sequence());
    return ReadEntries(reader, batch, whyNot);
}

bool DecodeBatch(std::span<const std::uint8_t> bytes, ServerBatch& batch, std::string& whyNot) {
    batch.Clear();
    BatchReader reader(bytes, BatchOf::Service);
    batch.set_sequence(reader.sequence());
    // The time stays 0 when the batch carries none.
    batch.set_server_time_ms(reader.serverTimeMs());
    return ReadEntries(reader, batch, whyNot);
}

// A value with no kind set gives 0, the number Protocol Buffers uses for an unset oneof.
ValueType TypeOf(const Value& value) { return static_cast<ValueType>(value.kind_case()); }

}  // namespace Net::Wire
