#include "commands/byte_transfers.hpp"

#include <gtest/gtest.h>

namespace {

using namespace velmora::platform;
using namespace std::chrono_literals;

Bytes bytes(std::string_view text) { return {text.begin(), text.end()}; }

// A store with small limits and a clock the test moves.
struct Store {
  TransferClock::time_point now{};
  int tokens = 0;
  ByteTransfers transfers{[this] { return "token" + std::to_string(++tokens); }, TransferLimits{100, 10, 30s},
                          [this] { return now; }};
};

TEST(ByteTransfers, MemoryFollowsTheBytesThatCameNotTheDeclaredTotal) {
  // Each of these once reserved its declared 4 GiB, and the address space ran out.
  ByteTransfers transfers([] { return std::string("t"); });
  for (std::int64_t id = 1; id <= 40000; ++id)
    ASSERT_EQ(transfers.append(id, std::uint64_t{4} << 30, bytes("x")), std::nullopt) << id;
  EXPECT_EQ(transfers.heldBodyBytes(), 40000u);
}

TEST(ByteTransfers, OneBoundHoldsForEveryUnfinishedBodyTogether) {
  Store store;
  ByteTransfers& transfers = store.transfers;
  EXPECT_EQ(transfers.append(1, 7, bytes("123456")), std::nullopt);
  EXPECT_EQ(transfers.append(2, 5, bytes("1234")), std::nullopt);
  EXPECT_EQ(transfers.append(3, 50, bytes("1")),
            "invalid call: the bodies in transfer may hold at most 10 bytes in all");
  EXPECT_EQ(transfers.heldBodyBytes(), 10u);
  // Refused bodies are gone; a finished one makes room again.
  EXPECT_EQ(std::get<Bytes>(transfers.finish(1, 7, bytes("7"))), bytes("1234567"));
  EXPECT_EQ(transfers.append(3, 50, bytes("1")), std::nullopt);
  EXPECT_EQ(transfers.heldBodyBytes(), 5u);
  EXPECT_EQ(transfers.append(4, 101, bytes("1")), "invalid call: a body may hold at most 100 bytes");
}

TEST(ByteTransfers, ABodyIsWholeOnlyWhenItsPartsAddUpToItsTotal) {
  const std::string mismatch = "invalid call: the body's parts do not add up to its total";
  struct Case {
    const char* name;
    std::vector<std::pair<std::uint64_t, std::string>> parts;  // total, part
    std::uint64_t total;
    std::string last;
    std::variant<Bytes, std::string> expected;
  };
  const Case cases[] = {
      {"exact", {{6, "ab"}, {6, "cd"}}, 6, "ef", bytes("abcdef")},
      {"no parts", {}, 2, "ab", bytes("ab")},
      {"short", {{100, "abcd"}}, 100, "ef", mismatch},
      {"long", {{3, "ab"}}, 3, "cd", mismatch},
      {"the call's total differs", {{4, "ab"}}, 5, "cd", mismatch},
      {"nothing where a total was declared", {}, 100, "", mismatch},
  };
  for (const Case& c : cases) {
    Store store;
    for (const auto& [total, part] : c.parts)
      ASSERT_EQ(store.transfers.append(7, total, bytes(part)), std::nullopt);
    EXPECT_EQ(store.transfers.finish(7, c.total, bytes(c.last)), c.expected) << c.name;
    // Nothing is left for a later call under the same id.
    EXPECT_EQ(store.transfers.heldBodyBytes(), 0u) << c.name;
    EXPECT_EQ(store.transfers.finish(7, 1, bytes("z")), (std::variant<Bytes, std::string>(bytes("z"))))
        << c.name;
  }
  // A part that passes its total, or declares another, ends its body at once.
  Store store;
  EXPECT_EQ(store.transfers.append(1, 3, bytes("abcd")), mismatch);
  EXPECT_EQ(store.transfers.append(2, 8, bytes("ab")), std::nullopt);
  EXPECT_EQ(store.transfers.append(2, 9, bytes("cd")), mismatch);
  EXPECT_EQ(store.transfers.heldBodyBytes(), 0u);
}

TEST(ByteTransfers, WhatMakesNoProgressForTheIdleTimeIsForgotten) {
  Store store;
  ByteTransfers& transfers = store.transfers;
  const std::string early = transfers.put(bytes("early"));
  ASSERT_EQ(transfers.append(1, 50, bytes("abc")), std::nullopt);
  ASSERT_EQ(transfers.append(2, 4, bytes("de")), std::nullopt);
  store.now += 20s;
  const std::string late = transfers.put(bytes("late"));
  ASSERT_EQ(transfers.append(2, 4, bytes("f")), std::nullopt);  // progress
  EXPECT_FALSE(transfers.dropIdle());
  store.now += 10s;
  EXPECT_TRUE(transfers.dropIdle());
  EXPECT_EQ(transfers.take(early), std::nullopt);
  EXPECT_EQ(transfers.heldBodyBytes(), 3u);
  EXPECT_EQ(std::get<Bytes>(transfers.finish(2, 4, bytes("g"))), bytes("defg"));
  EXPECT_EQ(transfers.take(late), bytes("late"));
  EXPECT_EQ(transfers.take(late), std::nullopt);
}

TEST(ByteTransfers, ANewPageFindsNothingOfTheLastOne) {
  Store store;
  ByteTransfers& transfers = store.transfers;
  const std::string token = transfers.put(bytes("answer"));
  ASSERT_EQ(transfers.append(1, 100, bytes("abcd")), std::nullopt);
  transfers.clear();
  EXPECT_EQ(transfers.take(token), std::nullopt);
  EXPECT_EQ(transfers.heldBodyBytes(), 0u);
  // The next page's call 1 carries its whole body with the call.
  EXPECT_EQ(std::get<Bytes>(transfers.finish(1, 2, bytes("ab"))), bytes("ab"));
}

}  // namespace
