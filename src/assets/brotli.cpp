/*
 * Decompresses a whole Brotli stream held in memory. It hands all input to the decoder at once and
 * drains output through a 16 KiB stack buffer until the decoder reports success, giving none on
 * any other outcome.
 */
#include "assets/brotli.hpp"

#include <brotli/decode.h>

#include <memory>

namespace velmora::assets {

std::optional<std::vector<std::uint8_t>> brotliDecompress(std::span<const std::uint8_t> compressed) {
  const std::unique_ptr<BrotliDecoderState, decltype(&BrotliDecoderDestroyInstance)> decoder(
      BrotliDecoderCreateInstance(nullptr, nullptr, nullptr), &BrotliDecoderDestroyInstance);
  // Decoder creation can fail, for example when out of memory.
  if (!decoder) return std::nullopt;

  std::vector<std::uint8_t> out;
  // The compressed size is only a first guess; the vector grows past it as output comes.
  out.reserve(compressed.size());
  std::size_t availableIn = compressed.size();
  const std::uint8_t* nextIn = compressed.data();
  std::uint8_t chunk[16384];
  for (;;) {
    std::size_t availableOut = sizeof chunk;
    std::uint8_t* nextOut = chunk;
    const BrotliDecoderResult result =
        BrotliDecoderDecompressStream(decoder.get(), &availableIn, &nextIn, &availableOut, &nextOut, nullptr);
    // Output produced by this call is kept before the result is checked, since a call that asks
    // for more room has still filled the chunk.
    out.insert(out.end(), chunk, nextOut);
    if (result == BROTLI_DECODER_RESULT_SUCCESS)
      return availableIn == 0 ? std::optional(std::move(out)) : std::nullopt;
    if (result == BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT) continue;
    // An error, or input that ends before the stream does.
    return std::nullopt;
  }
}

}  // namespace velmora::assets
