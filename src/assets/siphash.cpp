/*
 * Computes SipHash with 128-bit output, with the numbers of compression and finalisation rounds as
 * template parameters. The key is mixed into a four-word State, and the message is absorbed as
 * 64-bit little-endian words. The final word carries the length's low byte in its top byte, along
 * with the leftover bytes. Two finalisation passes then each fold the state into one output half.
 */
#include "assets/siphash.hpp"

#include <bit>

namespace velmora::assets {

namespace {

struct State {
  std::uint64_t v0, v1, v2, v3;

  // One SipRound: additions, rotations and XORs on 64-bit words, all wrapping modulo 2^64.
  void round() {
    v0 += v1;
    v1 = std::rotl(v1, 13) ^ v0;
    v0 = std::rotl(v0, 32);
    v2 += v3;
    v3 = std::rotl(v3, 16) ^ v2;
    v0 += v3;
    v3 = std::rotl(v3, 21) ^ v0;
    v2 += v1;
    v1 = std::rotl(v1, 17) ^ v2;
    v2 = std::rotl(v2, 32);
  }

  void rounds(int count) {
    for (int i = 0; i < count; ++i) round();
  }

  std::uint64_t fold() const { return v0 ^ v1 ^ v2 ^ v3; }
};

std::uint64_t littleEndian(std::span<const std::uint8_t> bytes) {
  std::uint64_t word = 0;
  // Up to 8 bytes, first byte lowest; fewer bytes leave the high bytes zero, and an empty span
  // gives 0.
  for (std::size_t i = 0; i < bytes.size(); ++i) word |= std::uint64_t{bytes[i]} << (8 * i);
  return word;
}

template <int compressionRounds, int finalRounds>
Hash128 sipHash128(std::uint64_t k0, std::uint64_t k1, std::span<const std::uint8_t> message) {
  // The extra 0xee in v1, with the later 0xee in v2 and 0xdd in v1, selects the 128-bit output
  // form of SipHash.
  State s{k0 ^ 0x736f6d6570736575ULL, k1 ^ 0x646f72616e646f6dULL ^ 0xee, k0 ^ 0x6c7967656e657261ULL,
          k1 ^ 0x7465646279746573ULL};
  const auto absorb = [&s](std::uint64_t m) {
    s.v3 ^= m;
    s.rounds(compressionRounds);
    s.v0 ^= m;
  };
  // For a 10-byte message, `whole` is 8, giving one full word and 2 leftover bytes.
  const std::size_t whole = message.size() - message.size() % 8;
  for (std::size_t i = 0; i < whole; i += 8) absorb(littleEndian(message.subspan(i, 8)));
  // Only the low 8 bits of the length survive the shift. A 10-byte message ends with the word
  // 10<<56 | bytes 8 and 9, and an empty message absorbs just 0.
  absorb((std::uint64_t{message.size()} << 56) | littleEndian(message.subspan(whole)));

  s.v2 ^= 0xee;
  s.rounds(finalRounds);
  const std::uint64_t h1 = s.fold();
  // The second half comes from the same state after the first fold, marked by 0xdd and run through
  // the final rounds again.
  s.v1 ^= 0xdd;
  s.rounds(finalRounds);
  return {h1, s.fold()};
}

}  // namespace

Hash128 sipHash13x128(std::uint64_t k0, std::uint64_t k1, std::span<const std::uint8_t> message) {
  return sipHash128<1, 3>(k0, k1, message);
}

Hash128 sipHash24x128(std::uint64_t k0, std::uint64_t k1, std::span<const std::uint8_t> message) {
  return sipHash128<2, 4>(k0, k1, message);
}

}  // namespace velmora::assets
