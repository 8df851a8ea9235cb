// Turns the game's payload records into Protocol Buffers bytes and back. Each record type has its
// field numbers in the model (ProtoModel<T>); the chat message is the one payload that travels.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "network/ChatMessageArgs.h"
#include "platform/core/Math.h"
#include "platform/serial/ProtoReader.h"
#include "platform/serial/ProtoWriter.h"

namespace Qor::Game {

template <class T>
struct ProtoModel;

// Fields 1 nickname, 2 msgInfo, 3 playerId, 4 systemMsg, 5 msgColor; all required.
template <>
struct ProtoModel<ChatMessageArgs> {
    static void Write(Engine::ProtoWriter& w, const ChatMessageArgs& m);
    static bool Read(Engine::ProtoReader& r, ChatMessageArgs& m);
};

// Fields x 1, y 2, z 3.
template <>
struct ProtoModel<Engine::Vector3> {
    static void Write(Engine::ProtoWriter& w, const Engine::Vector3& v);
    static bool Read(Engine::ProtoReader& r, Engine::Vector3& v);
};

// Fields r 1, g 2, b 3, a 4.
template <>
struct ProtoModel<Engine::Color> {
    static void Write(Engine::ProtoWriter& w, const Engine::Color& c);
    static bool Read(Engine::ProtoReader& r, Engine::Color& c);
};

class NetworkObjectSerialize {
public:
    template <class T>
    static std::vector<std::uint8_t> SerializeBinary(const T& obj) {
        Engine::ProtoWriter writer;
        ProtoModel<T>::Write(writer, obj);
        return writer.Take();
    }

    // Nothing when the bytes are not a valid T; `error` then says why.
    template <class T>
    static std::optional<T> DeserializeBinary(std::span<const std::uint8_t> serializationBytes,
                                              std::string* error = nullptr) {
        Engine::ProtoReader reader(serializationBytes);
        T out{};
        if (ProtoModel<T>::Read(reader, out)) return out;
        if (error) *error = reader.failed() ? reader.error() : "a required field is missing";
        return std::nullopt;
    }
};

}  // namespace Qor::Game
