/*
 * Compares the generated embedded asset table with the built page folder on disk. The test checks
 * byte-for-byte contents, the exact set of six files, the SHA-256 script hashes computed with
 * Python, and that the generator writes identical output. It also checks the content type served
 * for each path.
 */
#include "assets/embedded_table.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "assets/serving.hpp"
#include "support/command_output.hpp"
#include "temp_folder.hpp"

namespace {

namespace fs = std::filesystem;
const fs::path sourceDir = VELMORA_SOURCE_DIR;

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(EmbeddedTable, HoldsEveryFileOfTheBuiltPageDecompressedByteForByte) {
  const auto& table = velmora::generated::embeddedAssetTable();
  std::set<std::string> keys;
  for (const auto& entry : fs::recursive_directory_iterator(sourceDir / "dist")) {
    if (!entry.is_regular_file()) continue;
    // Table keys are "/" plus the path relative to dist, with forward slashes on every platform.
    const std::string key = "/" + fs::relative(entry.path(), sourceDir / "dist").generic_string();
    keys.insert(key);
    const auto bytes = velmora::assets::lookupAsset(table, key);
    ASSERT_TRUE(bytes.has_value()) << key;
    EXPECT_EQ(std::string(bytes->begin(), bytes->end()), readFile(entry.path())) << key;
  }
  EXPECT_EQ(keys, (std::set<std::string>{"/index.html", "/favicon.png", "/assets/index-CIeMZ6AT.js",
                                         "/assets/worker-ByvoPxkz.js", "/assets/index-BjxuBNTu.css",
                                         "/assets/heic-converter.js"}));
}

TEST(EmbeddedTable, ScriptHashesAreTheSha256OfTheThreeScripts) {
  const auto& table = velmora::generated::embeddedAssetTable();
  std::set<std::string> expected;
  for (const char* script :
       {"assets/heic-converter.js", "assets/index-CIeMZ6AT.js", "assets/worker-ByvoPxkz.js"}) {
    // Prints the base64 SHA-256 of the file with no trailing newline.
    const std::string digest = velmora::testing::commandOutput(
        "python3 -c \"import base64,hashlib,sys;"
        "print(base64.b64encode(hashlib.sha256(open(sys.argv[1],'rb').read())"
        ".digest()).decode(),end='')\" " +
        (sourceDir / "dist" / script).string());
    expected.insert("'sha256-" + digest + "'");
  }
  std::set<std::string> actual;
  for (const std::string_view hash : table.scriptHashes) {
    // The length is 53: "'sha256-" (8) plus 44 base64 characters plus the closing quote (1).
    EXPECT_EQ(hash.size(), 53u);
    actual.insert(std::string(hash));
  }
  EXPECT_EQ(actual, expected);
  // No digests are listed for documents.
  EXPECT_TRUE(table.documentDigests.empty());
}

TEST(EmbeddedTable, TheGeneratorWritesTheSameSourceForTheSameFolder) {
  const velmora::testing::TempFolder folder;
  const fs::path& out = folder.path();
  for (const char* name : {"a.cpp", "b.cpp"}) {
    // Runs the generator twice into different files. A zero exit status is required before the
    // outputs are compared.
    ASSERT_EQ(std::system((std::string(EMBED_ASSETS_TOOL) + " " + (sourceDir / "dist").string() + " " +
                           (out / name).string())
                              .c_str()),
              0);
  }
  EXPECT_EQ(readFile(out / "a.cpp"), readFile(out / "b.cpp"));
}

TEST(EmbeddedTable, ServesThePageItsIconAndItsScriptsWithTheirTypes) {
  const auto& table = velmora::generated::embeddedAssetTable();
  const struct {
    const char* path;
    const char* type;
  } cases[] = {
      {"/", "text/html"},
      {"/favicon.png", "image/png"},
      {"/assets/index-CIeMZ6AT.js", "text/javascript"},
      {"/assets/worker-ByvoPxkz.js", "text/javascript"},
      {"/assets/heic-converter.js", "text/javascript"},
      {"/assets/index-BjxuBNTu.css", "text/css"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(velmora::assets::serveAsset(table, c.path).contentType, c.type) << c.path;
  const std::string html = readFile(sourceDir / "dist/index.html");
  // The built page carries no Content-Security-Policy of its own.
  EXPECT_EQ(html.find("Content-Security-Policy"), std::string::npos);
}

}  // namespace
