#include "app/malloc_tunables.hpp"

#include <algorithm>
#include <cstdlib>

namespace velmora::app {

namespace {

constexpr std::string_view hugePagesKey = "glibc.malloc.hugetlb";

bool namesKey(std::string_view tunables, std::string_view key) {
  for (std::size_t start = 0; start <= tunables.size();) {
    const std::size_t end = std::min(tunables.find(':', start), tunables.size());
    const std::string_view entry = tunables.substr(start, end - start);
    if (entry.substr(0, entry.find('=')) == key) return true;
    start = end + 1;
  }
  return false;
}

}  // namespace

std::string tunablesWithHugePages(std::optional<std::string_view> current) {
  const std::string setting = std::string(hugePagesKey) + "=1";
  if (!current.has_value() || current->empty()) return setting;
  if (namesKey(*current, hugePagesKey)) return std::string(*current);
  return std::string(*current) + ":" + setting;
}

void askHugePagesForEngineProcesses() {
#ifdef __GLIBC__
  // Every decoded photo and every working canvas is a fresh buffer of tens of megabytes. In
  // 4 KiB pages each one costs thousands of page faults, which on some machines (virtual ones
  // above all) take longer than the decode itself; with huge pages it costs a few dozen.
  // Freed buffers still go back to the system.
  const char* current = std::getenv("GLIBC_TUNABLES");
  const std::string value =
      tunablesWithHugePages(current == nullptr ? std::nullopt : std::optional<std::string_view>(current));
  setenv("GLIBC_TUNABLES", value.c_str(), 1);
#endif
}

}  // namespace velmora::app
