// Behaviour every backend of the key-value store shares: kinds, overwrites, deletes, and keys or
// values that look like SQL kept as plain text.
#include <gtest/gtest.h>

#include <climits>
#include <memory>

#include "platform/store/MemoryKeyValueStore.h"
#include "platform/store/SqliteKeyValueStore.h"
#include "tests/support/common/LogCapture.h"
#include "tests/support/common/TempDir.h"

namespace {

using Engine::KeyValueStore;
using namespace std::string_literals;

struct MemoryBackend {
    std::unique_ptr<KeyValueStore> Make() { return std::make_unique<Engine::MemoryKeyValueStore>(); }
};

// The members depend on each other in this order: the capture watches the log, and the folder is
// removed last because it is declared first.
struct SqliteBackend {
    TestSupport::TempDir dir{"zz_store"};
    Engine::EngineLog log;
    TestSupport::LogCapture capture{log};
    std::unique_ptr<KeyValueStore> Make() {
        return Engine::SqliteKeyValueStore::Open({.path = dir / "profile.db"}, log);
    }
};

template <class Backend>
class KeyValueStoreTest : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so the tests use the store without
    // checking it for null.
    void SetUp() override {
        store = backend.Make();
        ASSERT_NE(store, nullptr);
    }
    // Declared before the store, so it is destroyed after it: the store goes away while its folder
    // and log still exist.
    Backend backend;
    std::unique_ptr<KeyValueStore> store;
};

using Backends = ::testing::Types<MemoryBackend, SqliteBackend>;
TYPED_TEST_SUITE(KeyValueStoreTest, Backends);

// The fixture is a template, so its members are reached through this->; unqualified names would
// not be looked up in it.
TYPED_TEST(KeyValueStoreTest, AbsentKeyReadsAbsent) {
    EXPECT_FALSE(this->store->HasKey("missing"));
    EXPECT_EQ(this->store->FindInt("missing"), std::nullopt);
    EXPECT_EQ(this->store->FindString("missing"), std::nullopt);
}

TYPED_TEST(KeyValueStoreTest, KeepsIntegersAcrossTheWhole32BitRange) {
    // All values go to one key, so every round after the first is also an overwrite, and 0 and -1
    // must not be taken for "absent".
    for (int value : {0, 1, -1, INT_MAX, INT_MIN}) {
        this->store->Set("n", value);
        EXPECT_EQ(this->store->FindInt("n"), value);
    }
}

TYPED_TEST(KeyValueStoreTest, KeyOfTheOtherKindReadsAbsentButExists) {
    this->store->Set("number", 42);
    // Text that looks like a number stays text: an integer read of it gives nothing instead of 42.
    this->store->Set("text", "42"s);
    EXPECT_EQ(this->store->FindString("number"), std::nullopt);
    EXPECT_EQ(this->store->FindInt("text"), std::nullopt);
    EXPECT_TRUE(this->store->HasKey("number"));
    EXPECT_TRUE(this->store->HasKey("text"));
}

// A key holds one value of one kind. If kinds were kept apart, the old 7 would still be readable
// after "seven" is written.
TYPED_TEST(KeyValueStoreTest, WritingTheOtherKindReplacesTheValue) {
    this->store->Set("k", 7);
    this->store->Set("k", "seven"s);
    EXPECT_EQ(this->store->FindString("k"), "seven");
    EXPECT_EQ(this->store->FindInt("k"), std::nullopt);
    this->store->Set("k", 8);
    EXPECT_EQ(this->store->FindInt("k"), 8);
}

TYPED_TEST(KeyValueStoreTest, DeleteRemovesOnlyThatKey) {
    this->store->Set("a", 1);
    this->store->Set("b", 2);
    this->store->Delete("a");
    // Deleting a key that was never set has to pass quietly and leave "b" in place.
    this->store->Delete("never-set");
    EXPECT_FALSE(this->store->HasKey("a"));
    EXPECT_EQ(this->store->FindInt("b"), 2);
}

TYPED_TEST(KeyValueStoreTest, KeysAndValuesAreStoredLiterally) {
    // Each text is used both as a key and as a value. The entry with the NUL needs its s suffix,
    // since a plain literal would end at "nul".
    const std::string texts[] = {
        "",
        "plain",
        "it's",
        "say \"hi\"",
        "x'); DROP TABLE prefs; --",
        "' OR '1'='1",
        "%_*?[]\\",
        "nul\0inside"s,
        "\xe4\xb8\xad\xe6\x96\x87 \xf0\x9f\x91\xbb",
        std::string(100000, 'z'),
    };
    for (const std::string& text : texts) {
        this->store->Set(text, "value of " + text);
        this->store->Set("value", text);
    }
    for (const std::string& text : texts) EXPECT_EQ(this->store->FindString(text), "value of " + text);
    // This key was overwritten in each round, so it holds the last text, the one of 100000
    // characters.
    EXPECT_EQ(this->store->FindString("value"), texts[std::size(texts) - 1]);
    // Keys that differ only in case or by a NUL are different keys.
    EXPECT_FALSE(this->store->HasKey("PLAIN"));
    EXPECT_FALSE(this->store->HasKey("nul"));
    // Pasted into a statement, this key would turn the condition into one that is true for every
    // row; "plain" surviving shows that only the literal key was deleted.
    this->store->Delete("' OR '1'='1");
    EXPECT_FALSE(this->store->HasKey("' OR '1'='1"));
    EXPECT_TRUE(this->store->HasKey("plain"));
}

}  // namespace
