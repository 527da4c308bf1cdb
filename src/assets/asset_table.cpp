/*
 * Finds embedded assets through a hash-and-displace perfect hash. hashKeyParts splits a keyed
 * SipHash-1-3-128 of the key into g, u and v. slotFor uses g to pick a displacement pair, and
 * combines that pair with u and v into a slot. findRecord confirms the stored key, and lookupAsset
 * decompresses the record's bytes.
 */
#include "assets/asset_table.hpp"

#include "assets/brotli.hpp"
#include "assets/siphash.hpp"

namespace velmora::assets {

KeyHash hashKeyParts(std::string_view key, std::uint64_t hashKey) {
  const auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(key.data()), key.size());
  const Hash128 hash = sipHash13x128(0, hashKey, bytes);
  // g is the high and u the low 32 bits of h1, and v is the low 32 bits of h2; the high half of h2
  // is not used.
  return {static_cast<std::uint32_t>(hash.h1 >> 32), static_cast<std::uint32_t>(hash.h1),
          static_cast<std::uint32_t>(hash.h2)};
}

std::size_t displacedSlot(const KeyHash& hash, Displacement pair, std::size_t slots) {
  // Unsigned 32-bit arithmetic wraps modulo 2^32.
  const std::uint32_t mixed = pair.q + hash.u * pair.p + hash.v;
  return mixed % slots;
}

std::size_t slotFor(std::string_view key, std::uint64_t hashKey, std::span<const Displacement> pairs,
                    std::size_t slots) {
  const KeyHash hash = hashKeyParts(key, hashKey);
  return displacedSlot(hash, pairs[hash.g % pairs.size()], slots);
}

const AssetRecord* findRecord(const EmbeddedAssetTable& table, std::string_view key) {
  // Keeps the modulo operations in slotFor from dividing by zero.
  if (table.records.empty() || table.displacements.empty()) return nullptr;
  const AssetRecord& record =
      table.records[slotFor(key, table.hashKey, table.displacements, table.records.size())];
  // Every key, stored or not, lands on some slot, so an absent key hits another record and only
  // this comparison rejects it.
  return record.key == key ? &record : nullptr;
}

std::optional<std::vector<std::uint8_t>> lookupAsset(const EmbeddedAssetTable& table, std::string_view key) {
  const AssetRecord* record = findRecord(table, key);
  if (record == nullptr) return std::nullopt;
  return brotliDecompress(record->data);
}

}  // namespace velmora::assets
