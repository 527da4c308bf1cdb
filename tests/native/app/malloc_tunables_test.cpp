#include "app/malloc_tunables.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace velmora::app {
namespace {

struct TunablesCase {
  std::optional<std::string> current;
  std::string expected;
};

TEST(MallocTunables, AddsHugePagesAndKeepsWhatTheUserSet) {
  const TunablesCase cases[] = {
      {std::nullopt, "glibc.malloc.hugetlb=1"},
      {"", "glibc.malloc.hugetlb=1"},
      {"glibc.malloc.arena_max=2", "glibc.malloc.arena_max=2:glibc.malloc.hugetlb=1"},
      {"glibc.malloc.arena_max=2:glibc.malloc.tcache_count=0",
       "glibc.malloc.arena_max=2:glibc.malloc.tcache_count=0:glibc.malloc.hugetlb=1"},
      // The user's own choice of huge pages stands, wherever it is and whatever it says.
      {"glibc.malloc.hugetlb=0", "glibc.malloc.hugetlb=0"},
      {"glibc.malloc.arena_max=2:glibc.malloc.hugetlb=2", "glibc.malloc.arena_max=2:glibc.malloc.hugetlb=2"},
      // A longer name that starts with the key is another tunable.
      {"glibc.malloc.hugetlbx=0", "glibc.malloc.hugetlbx=0:glibc.malloc.hugetlb=1"},
  };
  for (const auto& [current, expected] : cases) {
    const auto view = current.has_value() ? std::optional<std::string_view>(*current) : std::nullopt;
    EXPECT_EQ(tunablesWithHugePages(view), expected) << current.value_or("(unset)");
  }
}

}  // namespace
}  // namespace velmora::app
