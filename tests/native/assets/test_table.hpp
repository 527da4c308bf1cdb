/*
 * TestTable hashes the keys with buildPerfectHash and stores each key and its compressed text at
 * the slot the hash chose. It then builds records that refer into its own vectors, so the
 * EmbeddedAssetTable over them is laid out like a generated one.
 */
#pragma once

// Builds small asset tables in memory the way the generator does, for serving tests.
#include <brotli/encode.h>

#include <string>
#include <vector>

#include "assets/asset_table.hpp"
#include "perfect_hash.hpp"

namespace velmora::testing {

inline std::vector<std::uint8_t> brotliCompress(const std::string& text) {
  // Sizes the buffer for the worst case plus slack; the encoder writes the real compressed length
  // back into size, and resize keeps just that much.
  std::size_t size = BrotliEncoderMaxCompressedSize(text.size()) + 16;
  std::vector<std::uint8_t> out(size);
  BrotliEncoderCompress(5, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, text.size(),
                        reinterpret_cast<const std::uint8_t*>(text.data()), &size, out.data());
  out.resize(size);
  return out;
}

struct TestFile {
  std::string key;
  std::string content;
};

// Owns the bytes a table refers to.
struct TestTable {
  std::vector<std::string> keys;
  std::vector<std::vector<std::uint8_t>> data;
  std::vector<assets::AssetRecord> records;
  std::vector<assets::Displacement> displacements;
  std::uint64_t hashKey = 0;
  assets::EmbeddedAssetTable table;

  explicit TestTable(const std::vector<TestFile>& files) {
    for (const TestFile& file : files) keys.push_back(file.key);
    const embed::PerfectHash hash = embed::buildPerfectHash(keys);
    data.resize(files.size());
    // Files are indexed in input order but data is indexed by slot, so file i lands at
    // hash.slots[i]. Keys are reordered the same way, so keys[s] and data[s] describe one record.
    for (std::size_t i = 0; i < files.size(); ++i) data[hash.slots[i]] = brotliCompress(files[i].content);
    std::vector<std::string> slotKeys(files.size());
    for (std::size_t i = 0; i < files.size(); ++i) slotKeys[hash.slots[i]] = keys[i];
    keys = std::move(slotKeys);
    displacements = hash.displacements;
    hashKey = hash.hashKey;
    refresh();
  }

  // Points the records at `data` again after a test changed it.
  void refresh() {
    records.clear();
    for (std::size_t s = 0; s < keys.size(); ++s) records.push_back({keys[s], data[s]});
    table = {records, hashKey, displacements, {}, {}};
  }
  // Copying is deleted because a copy's records and table would still point into the original's
  // vectors.
  TestTable(const TestTable&) = delete;
  TestTable& operator=(const TestTable&) = delete;
};

}  // namespace velmora::testing
