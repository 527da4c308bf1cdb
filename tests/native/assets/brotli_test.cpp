/*
 * Round-trips data through the test helper brotliCompress and brotliDecompress. A truncated
 * stream, trailing data or garbage must give an empty optional. A record that fails to decompress
 * counts as missing when served, so the request falls back to the page.
 */
#include "assets/brotli.hpp"

#include <gtest/gtest.h>

#include <string>

#include "assets/serving.hpp"
#include "test_table.hpp"

namespace {

using velmora::assets::brotliDecompress;
using velmora::testing::brotliCompress;

std::vector<std::uint8_t> bytesOf(const std::string& text) { return {text.begin(), text.end()}; }

TEST(Brotli, RoundTripsEmptySmallAndLargeFiles) {
  std::string large;
  // Multiplying by 7919 modulo 251 spreads the byte values, so the input is not one long run.
  for (int i = 0; i < 200000; ++i) large += static_cast<char>((i * 7919) % 251);
  for (const std::string& text : {std::string(), std::string("<!doctype html>"), large}) {
    const auto decoded = brotliDecompress(brotliCompress(text));
    ASSERT_TRUE(decoded.has_value()) << text.size() << " bytes";
    EXPECT_EQ(*decoded, bytesOf(text));
  }
}

TEST(Brotli, CorruptOrTruncatedStreamsGiveNothing) {
  const auto good = brotliCompress(std::string(5000, 'x') + "tail");
  auto truncated = good;
  truncated.resize(good.size() / 2);
  auto trailing = good;
  // One byte after a complete stream makes the whole stream invalid.
  trailing.push_back(0x00);
  const std::vector<std::uint8_t> garbage = {0xff, 0xff, 0xff, 0xff, 0x00, 0x13};
  for (const auto& stream : {truncated, trailing, garbage})
    EXPECT_FALSE(brotliDecompress(stream).has_value());
}

TEST(Brotli, CorruptRecordIsServedAsMissing) {
  velmora::testing::TestTable test({{"/index.html", "<!doctype html><p>page"}, {"/a.js", "export {}"}});
  for (auto& data : test.data) {
    // The record is found by comparing its compressed bytes. Dropping the last byte corrupts it.
    if (data == brotliCompress("export {}")) data.pop_back();  // cut "/a.js" short
  }
  test.refresh();
  EXPECT_FALSE(velmora::assets::lookupAsset(test.table, "/a.js").has_value());
  const auto response = velmora::assets::serveAsset(test.table, "/a.js");
  // A missing asset is answered with index.html and status 200, not 404.
  EXPECT_EQ(response.status, 200);
  EXPECT_EQ(response.body, bytesOf("<!doctype html><p>page"));
  EXPECT_EQ(response.contentType, "text/html");
}

}  // namespace
