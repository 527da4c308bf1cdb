// Percent decoding and the UTF-8 checks that the serving and the file commands share.
#include "fuzz_input.hpp"
#include "text/percent_decoding.hpp"

using namespace velmora;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = fuzz::textOf(data, size);
  const std::string decoded = text::percentDecode(text);
  fuzz::require(decoded.size() <= text.size());
  if (text.find('%') == std::string_view::npos) fuzz::require(decoded == text);
  const std::string valid = text::toValidUtf8(text);
  fuzz::require(text::isValidUtf8(valid));
  if (text::isValidUtf8(text)) fuzz::require(valid == text);
  return 0;
}
