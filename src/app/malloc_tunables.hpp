#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace velmora::app {

// The C library's allocator settings for the web engine's processes: `current` (the
// GLIBC_TUNABLES value the program was started with, if any) with transparent huge pages
// asked for, unless it already says how malloc should use them.
std::string tunablesWithHugePages(std::optional<std::string_view> current);

// Sets that value for the processes the web engine starts from now on (the renderer does the
// image work); this process's own allocator is already set up. Nothing outside glibc.
void askHugePagesForEngineProcesses();

}  // namespace velmora::app
