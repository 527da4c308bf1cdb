#pragma once

#include <string>

namespace velmora::app {

// A fresh per-launch key: 16 bytes from the system's random source in Z85, 20 characters.
// Throws std::system_error when the random source fails.
std::string makeInvokeKey();

}  // namespace velmora::app
