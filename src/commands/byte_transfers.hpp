#pragma once

// Raw bytes on their way between the shell and the page outside the channel's JSON text:
// an answer's bytes wait here under a one-time token until the page's XMLHttpRequest reads
// them from the app's scheme, and a large request body gathers here part by part. Nothing
// here outlives its page: clear() at each page load, and dropIdle() gives back what a page
// left behind: a body that made no progress for a while, and an answer passed over, one the
// page went on without (it read an answer made after it, or made another call) for that while.
// An answer the page has not yet come to waits however long the page is busy; all such answers
// together are bounded instead.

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

// Why an answer's bytes could not be kept for the page.
struct TransferRefusal {
  std::string error;
};

struct TransferLimits {
  std::uint64_t bodyBytes;           // the declared total of one body
  std::uint64_t heldBodyBytes;       // the parts of every unfinished body together
  TransferClock::duration idleTime;  // how long a stalled body or a passed-over answer is kept
  std::uint64_t heldAnswerBytes;     // every answer not yet read, together
};

inline constexpr TransferLimits defaultTransferLimits{std::uint64_t{4} << 30, std::uint64_t{4} << 30,
                                                      std::chrono::seconds(30), std::uint64_t{4} << 30};

class ByteTransfers {
 public:
  // `newToken` makes the unguessable one-time tokens.
  explicit ByteTransfers(std::function<std::string()> newToken, TransferLimits limits = defaultTransferLimits,
                         std::function<TransferClock::time_point()> now = TransferClock::now);

  // Keeps `bytes` for one read: the token, or the error text when the answers not yet read
  // would pass their bound.
  std::variant<std::string, TransferRefusal> put(Bytes bytes);
  // The bytes once, then forgotten. Every answer made before it and still unread is passed over.
  std::optional<Bytes> take(const std::string& token);

  // Adds one part of the body of call `id`, which declares `total` bytes in all. The error text
  // when the part is refused; that body is then dropped.
  std::optional<std::string> append(std::int64_t id, std::uint64_t total, std::span<const std::uint8_t> part);
  // The whole body of call `id`: the parts gathered so far and `last`, when together they hold
  // exactly `total` bytes; otherwise the error text. The parts are forgotten either way.
  std::variant<Bytes, std::string> finish(std::int64_t id, std::uint64_t total,
                                          std::span<const std::uint8_t> last);

  // The page made a call: it went on past every answer made before it.
  void passAnswersOver();
  // Forgets the parts gathered for call `id`.
  void forget(std::int64_t id) noexcept;
  // Forgets every body and answer: a new page cannot finish or read what the last one began.
  void clear();
  // Forgets the bodies untouched and the answers passed over for the idle time; true when
  // there were any.
  bool dropIdle();
  // The bytes held by unfinished bodies.
  std::uint64_t heldBodyBytes();
  // The bytes held by answers not yet read.
  std::uint64_t heldAnswerBytes();

 private:
  struct Body {
    std::uint64_t total;
    Bytes bytes;
    TransferClock::time_point touched;
  };
  struct Answer {
    Bytes bytes;
    std::uint64_t order;  // answers are numbered as they are made
    std::optional<TransferClock::time_point> passedOver;
  };

  std::function<std::string()> newToken_;
  TransferLimits limits_;
  std::function<TransferClock::time_point()> now_;
  std::mutex mutex_;
  std::map<std::string, Answer> answers_;
  std::map<std::int64_t, Body> bodies_;
  std::uint64_t heldBodyBytes_ = 0;
  std::uint64_t heldAnswerBytes_ = 0;
  std::uint64_t nextOrder_ = 0;

  void dropBody(std::map<std::int64_t, Body>::iterator body);
  // Starts the idle time of every unread answer made before the one numbered `before`.
  void passOver(std::uint64_t before);
};

// The refusal of a body whose parts and declared total disagree.
inline constexpr const char* bodyMismatchError = "invalid call: the body's parts do not add up to its total";

}  // namespace velmora::platform
