// Joining paths in both styles: normalised once means normalised for good.
#include "fuzz_input.hpp"
#include "plugins/path/join.hpp"

using namespace velmora;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::string> parts = fuzz::partsOf(fuzz::textOf(data, size), 8);
  for (const plugins::PathStyle style : {plugins::PathStyle::posix, plugins::PathStyle::windows}) {
    const std::string joined = plugins::joinPaths(parts, style);
    fuzz::require(!joined.empty());
    fuzz::require(plugins::joinPaths({joined}, style) == joined);
  }
  return 0;
}
