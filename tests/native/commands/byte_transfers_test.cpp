/*
 * Tests ByteTransfers, which keeps two kinds of pending bytes between calls. Bodies arrive in
 * parts under a call id and are joined by finish; answers are stored by put under a token until
 * take reads them. Each kind has its own limits, dropIdle forgets what has waited too long by the
 * injected clock, and clear forgets everything.
 */
#include "commands/byte_transfers.hpp"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace velmora::platform;
using namespace std::chrono_literals;

Bytes bytes(std::string_view text) { return {text.begin(), text.end()}; }

// Unwraps a put that the test expects to succeed; std::get throws if it was refused.
std::string tokenOf(std::variant<std::string, TransferRefusal> put) { return std::get<std::string>(put); }

// A store with small limits and a clock the test moves.
struct Store {
  TransferClock::time_point now{};
  int tokens = 0;
  // now and tokens are declared first, so they exist before transfers, whose lambdas read them
  // through this. As the tests use them, the limits are: 100 bytes per body, 10 for all bodies
  // together, 30 seconds idle, and 12 for all unread answers.
  ByteTransfers transfers{[this] { return "token" + std::to_string(++tokens); },
                          TransferLimits{100, 10, 30s, 12}, [this] { return now; }};
};

TEST(ByteTransfers, MemoryFollowsTheBytesThatCameNotTheDeclaredTotal) {
  // Each of these once reserved its declared 4 GiB, and the address space ran out.
  ByteTransfers transfers([] { return std::string("t"); });
  // Uses the constructor with only a token maker, so the default limits apply; all 40000 one-byte
  // bodies declaring 4 GiB each must be accepted.
  for (std::int64_t id = 1; id <= 40000; ++id)
    ASSERT_EQ(transfers.append(id, std::uint64_t{4} << 30, bytes("x")), std::nullopt) << id;
  EXPECT_EQ(transfers.heldBodyBytes(), 40000u);
}

TEST(ByteTransfers, OneBoundHoldsForEveryUnfinishedBodyTogether) {
  Store store;
  ByteTransfers& transfers = store.transfers;
  EXPECT_EQ(transfers.append(1, 7, bytes("123456")), std::nullopt);
  EXPECT_EQ(transfers.append(2, 5, bytes("1234")), std::nullopt);
  // Bodies 1 and 2 already hold 6 + 4 = 10 bytes, so one more byte for body 3 passes the shared
  // bound and is refused, and the held count stays at 10.
  EXPECT_EQ(transfers.append(3, 50, bytes("1")),
            "invalid call: the bodies in transfer may hold at most 10 bytes in all");
  EXPECT_EQ(transfers.heldBodyBytes(), 10u);
  // Refused bodies are gone; a finished one makes room again.
  EXPECT_EQ(std::get<Bytes>(transfers.finish(1, 7, bytes("7"))), bytes("1234567"));
  EXPECT_EQ(transfers.append(3, 50, bytes("1")), std::nullopt);
  EXPECT_EQ(transfers.heldBodyBytes(), 5u);
  // Refused on its declared total of 101, above the per-body 100, even though it brings only one
  // byte.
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
  // In order: 2+2+2 = 6 matches; a lone finish is a whole body; 4+2 falls short of 100; 2+2 passes
  // 3; parts under 4 meet a finish under 5; an empty finish meets a declared 100.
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
  // Four bytes already exceed the declared 3, so the append itself is refused.
  EXPECT_EQ(store.transfers.append(1, 3, bytes("abcd")), mismatch);
  EXPECT_EQ(store.transfers.append(2, 8, bytes("ab")), std::nullopt);
  // Body 2 declared 8 and then 9; the changed total refuses it and drops the two bytes it held.
  EXPECT_EQ(store.transfers.append(2, 9, bytes("cd")), mismatch);
  EXPECT_EQ(store.transfers.heldBodyBytes(), 0u);
}

TEST(ByteTransfers, WhatMakesNoProgressForTheIdleTimeIsForgotten) {
  Store store;
  ByteTransfers& transfers = store.transfers;
  ASSERT_EQ(transfers.append(1, 50, bytes("abc")), std::nullopt);
  ASSERT_EQ(transfers.append(2, 4, bytes("de")), std::nullopt);
  store.now += 20s;
  ASSERT_EQ(transfers.append(2, 4, bytes("f")), std::nullopt);  // progress
  // At 20 s body 1 has waited 20 s and body 2 has just moved, so nothing is dropped.
  EXPECT_FALSE(transfers.dropIdle());
  store.now += 10s;
  // At 30 s body 1 has waited the full 30 s and is dropped, while body 2 has waited only 10 s; the
  // 3 bytes left are body 2's.
  EXPECT_TRUE(transfers.dropIdle());
  EXPECT_EQ(transfers.heldBodyBytes(), 3u);
  EXPECT_EQ(std::get<Bytes>(transfers.finish(2, 4, bytes("g"))), bytes("defg"));
}

