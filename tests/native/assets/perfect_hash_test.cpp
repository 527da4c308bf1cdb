/*
 * Checks the perfect hash that maps asset keys to table slots. The builder and the runtime slotFor
 * must agree, give every key a slot of its own, and give the same result for the same keys. It
 * also checks the generated embedded table, whose lookup must find each stored key and reject a
 * key that differs in any character.
 */
#include "perfect_hash.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "assets/asset_table.hpp"
#include "assets/embedded_table.hpp"

namespace {

using velmora::assets::findRecord;
using velmora::assets::slotFor;

TEST(PerfectHash, EveryKeyGetsASlotOfItsOwnThroughTheLookupRule) {
  // The counts run from one key to 500. Given only the builder's hash key and displacements,
  // slotFor must put each key on the slot the builder recorded, and the set shows that no two keys
  // share a slot.
  for (const std::size_t count : {1u, 2u, 6u, 7u, 64u, 500u}) {
    std::vector<std::string> keys;
    for (std::size_t i = 0; i < count; ++i) keys.push_back("/assets/file-" + std::to_string(i) + ".js");
    const auto hash = velmora::embed::buildPerfectHash(keys);
    std::set<std::size_t> used;
    for (std::size_t i = 0; i < count; ++i) {
      const std::size_t slot = slotFor(keys[i], hash.hashKey, hash.displacements, count);
      EXPECT_EQ(slot, hash.slots[i]);
      used.insert(slot);
    }
    EXPECT_EQ(used.size(), count) << count << " keys";
  }
}

TEST(PerfectHash, SameKeysGiveTheSameParameters) {
  const std::vector<std::string> keys = {"/index.html", "/favicon.png", "/assets/a.js"};
  const auto first = velmora::embed::buildPerfectHash(keys);
  const auto second = velmora::embed::buildPerfectHash(keys);
  EXPECT_EQ(first.hashKey, second.hashKey);
  EXPECT_EQ(first.slots, second.slots);
}

TEST(EmbeddedTable, EveryKeyFindsItsOwnRecordAndNoSlotIsEmpty) {
  const auto& table = velmora::generated::embeddedAssetTable();
  ASSERT_EQ(table.records.size(), 6u);
  std::set<std::string_view> keys;
  for (const auto& record : table.records) {
    EXPECT_FALSE(record.key.empty());
    EXPECT_FALSE(record.data.empty());
    // Comparing addresses rather than contents shows that the lookup returns the record stored in
    // the table itself.
    EXPECT_EQ(findRecord(table, record.key), &record) << record.key;
    keys.insert(record.key);
  }
  EXPECT_EQ(keys.size(), 6u);
}

TEST(EmbeddedTable, NearMissKeysFindNothing) {
  const auto& table = velmora::generated::embeddedAssetTable();
  for (const std::string_view key :
       {"/Index.html", "/index.htm", "/index.html ", "index.html", "/index.html/", "//index.html",
        "/favicon.PNG", "/assets/index-CIeMZ6AT.j", "", "/"}) {
    // Case, a trailing space or slash, a missing or doubled leading slash and a truncated name all
    // miss, so findRecord does no normalising of its own.
    EXPECT_EQ(findRecord(table, key), nullptr) << key;
  }
}

}  // namespace
