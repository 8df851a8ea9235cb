/*
 * Maps each record to numbered fields and back, with one Write and Read pair per type, called
 * through NetworkObjectSerialize. The Read side takes the fields in whatever order they arrive and
 * skips unknown numbers; the chat message also insists that its five fields are present, while
 * vectors and colours accept gaps.
 */
#include "network/NetworkObjectSerialize.h"

namespace Qor::Game {

void ProtoModel<ChatMessageArgs>::Write(Engine::ProtoWriter& w, const ChatMessageArgs& m) {
    w.WriteString(1, m.nickname);
    w.WriteString(2, m.msgInfo);
    w.WriteInt32(3, m.playerId);
    w.WriteBool(4, m.systemMsg);
    w.WriteInt32(5, m.msgColor);
}

bool ProtoModel<ChatMessageArgs>::Read(Engine::ProtoReader& r, ChatMessageArgs& m) {
    unsigned seen = 0;
    while (r.Next()) {
        bool ok;
        switch (r.field()) {
            case 1: ok = r.ReadString(m.nickname); break;
            case 2: ok = r.ReadString(m.msgInfo); break;
            case 3: ok = r.ReadInt32(m.playerId); break;
            case 4: ok = r.ReadBool(m.systemMsg); break;
            case 5: ok = r.ReadInt32(m.msgColor); break;
            default: ok = r.Skip(); break;
        }
        if (!ok) return false;
        // The range test also keeps the shift within the width of unsigned when a field number is
        // large.
        if (r.field() >= 1 && r.field() <= 5) seen |= 1u << r.field();
    }
    // Bits 1 to 5 stand for the fields and bit 0 stays unused: without msgColor the mask is
    // 0b011110 and the message is refused.
    return !r.failed() && seen == 0b111110;
}

// The engine value types: fields without a value keep 0 (they are optional floats).
template <class F>
static bool ReadFloats(Engine::ProtoReader& r, F&& slot) {
    while (r.Next()) {
        float* target = slot(r.field());
        if (!(target ? r.ReadFloat(*target) : r.Skip())) return false;
    }
    return !r.failed();
}

void ProtoModel<Engine::Vector3>::Write(Engine::ProtoWriter& w, const Engine::Vector3& v) {
    w.WriteFloat(1, v.x);
    w.WriteFloat(2, v.y);
    w.WriteFloat(3, v.z);
}

bool ProtoModel<Engine::Vector3>::Read(Engine::ProtoReader& r, Engine::Vector3& v) {
    v = Engine::Vector3(0.0f);
    return ReadFloats(r, [&v](int field) -> float* {
        // Field numbers start at 1 and components at 0, so field 2 lands in v[1].
        return field >= 1 && field <= 3 ? &v[field - 1] : nullptr;
    });
}

void ProtoModel<Engine::Color>::Write(Engine::ProtoWriter& w, const Engine::Color& c) {
    w.WriteFloat(1, c.r);
    w.WriteFloat(2, c.g);
    w.WriteFloat(3, c.b);
    w.WriteFloat(4, c.a);
}

bool ProtoModel<Engine::Color>::Read(Engine::ProtoReader& r, Engine::Color& c) {
    c = {0.0f, 0.0f, 0.0f, 0.0f};
    float* fields[] = {&c.r, &c.g, &c.b, &c.a};
    return ReadFloats(r, [&fields](int field) -> float* {
        return field >= 1 && field <= 4 ? fields[field - 1] : nullptr;
    });
}

}  // namespace Qor::Game
