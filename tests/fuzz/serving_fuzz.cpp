// Serving a request path from a small table, and a table whose one record holds the input as its
// Brotli bytes: a corrupt record is answered, never read past its end.
#include "assets/brotli.hpp"
#include "assets/serving.hpp"
#include "assets/test_table.hpp"
#include "fuzz_input.hpp"

using namespace velmora;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static testing::TestTable table({{"index.html", "<!doctype html>"}, {"assets/a.js", "export {}"}});
  static testing::TestTable corrupt({{"index.html", "x"}});
  const std::string_view text = fuzz::textOf(data, size);
  const assets::AssetResponse served = assets::serveAsset(table.table, text);
  fuzz::require(served.status == 200 || served.status == 404 || served.status == 500);

  corrupt.data[0].assign(data, data + size);
  corrupt.refresh();
  (void)assets::serveAsset(corrupt.table, "/index.html");
  (void)assets::brotliDecompress({data, size});
  return 0;
}
