// Wire types of the Protocol Buffers binary format.
#pragma once

namespace Engine {

inline constexpr int kWireVarint = 0;
inline constexpr int kWireFixed64 = 1;
inline constexpr int kWireLengthDelimited = 2;
inline constexpr int kWireFixed32 = 5;

}  // namespace Engine
