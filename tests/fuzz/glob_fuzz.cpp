// The permission table's glob matching: a pattern and a text, with and without literal separators.
#include "app/permissions_glob.hpp"
#include "fuzz_input.hpp"

using namespace velmora;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::string> parts = fuzz::partsOf(fuzz::textOf(data, size), 2);
  const std::string& pattern = parts.front();
  const std::string& text = parts.back();
  const bool strict = app::globMatches(pattern, text, {.literalSeparator = true});
  const bool loose = app::globMatches(pattern, text);
  // Letting wildcards cross "/" can only match more.
  if (strict) fuzz::require(loose);
  return 0;
}
