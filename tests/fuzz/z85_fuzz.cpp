// Z85 text of any whole number of four-byte groups.
#include "app/z85.hpp"
#include "fuzz_input.hpp"

using namespace velmora;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::size_t whole = size - size % 4;
  const std::string text = z85Encode({data, whole});
  fuzz::require(text.size() == whole / 4 * 5);
  return 0;
}