TEST(ByteTransfers, AnAnswerIsReadHoweverLateThePageComesToIt) {
  // A page busy for longer than the idle time (a slow disk, a long task) reads nothing meanwhile.
  Store store;
  ByteTransfers& transfers = store.transfers;
  const std::string first = tokenOf(transfers.put(bytes("first")));
  const std::string second = tokenOf(transfers.put(bytes("second")));
  for (int sweep = 0; sweep < 120; ++sweep) {
    store.now += 5s;
    // 120 sweeps 5 s apart make 10 minutes with nothing read, and both answers stay because the
    // page has not gone on past them.
    ASSERT_FALSE(transfers.dropIdle()) << sweep;
  }
  EXPECT_EQ(transfers.take(first), bytes("first"));
  store.now += 10min;
  EXPECT_FALSE(transfers.dropIdle());
  EXPECT_EQ(transfers.take(second), bytes("second"));
  EXPECT_EQ(transfers.take(second), std::nullopt);
  EXPECT_EQ(transfers.heldAnswerBytes(), 0u);
}

TEST(ByteTransfers, AnAnswerThePageWentOnWithoutIsForgottenAfterTheIdleTime) {
  struct Case {
    const char* name;
    std::function<void(ByteTransfers&, const std::string& read)> goOn;
  };
  const Case cases[] = {
      {"it read an answer made after it", [](ByteTransfers& t, const std::string& read) { t.take(read); }},
      {"it made another call", [](ByteTransfers& t, const std::string&) { t.passAnswersOver(); }},
  };
  for (const Case& c : cases) {
    Store store;
    ByteTransfers& transfers = store.transfers;
    const std::string skipped = tokenOf(transfers.put(bytes("ab")));
    store.now += 1h;
    const std::string read = tokenOf(transfers.put(bytes("cd")));
    // Both ways of going on run in turn, and each marks skipped, made before read, as passed over.
    c.goOn(transfers, read);
    const std::string later = tokenOf(transfers.put(bytes("ef")));
    // Passed over only now: its wait before counts for nothing.
    store.now += 29s;
    EXPECT_FALSE(transfers.dropIdle()) << c.name;
    store.now += 1s;
    EXPECT_TRUE(transfers.dropIdle()) << c.name;
    EXPECT_EQ(transfers.take(skipped), std::nullopt) << c.name;
    // Made after the page went on, so still to come.
    EXPECT_EQ(transfers.take(later), bytes("ef")) << c.name;
  }
}

TEST(ByteTransfers, TheAnswersNotYetReadShareOneBound) {
  Store store;
  ByteTransfers& transfers = store.transfers;
  const std::string first = tokenOf(transfers.put(bytes("12345678")));
  ASSERT_EQ(transfers.heldAnswerBytes(), 8u);
  // 8 held plus 5 would make 13, above the 12 allowed for unread answers, so the put is refused
  // and nothing is stored.
  const auto refused = transfers.put(bytes("12345"));
  ASSERT_TRUE(std::holds_alternative<TransferRefusal>(refused));
  EXPECT_EQ(std::get<TransferRefusal>(refused).error,
            "invalid call: the answers not yet read may hold at most 12 bytes in all");
  EXPECT_EQ(transfers.heldAnswerBytes(), 8u);
  // 8 + 4 = 12 fits exactly.
  const std::string fits = tokenOf(transfers.put(bytes("1234")));
  // A read makes room again.
  EXPECT_EQ(transfers.take(first), bytes("12345678"));
  EXPECT_EQ(transfers.take(tokenOf(transfers.put(bytes("12345678")))), bytes("12345678"));
  EXPECT_EQ(transfers.take(fits), bytes("1234"));
}

TEST(ByteTransfers, ANewPageFindsNothingOfTheLastOne) {
  Store store;
  ByteTransfers& transfers = store.transfers;
  const std::string token = tokenOf(transfers.put(bytes("answer")));
  ASSERT_EQ(transfers.append(1, 100, bytes("abcd")), std::nullopt);
  transfers.clear();
  EXPECT_EQ(transfers.take(token), std::nullopt);
  EXPECT_EQ(transfers.heldBodyBytes(), 0u);
  EXPECT_EQ(transfers.heldAnswerBytes(), 0u);
  // The next page's call 1 carries its whole body with the call.
  EXPECT_EQ(std::get<Bytes>(transfers.finish(1, 2, bytes("ab"))), bytes("ab"));
}

}  // namespace
