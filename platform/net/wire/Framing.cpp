#include "platform/net/wire/Framing.h"

namespace Net::Wire {

Bytes Encode(const google::protobuf::MessageLite& message) {
    Bytes bytes(message.ByteSizeLong());
    message.SerializeWithCachedSizesToArray(bytes.data());
    return bytes;
}

bool Decode(std::span<const std::uint8_t> bytes, google::protobuf::MessageLite& message) {
    if (bytes.size() > static_cast<std::size_t>(INT32_MAX) ||
        !message.ParseFromArray(bytes.data(), static_cast<int>(bytes.size()))) {
        message.Clear();
        return false;
    }
    return true;
}

ValueType TypeOf(const Value& value) { return static_cast<ValueType>(value.kind_case()); }

}  // namespace Net::Wire
