/*
 * Pins the byte layout of ChatMessageArgs and checks what its reader accepts and refuses. A
 * message goes through SerializeBinary to a byte vector, and DeserializeBinary turns the bytes
 * back into an optional that is empty when they are refused. The cases go from exact bytes,
 * through round trips and legal but unusual input, to damaged input that must also produce an
 * error text. Two engine value types take the same round trip at the end.
 */
#include <gtest/gtest.h>

#include "network/NetworkObjectSerialize.h"

namespace Qor::Game {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Hands back the optional itself, so a refused read compares unequal to the original and fails the
// test without being dereferenced. T is named for the reader because bytes alone cannot deduce it.
template <class T>
std::optional<T> RoundTrip(const T& value) {
    return NetworkObjectSerialize::DeserializeBinary<T>(NetworkObjectSerialize::SerializeBinary(value));
}

TEST(ChatPayload, BytesAreExactlyTheWireFormat) {
    struct Case {
        const char* what;
        ChatMessageArgs message;
        Bytes bytes;
    };
    // A tag byte is the field number times 8 plus the wire type: 0x0A is field 1 with a length,
    // 0x18 is field 3 as a varint. In the first row 0x0A 0x03 announces the three bytes of "Ann",
    // and 0x18 0x01 is the id 1.
    const Case cases[] = {
        {"example", ChatMessageArgs(1, "Ann", "hi", false, 0),
         {0x0A, 0x03, 0x41, 0x6E, 0x6E, 0x12, 0x02, 0x68, 0x69, 0x18, 0x01, 0x20, 0x00, 0x28, 0x00}},
        {"empty texts and zeros are written", ChatMessageArgs(0, "", "", false, 0),
         {0x0A, 0x00, 0x12, 0x00, 0x18, 0x00, 0x20, 0x00, 0x28, 0x00}},
        {"negative id is a ten-byte varint", ChatMessageArgs(-1, "", "", true, 2),
         {0x0A, 0x00, 0x12, 0x00, 0x18, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01, 0x20,
          0x01, 0x28, 0x02}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NetworkObjectSerialize::SerializeBinary(c.message), c.bytes) << c.what;
        EXPECT_EQ(NetworkObjectSerialize::DeserializeBinary<ChatMessageArgs>(c.bytes), c.message) << c.what;
    }
}

TEST(ChatPayload, RoundTripKeepsEveryField) {
    const ChatMessageArgs m(12, "Zoë 鬼", "{0} Use Candle", true, 1);
    EXPECT_EQ(RoundTrip(m), m);
}

TEST(ChatPayload, ReadsFollowTheFormatRules) {
    // Fields out of order, an unknown varint field 9 and an unknown string field 7, and field 3 twice.
    const Bytes bytes{0x28, 0x01, 0x48, 0x05, 0x18, 0x02, 0x3A, 0x01, 0x78, 0x0A, 0x01, 0x41,
                      0x12, 0x00, 0x20, 0x01, 0x18, 0x07};
    // Field 3 comes first as 2 and later as 7, and the last one wins. Fields 9 and 7 are skipped
    // by their wire types, the second with its one byte of text.
    const auto m = NetworkObjectSerialize::DeserializeBinary<ChatMessageArgs>(bytes);
    ASSERT_TRUE(m.has_value());
    EXPECT_EQ(*m, ChatMessageArgs(7, "A", "", true, 1));
}

TEST(ChatPayload, UnreadableBytesAreRefused) {
    const Bytes valid = NetworkObjectSerialize::SerializeBinary(ChatMessageArgs(1, "Ann", "hi", false, 0));
    struct Case {
        const char* what;
        Bytes bytes;
    };
    // Dropping the last byte leaves the tag 0x28 without its value.
    Bytes truncated(valid.begin(), valid.end() - 1);
    Bytes lengthPastEnd = valid;
    // Byte 1 is the length of the first string; 0x7F claims 127 bytes where 13 follow.
    lengthPastEnd[1] = 0x7F;
    // Two bytes are the whole of field 5, so what remains is well formed and fails just for the
    // absent field.
    Bytes missingColor(valid.begin(), valid.end() - 2);
    // In the later rows 0xC3 wants a continuation byte that 0x28 is not, 0x0D is field 1 with the
    // four-byte wire type, and the last length decodes to 4294967295 with no data behind it.
    const Case cases[] = {
        {"cut short", truncated},
        {"length past the end", lengthPastEnd},
        {"a required field missing", missingColor},
        {"empty", {}},
        {"varint over ten bytes",
         {0x0A, 0x00, 0x12, 0x00, 0x18, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01,
          0x20, 0x00, 0x28, 0x00}},
        {"invalid UTF-8", {0x0A, 0x02, 0xC3, 0x28, 0x12, 0x00, 0x18, 0x00, 0x20, 0x00, 0x28, 0x00}},
        {"wrong wire type for a known field",
         {0x0D, 0x00, 0x00, 0x00, 0x00, 0x12, 0x00, 0x18, 0x00, 0x20, 0x00, 0x28, 0x00}},
        {"group wire type", {0x0B, 0x0C}},
        {"huge length", {0x0A, 0xFF, 0xFF, 0xFF, 0xFF, 0x0F}},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(NetworkObjectSerialize::DeserializeBinary<ChatMessageArgs>(c.bytes, &error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
}

TEST(ChatPayload, EngineValueTypesRoundTrip) {
    const Engine::Vector3 v(1.5f, -2.0f, 3.25f);
    const auto back = RoundTrip(v);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, v);
    const Engine::Color c{0.1f, 0.2f, 0.3f, 0.4f};
    EXPECT_EQ(RoundTrip(c), c);
}

}  // namespace
}  // namespace Qor::Game
