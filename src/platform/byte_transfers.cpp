/*
 * Holds bytes in transit under one mutex: answers under random one-time tokens until read, and
 * request bodies under their call id while parts arrive. BytesDevice serves a taken answer as a
 * QIODevice over the vector it owns.
 */
#include "platform/byte_transfers.hpp"

#include <QRandomGenerator>
#include <algorithm>
#include <cstring>

namespace velmora::platform {

std::string ByteTransfers::put(Bytes bytes) {
  static constexpr char digits[] = "0123456789abcdef";
  std::string token;
  // 32 hex digits from the system generator give a 128-bit token.
  for (int i = 0; i < 32; ++i) token += digits[QRandomGenerator::system()->bounded(16)];
  const std::lock_guard lock(mutex_);
  answers_[token] = std::move(bytes);
  return token;
}

std::optional<Bytes> ByteTransfers::take(const std::string& token) {
  const std::lock_guard lock(mutex_);
  const auto found = answers_.find(token);
  if (found == answers_.end()) return std::nullopt;
  Bytes bytes = std::move(found->second);
  answers_.erase(found);
  return bytes;
}

bool ByteTransfers::append(std::int64_t id, std::uint64_t total, const Bytes& part) {
  const std::lock_guard lock(mutex_);
  // The entry is created here for a first part and erased again if the part is refused.
  Bytes& body = bodies_[id];
  // With total 10, a held body of 6 and a part of 5, 11 passes 10 and the body is dropped; a total
  // over 4 GiB is refused before anything is reserved.
  if (total > maxBodyBytes || body.size() + part.size() > total) {
    bodies_.erase(id);
    return false;
  }
  // Reserved once, so a large body is never copied while it grows.
  if (body.capacity() < total) body.reserve(total);
  body.insert(body.end(), part.begin(), part.end());
  return true;
}

Bytes ByteTransfers::takeBody(std::int64_t id) {
  const std::lock_guard lock(mutex_);
  const auto found = bodies_.find(id);
  // A call with no gathered parts gets an empty body.
  if (found == bodies_.end()) return {};
  Bytes body = std::move(found->second);
  bodies_.erase(found);
  return body;
}

BytesDevice::BytesDevice(Bytes bytes, QObject* parent) : QIODevice(parent), bytes_(std::move(bytes)) {
  open(QIODevice::ReadOnly);
}

// With 10 bytes, position 8 and maxSize 4, two bytes are copied; at or past the end, 0 signals the
// end of data.
qint64 BytesDevice::readData(char* data, qint64 maxSize) {
  const auto at = static_cast<std::size_t>(pos());
  if (at >= bytes_.size()) return 0;
  const std::size_t count = std::min(static_cast<std::size_t>(maxSize), bytes_.size() - at);
  std::memcpy(data, bytes_.data() + at, count);
  return static_cast<qint64>(count);
}

}  // namespace velmora::platform
