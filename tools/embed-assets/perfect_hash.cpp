/*
 * Builds a minimal perfect hash by compress-hash-displace. A candidate hashKey splits each key's
 * hash into parts, and keys are grouped by g into buckets of about five. The biggest buckets are
 * placed first, by searching displacement pairs until every member lands on a free slot of its
 * own. If any bucket cannot be placed, the whole hashKey is rejected, and buildPerfectHash draws
 * the next one from a fixed-seed SplitMix64 sequence, so the same keys always give the same
 * result.
 */
#include "perfect_hash.hpp"

#include <algorithm>
#include <numeric>
#include <optional>
#include <stdexcept>

namespace velmora::embed {

namespace {

// Keys per displacement pair; small buckets keep the search short.
constexpr std::size_t bucketLoad = 5;
constexpr int maxAttempts = 1000;

std::uint64_t splitMix64(std::uint64_t& state) {
  std::uint64_t z = (state += 0x9e3779b97f4a7c15ULL);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}

std::optional<PerfectHash> tryKey(const std::vector<std::string>& keys, std::uint64_t hashKey) {
  const std::size_t n = keys.size();
  // Rounds up: 12 keys give (12 + 4) / 5 = 3 pairs.
  const std::size_t pairCount = (n + bucketLoad - 1) / bucketLoad;
  std::vector<assets::KeyHash> hashes;
  for (const std::string& key : keys) hashes.push_back(assets::hashKeyParts(key, hashKey));
  std::vector<std::vector<std::size_t>> buckets(pairCount);
  for (std::size_t i = 0; i < n; ++i) buckets[hashes[i].g % pairCount].push_back(i);
  std::vector<std::size_t> order(pairCount);
  std::iota(order.begin(), order.end(), 0);
  // Places the largest buckets first, while most slots are still free. The stable sort keeps ties
  // in index order, which keeps the result deterministic.
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return buckets[a].size() > buckets[b].size(); });

  PerfectHash result{hashKey, std::vector<assets::Displacement>(pairCount), std::vector<std::size_t>(n)};
  std::vector<bool> taken(n, false);
  for (const std::size_t b : order) {
    bool placed = buckets[b].empty();
    // p and q each run below n, so up to n squared pairs are tried before this hashKey is given
    // up.
    for (std::uint32_t p = 0; p < n && !placed; ++p) {
      for (std::uint32_t q = 0; q < n && !placed; ++q) {
        std::vector<std::size_t> chosen;
        for (const std::size_t i : buckets[b]) {
          const std::size_t slot = assets::displacedSlot(hashes[i], {p, q}, n);
          // A slot that is already taken, or hit twice within this bucket, ends this pair early,
          // and the partial choice is then skipped.
          if (taken[slot] || std::find(chosen.begin(), chosen.end(), slot) != chosen.end()) break;
          chosen.push_back(slot);
        }
        if (chosen.size() != buckets[b].size()) continue;
        for (std::size_t k = 0; k < chosen.size(); ++k) {
          taken[chosen[k]] = true;
          result.slots[buckets[b][k]] = chosen[k];
        }
        result.displacements[b] = {p, q};
        placed = true;
      }
    }
    if (!placed) return std::nullopt;
  }
  return result;
}

}  // namespace

PerfectHash buildPerfectHash(const std::vector<std::string>& keys) {
  if (keys.empty()) return {};
  std::uint64_t state = 0x5645'4c4d'4f52'4131ULL;
  for (int attempt = 0; attempt < maxAttempts; ++attempt) {
    if (auto found = tryKey(keys, splitMix64(state))) return std::move(*found);
  }
  throw std::runtime_error("no perfect hash found for " + std::to_string(keys.size()) + " keys");
}

}  // namespace velmora::embed
