#pragma once

// Raw bytes on their way between the shell and the page outside the channel's JSON text:
// an answer's bytes wait here under a one-time token until the page's XMLHttpRequest reads
// them from the app's scheme, and a large request body gathers here part by part.

#include <QIODevice>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "platform/command_group.hpp"

namespace velmora::platform {

// The path under the app's origin that serves a transfer: "/.transfer/<token>".
inline constexpr const char* transferPathPrefix = "/.transfer/";
// The largest request body the page may send in parts.
inline constexpr std::uint64_t maxBodyBytes = std::uint64_t{4} << 30;

class ByteTransfers {
 public:
  // Keeps `bytes` for one read; the token is random and unguessable.
  std::string put(Bytes bytes);
  // The bytes once, then forgotten.
  std::optional<Bytes> take(const std::string& token);

  // Adds one part of the body of call `id`, which will hold `total` bytes. False when the
  // parts would pass `total` or `total` passes the limit; that body is then dropped.
  bool append(std::int64_t id, std::uint64_t total, const Bytes& part);
  // The parts gathered for `id` (none when there were none), forgotten here.
  Bytes takeBody(std::int64_t id);

 private:
  std::mutex mutex_;
  std::map<std::string, Bytes> answers_;
  std::map<std::int64_t, Bytes> bodies_;
};

// A read-only device over bytes it owns, so a large answer is served without a copy.
class BytesDevice final : public QIODevice {
 public:
  BytesDevice(Bytes bytes, QObject* parent);
  bool isSequential() const override { return false; }
  qint64 size() const override { return static_cast<qint64>(bytes_.size()); }

 protected:
  qint64 readData(char* data, qint64 maxSize) override;
  qint64 writeData(const char*, qint64) override { return -1; }

 private:
  Bytes bytes_;
};

}  // namespace velmora::platform
