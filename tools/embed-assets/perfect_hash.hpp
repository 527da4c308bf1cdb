#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "assets/asset_table.hpp"

namespace velmora::embed {

struct PerfectHash {
  std::uint64_t hashKey = 0;
  std::vector<assets::Displacement> displacements;
  std::vector<std::size_t> slots;  // slots[i] is the slot of keys[i]
};

// Compress-hash-displace: a hash key and displacement pairs that send every one of
// the distinct `keys` to a slot of its own among keys.size() slots. Deterministic.
PerfectHash buildPerfectHash(const std::vector<std::string>& keys);

}  // namespace velmora::embed
