#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace velmora::assets {

// One file of the built page: its key ("/" + relative path) and its Brotli-compressed bytes.
struct AssetRecord {
  std::string_view key;
  std::span<const std::uint8_t> data;
};

struct Displacement {
  std::uint32_t p;
  std::uint32_t q;
};

// Digests of one HTML document's inline scripts.
struct DocumentDigests {
  std::string_view key;
  std::span<const std::string_view> digests;
};

// The embedded page: records at the slots the perfect hash gives their keys.
// Everything it refers to is constant data of the executable.
struct EmbeddedAssetTable {
  std::span<const AssetRecord> records;
  std::uint64_t hashKey = 0;
  std::span<const Displacement> displacements;
  std::span<const std::string_view> scriptHashes;
  std::span<const DocumentDigests> documentDigests;
};

// The three 32-bit parts of SipHash-1-3-128 keyed (0, hashKey) over the key's bytes:
// g picks the displacement pair, u and v place the key.
struct KeyHash {
  std::uint32_t g;
  std::uint32_t u;
  std::uint32_t v;
};
KeyHash hashKeyParts(std::string_view key, std::uint64_t hashKey);

// (q + u * p + v) modulo 2^32, then modulo `slots`.
std::size_t displacedSlot(const KeyHash& hash, Displacement pair, std::size_t slots);

// The slot that the table's hash sends `key` to; `pairs` and `slots` are non-zero.
std::size_t slotFor(std::string_view key, std::uint64_t hashKey, std::span<const Displacement> pairs,
                    std::size_t slots);

// The record stored under exactly `key`, or none.
const AssetRecord* findRecord(const EmbeddedAssetTable& table, std::string_view key);

// The whole decompressed file under `key`, or none (also when its data is corrupt).
std::optional<std::vector<std::uint8_t>> lookupAsset(const EmbeddedAssetTable& table, std::string_view key);

}  // namespace velmora::assets
