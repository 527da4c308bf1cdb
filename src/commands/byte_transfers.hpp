#pragma once

// Raw bytes on their way between the shell and the page outside the channel's JSON text:
// an answer's bytes wait here under a one-time token until the page's XMLHttpRequest reads
// them from the app's scheme, and a large request body gathers here part by part. Nothing
// here outlives its page: clear() at each page load, and dropIdle() forgets what has made no
// progress for a while, so bytes a page left behind are given back.

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <variant>

#include "commands/command_group.hpp"

namespace velmora::platform {

// The path under the app's origin that serves a transfer: "/.transfer/<token>".
inline constexpr const char* transferPathPrefix = "/.transfer/";

using TransferClock = std::chrono::steady_clock;

struct TransferLimits {
  std::uint64_t bodyBytes;           // the declared total of one body
  std::uint64_t heldBodyBytes;       // the parts of every unfinished body together
  TransferClock::duration idleTime;  // a body or an answer with no progress this long is forgotten
};

inline constexpr TransferLimits defaultTransferLimits{std::uint64_t{4} << 30, std::uint64_t{4} << 30,
                                                      std::chrono::seconds(30)};

class ByteTransfers {
 public:
  // `newToken` makes the unguessable one-time tokens.
  explicit ByteTransfers(std::function<std::string()> newToken, TransferLimits limits = defaultTransferLimits,
                         std::function<TransferClock::time_point()> now = TransferClock::now);

  // Keeps `bytes` for one read.
  std::string put(Bytes bytes);
  // The bytes once, then forgotten.
  std::optional<Bytes> take(const std::string& token);

  // Adds one part of the body of call `id`, which declares `total` bytes in all. The error text
  // when the part is refused; that body is then dropped.
  std::optional<std::string> append(std::int64_t id, std::uint64_t total, std::span<const std::uint8_t> part);
  // The whole body of call `id`: the parts gathered so far and `last`, when together they hold
  // exactly `total` bytes; otherwise the error text. The parts are forgotten either way.
  std::variant<Bytes, std::string> finish(std::int64_t id, std::uint64_t total,
                                          std::span<const std::uint8_t> last);

  // Forgets the parts gathered for call `id`.
  void forget(std::int64_t id) noexcept;
  // Forgets every body and answer: a new page cannot finish or read what the last one began.
  void clear();
  // Forgets the bodies and answers untouched for the idle time; true when there were any.
  bool dropIdle();
  // The bytes held by unfinished bodies.
  std::uint64_t heldBodyBytes();

 private:
  struct Body {
    std::uint64_t total;
    Bytes bytes;
    TransferClock::time_point touched;
  };
  struct Answer {
    Bytes bytes;
    TransferClock::time_point made;
  };

  std::function<std::string()> newToken_;
  TransferLimits limits_;
  std::function<TransferClock::time_point()> now_;
  std::mutex mutex_;
  std::map<std::string, Answer> answers_;
  std::map<std::int64_t, Body> bodies_;
  std::uint64_t heldBodyBytes_ = 0;

  void dropBody(std::map<std::int64_t, Body>::iterator body);
};

// The refusal of a body whose parts and declared total disagree.
inline constexpr const char* bodyMismatchError = "invalid call: the body's parts do not add up to its total";

}  // namespace velmora::platform
