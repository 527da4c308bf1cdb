/*
 * Runs serveAsset against a small in-memory table and checks, for each request path, which record
 * answers and with what type and status. TestTable stores every text brotli-compressed while
 * contentOf keeps the plain texts, so matching bodies show that serveAsset hands back decompressed
 * bytes. A table with no /index.html answers 500 in plain text naming the percent-decoded path,
 * and an empty table answers 500 too.
 */
#include "assets/serving.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "test_table.hpp"

namespace {

using velmora::assets::serveAsset;

const std::string page = "<!doctype html><title>page</title>";
const std::string png = std::string("\x89PNG\r\n\x1a\n", 8) + "rest-of-png";

// Built once, on first use, as a function-local static and then shared by every test; TestTable
// cannot be copied because its table points into its own vectors.
velmora::testing::TestTable& table() {
  static velmora::testing::TestTable t({
      {"/index.html", page},
      {"/favicon.png", png},
      {"/assets/app.js", "export const app = 1;"},
      {"/assets/style.css", ":root { color: red; }"},
      {"/docs.html", "<!doctype html><title>docs</title>"},
      {"/guide/index.html", "<!doctype html><title>guide</title>"},
      {"/logo.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\"></svg>"},
      {"/notes", "just words"},
  });
  return t;
}

struct Case {
  const char* request;
  const char* servedFrom;  // the record whose content is expected
  const char* contentType;
};

// Holds the same texts as table(), uncompressed and keyed by record, so a case can name the record
// it expects instead of repeating its body; at() throws for any key not listed.
const std::string& contentOf(std::string_view key) {
  static const std::map<std::string_view, std::string> contents = {
      {"/index.html", page},
      {"/favicon.png", png},
      {"/assets/app.js", "export const app = 1;"},
      {"/assets/style.css", ":root { color: red; }"},
      {"/docs.html", "<!doctype html><title>docs</title>"},
      {"/guide/index.html", "<!doctype html><title>guide</title>"},
      {"/logo.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\"></svg>"},
      {"/notes", "just words"},
  };
  return contents.at(key);
}

TEST(Serving, RequestPathsFindTheirRecordAndType) {
  const Case cases[] = {
      {"/", "/index.html", "text/html"},
      {"", "/index.html", "text/html"},
      {"/index.html", "/index.html", "text/html"},
      {"/favicon.png", "/favicon.png", "image/png"},
      {"/favicon%2Epng", "/favicon.png", "image/png"},
      {"/favicon%2epng", "/favicon.png", "image/png"},
      {"/assets/app.js", "/assets/app.js", "text/javascript"},
      {"/assets/style.css", "/assets/style.css", "text/css"},
      {"/logo.svg", "/logo.svg", "image/svg+xml"},
      // Parts split at either slash; empty and "." parts dropped.
      {"\\assets\\app.js", "/assets/app.js", "text/javascript"},
      {"/assets%5Capp.js", "/assets/app.js", "text/javascript"},
      {"/./assets//app.js", "/assets/app.js", "text/javascript"},
      // Only one trailing slash is removed before the key is formed; the parts rule drops the rest.
      {"/favicon.png/", "/favicon.png", "image/png"},
      // Fallbacks: key + ".html", key + "/index.html", then the page document.
      {"/docs", "/docs.html", "text/html"},
      {"/guide", "/guide/index.html", "text/html"},
      {"/guide/", "/guide/index.html", "text/html"},
      {"/assets/", "/index.html", "text/html"},
      {"/assets/missing.js", "/index.html", "text/html"},
      {"/made-up-page", "/index.html", "text/html"},
      {"/Favicon.png", "/index.html", "text/html"},
      {"/assets/../favicon.png", "/index.html", "text/html"},
      {"/%FF", "/index.html", "text/html"},
      // No signature and no extension.
      {"/notes", "/notes", "application/octet-stream"},
  };
  // Every case answers 200, fallbacks included. /Favicon.png and /assets/../favicon.png reach the
  // page document, so lookup is case-sensitive and ".." stays a part instead of being resolved.
  // /%FF, not valid UTF-8, also reaches the page.
  for (const Case& c : cases) {
    const auto response = serveAsset(table().table, c.request);
    const std::string& expected = contentOf(c.servedFrom);
    EXPECT_EQ(response.status, 200) << c.request;
    EXPECT_EQ(std::string(response.body.begin(), response.body.end()), expected) << c.request;
    EXPECT_EQ(response.contentType, c.contentType) << c.request;
  }
}

TEST(Serving, TableWithoutPageDocumentAnswers500WithTheDecodedPath) {
  velmora::testing::TestTable noPage(std::vector<velmora::testing::TestFile>{{"/a.js", "1"}});
  const struct {
    const char* request;
    const char* text;
  } cases[] = {
      {"/b.js", "asset not found: b.js"},           {"/", "asset not found: index.html"},
      {"/caf%C3%A9", "asset not found: caf\u00e9"}, {"/x%FFy", "asset not found: x\uFFFDy"},
      {"/%E2%82", "asset not found: \uFFFD"},       {"/%zz", "asset not found: %zz"},
  };
  // The message drops the leading slash and names index.html for "/". It decodes %C3%A9 as UTF-8,
  // turns a bad sequence (a lone %FF, a cut-short %E2%82) into one U+FFFD, and leaves %zz as
  // written because it is not a hex escape.
  for (const auto& c : cases) {
    const auto response = serveAsset(noPage.table, c.request);
    EXPECT_EQ(response.status, 500) << c.request;
    EXPECT_EQ(response.contentType, "text/plain") << c.request;
    EXPECT_EQ(std::string(response.body.begin(), response.body.end()), c.text) << c.request;
  }
}

TEST(Serving, EmptyTableAnswers500) {
  // A value-initialised table has no records at all, yet serveAsset still gives an answer.
  const velmora::assets::EmbeddedAssetTable empty{};
  EXPECT_EQ(serveAsset(empty, "/").status, 500);
}

TEST(Serving, PageDocumentIsServedUnchanged) {
  const auto response = serveAsset(table().table, "/");
  EXPECT_EQ(std::string(response.body.begin(), response.body.end()), page);
}

}  // namespace
