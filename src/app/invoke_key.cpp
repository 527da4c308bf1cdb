/*
 * Builds the per-launch key from 16 bytes of getrandom output, encoded with Z85.
 */
#include "app/invoke_key.hpp"

#include <sys/random.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <system_error>

#include "app/z85.hpp"

namespace velmora::app {

std::string makeInvokeKey() {
  std::array<std::uint8_t, 16> bytes{};
  std::size_t filled = 0;
  // getrandom may return fewer bytes than asked, so each pass fills from `filled`; an interrupted
  // call is retried and any other failure throws.
  while (filled < bytes.size()) {
    const ssize_t got = getrandom(bytes.data() + filled, bytes.size() - filled, 0);
    if (got < 0) {
      if (errno == EINTR) continue;
      throw std::system_error(errno, std::generic_category(), "getrandom");
    }
    filled += static_cast<std::size_t>(got);
  }
  return z85Encode(bytes);
}

}  // namespace velmora::app
