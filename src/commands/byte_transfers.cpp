#include "commands/byte_transfers.hpp"

#include <algorithm>
#include <cstdint>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace velmora::platform {

namespace {

std::string limitError(const char* what, std::uint64_t limit) {
  return std::string("invalid call: ") + what + " may hold at most " + std::to_string(limit) + " bytes";
}

// A body of hundreds of MiB is all fresh memory, and on small pages its page faults cost more
// than the bytes' whole way through the channel; huge pages cost a fraction of that.
void adviseHugePages([[maybe_unused]] std::uint8_t* data, [[maybe_unused]] std::size_t size) {
#ifdef __linux__
  constexpr std::uintptr_t huge = std::uintptr_t{2} << 20;
  const std::uintptr_t from = (reinterpret_cast<std::uintptr_t>(data) + huge - 1) & ~(huge - 1);
  const std::uintptr_t to = (reinterpret_cast<std::uintptr_t>(data) + size) & ~(huge - 1);
  if (to > from) ::madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
#endif
}

// `bytes` moved into room for `capacity`, advised before the first byte touches it.
Bytes grown(const Bytes& bytes, std::size_t capacity) {
  Bytes larger;
  larger.reserve(capacity);
  adviseHugePages(larger.data(), capacity);
  larger.insert(larger.end(), bytes.begin(), bytes.end());
  return larger;
}

}  // namespace

ByteTransfers::ByteTransfers(std::function<std::string()> newToken, TransferLimits limits,
                             std::function<TransferClock::time_point()> now)
    : newToken_(std::move(newToken)), limits_(limits), now_(std::move(now)) {}

std::variant<std::string, TransferRefusal> ByteTransfers::put(Bytes bytes) {
  std::string token = newToken_();
  const std::lock_guard lock(mutex_);
  if (heldAnswerBytes_ + bytes.size() > limits_.heldAnswerBytes)
    return TransferRefusal{limitError("the answers not yet read", limits_.heldAnswerBytes) + " in all"};
  heldAnswerBytes_ += bytes.size();
  if (const auto old = answers_.find(token); old != answers_.end())
    heldAnswerBytes_ -= old->second.bytes.size();
  answers_.insert_or_assign(token, Answer{std::move(bytes), nextOrder_++, std::nullopt});
  return token;
}

std::optional<Bytes> ByteTransfers::take(const std::string& token) {
  const std::lock_guard lock(mutex_);
  const auto found = answers_.find(token);
  if (found == answers_.end()) return std::nullopt;
  // The page reads its answers as they reach it, so one made earlier and still unread is one
  // it went on without; its idle time starts now. A busy page reads nothing, and loses nothing.
  passOver(found->second.order);
  Bytes bytes = std::move(found->second.bytes);
  heldAnswerBytes_ -= bytes.size();
  answers_.erase(found);
  return bytes;
}

void ByteTransfers::passOver(std::uint64_t before) {
  for (auto& [token, answer] : answers_)
    if (answer.order < before && !answer.passedOver) answer.passedOver = now_();
}

void ByteTransfers::passAnswersOver() {
  const std::lock_guard lock(mutex_);
  passOver(nextOrder_);
}

void ByteTransfers::dropBody(std::map<std::int64_t, Body>::iterator body) {
  heldBodyBytes_ -= body->second.bytes.size();
  bodies_.erase(body);
}

std::optional<std::string> ByteTransfers::append(std::int64_t id, std::uint64_t total,
                                                 std::span<const std::uint8_t> part) {
  const std::lock_guard lock(mutex_);
  auto body = bodies_.find(id);
  if (total > limits_.bodyBytes) {
    if (body != bodies_.end()) dropBody(body);
    return limitError("a body", limits_.bodyBytes);
  }
  if (body == bodies_.end()) body = bodies_.emplace(id, Body{total, {}, {}}).first;
  Bytes& bytes = body->second.bytes;
  if (body->second.total != total || bytes.size() + part.size() > total) {
    dropBody(body);
    return std::string(bodyMismatchError);
  }
  if (heldBodyBytes_ + part.size() > limits_.heldBodyBytes) {
    dropBody(body);
    return limitError("the bodies in transfer", limits_.heldBodyBytes) + " in all";
  }
  // Grows with the bytes that came (room for at most four times as many, never past the declared
  // total), so an honest body ends with no spare room and a false total costs nothing.
  const std::size_t needed = bytes.size() + part.size();
  if (needed > bytes.capacity())
    bytes = grown(
        bytes, static_cast<std::size_t>(std::min<std::uint64_t>(total, std::max(needed, 4 * bytes.size()))));
  bytes.insert(bytes.end(), part.begin(), part.end());
  heldBodyBytes_ += part.size();
  body->second.touched = now_();
  return std::nullopt;
}

std::variant<Bytes, std::string> ByteTransfers::finish(std::int64_t id, std::uint64_t total,
                                                       std::span<const std::uint8_t> last) {
  Bytes bytes;
  {
    const std::lock_guard lock(mutex_);
    if (const auto body = bodies_.find(id); body != bodies_.end()) {
      const bool sameTotal = body->second.total == total;
      bytes = std::move(body->second.bytes);
      heldBodyBytes_ -= bytes.size();
      bodies_.erase(body);
      if (!sameTotal) return std::string(bodyMismatchError);
    }
  }
  if (bytes.size() + last.size() != total) return std::string(bodyMismatchError);
  bytes.insert(bytes.end(), last.begin(), last.end());
  return bytes;
}

void ByteTransfers::forget(std::int64_t id) noexcept {
  const std::lock_guard lock(mutex_);
  if (const auto body = bodies_.find(id); body != bodies_.end()) dropBody(body);
}

void ByteTransfers::clear() {
  std::map<std::string, Answer> answers;
  std::map<std::int64_t, Body> bodies;
  {
    const std::lock_guard lock(mutex_);
    answers.swap(answers_);
    bodies.swap(bodies_);
    heldBodyBytes_ = 0;
    heldAnswerBytes_ = 0;
  }
}

bool ByteTransfers::dropIdle() {
  const std::lock_guard lock(mutex_);
  const TransferClock::time_point before = now_() - limits_.idleTime;
  const std::size_t count = answers_.size() + bodies_.size();
  for (auto answer = answers_.begin(); answer != answers_.end();) {
    const auto next = std::next(answer);
    if (answer->second.passedOver && *answer->second.passedOver <= before) {
      heldAnswerBytes_ -= answer->second.bytes.size();
      answers_.erase(answer);
    }
    answer = next;
  }
  for (auto body = bodies_.begin(); body != bodies_.end();) {
    const auto next = std::next(body);
    if (body->second.touched <= before) dropBody(body);
    body = next;
  }
  return answers_.size() + bodies_.size() != count;
}

std::uint64_t ByteTransfers::heldBodyBytes() {
  const std::lock_guard lock(mutex_);
  return heldBodyBytes_;
}

std::uint64_t ByteTransfers::heldAnswerBytes() {
  const std::lock_guard lock(mutex_);
  return heldAnswerBytes_;
}

}  // namespace velmora::platform
