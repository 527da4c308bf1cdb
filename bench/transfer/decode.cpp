// The shell's base64 decoding of a body's parts alone: 8 MiB parts as the page sends them
// (UTF-16 text), decoded into one growing body, best of three. Prints seconds.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "text/base64.hpp"

int main(int argc, char** argv) {
  const std::size_t mib = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 1024;
  constexpr std::size_t partBytes = std::size_t{8} << 20;
  static constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::mt19937 random(7);
  std::u16string part(partBytes / 3 * 4, u'A');
  for (char16_t& c : part) c = static_cast<char16_t>(alphabet[random() % 64]);
  const std::size_t parts = mib * (std::size_t{1} << 20) / part.size() * 4 / 3;
  double best = 1e9;
  for (int round = 0; round < 3; ++round) {
    std::vector<std::uint8_t> body;
    const auto started = std::chrono::steady_clock::now();
    for (std::size_t i = 0; i < parts; ++i)
      if (!velmora::text::appendBase64Decoded(part, body)) return 1;
    best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
  }
  std::printf("%.3f\n", best);
}
