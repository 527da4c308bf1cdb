/*
 * Turns a request path into an asset response. It trims one trailing slash, percent-decodes
 * lossily, strips a leading '/', and normalises the rest with assetKeyFor. It then tries the key,
 * key + ".html", key + "/index.html" and finally "/index.html", and types the found body by path
 * and content.
 */
#include "assets/serving.hpp"

#include <optional>

#include "assets/mime.hpp"
#include "text/percent_decoding.hpp"

namespace velmora::assets {

std::string percentDecodeLossy(std::string_view encoded) {
  return text::toValidUtf8(text::percentDecode(encoded));
}

std::string assetKeyFor(std::string_view path) {
  std::string key;
  std::size_t start = 0;
  // The `<=` includes the last part. Empty and "." parts are dropped and ".." is kept as is, so
  // "a//./b\\c" becomes "/a/b/c".
  while (start <= path.size()) {
    const std::size_t end = std::min(path.find_first_of("/\\", start), path.size());
    const std::string_view part = path.substr(start, end - start);
    if (!part.empty() && part != ".") {
      key += '/';
      key += part;
    }
    start = end + 1;
  }
  return key.empty() ? "/" : key;
}

AssetResponse serveAsset(const EmbeddedAssetTable& table, std::string_view requestPath) {
  // Only one slash is removed, so "/" becomes "" and then index.html, and "/docs/" becomes
  // "/docs".
  if (requestPath.ends_with('/')) requestPath.remove_suffix(1);
  std::string path = percentDecodeLossy(requestPath);
  if (path.empty()) {
    path = "index.html";
  } else if (path.front() == '/') {
    path.erase(0, 1);
  }

  const std::string key = assetKeyFor(path);
  std::optional<std::vector<std::uint8_t>> body;
  // The last candidate makes any unknown path return the page document; 500 is reached only when
  // "/index.html" itself is absent.
  for (const std::string& candidate : {key, key + ".html", key + "/index.html", std::string("/index.html")}) {
    body = lookupAsset(table, candidate);
    if (body) break;
  }
  if (!body) {
    const std::string text = "asset not found: " + path;
    return {500, "text/plain", std::vector<std::uint8_t>(text.begin(), text.end())};
  }
  // The type uses the decoded request path, not the matched key. For "docs" answered from
  // "/docs.html", there is no dot, so the type comes from sniffing the body, or from the
  // octet-stream fallback.
  std::string type = mimeTypeFor(path, *body);
  return {200, std::move(type), std::move(*body)};
}

}  // namespace velmora::assets
