#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "assets/asset_table.hpp"

namespace velmora::assets {

struct AssetResponse {
  int status;
  std::string contentType;
  std::vector<std::uint8_t> body;
};

// Answers a request path of the page's origin from the table. A path that names no
// asset gets the page document; only a table without one answers 500.
AssetResponse serveAsset(const EmbeddedAssetTable& table, std::string_view requestPath);

// Percent-decodes `text`; byte sequences that are not valid UTF-8 become U+FFFD.
std::string percentDecodeLossy(std::string_view text);

// "/" followed by the parts of `path` split at "/" or "\", without empty and "." parts.
std::string assetKeyFor(std::string_view path);

}  // namespace velmora::assets
