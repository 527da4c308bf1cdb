// Reference for the benchmark only: the page's colour-adjustment loop in C++, timed on
// the same generated image with the same settings. Not part of the program.
#include <emmintrin.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace {

// Two ways to store a byte: clamp, then round half to even, not-a-number as 0.
// The plain one, as the rule reads; std::lrint rounds in the default mode (half to even).
std::uint8_t storePlain(const double value) {
  if (!(value > 0)) return 0;
  if (value > 255) return 255;
  return static_cast<std::uint8_t>(std::lrint(value));
}

// The hand-tuned one, without branches or library calls: maxsd yields its second operand
// for a not-a-number, and cvtsd2si rounds in the default mode.
std::uint8_t storeSse2(const double value) {
  const __m128d clamped = _mm_min_sd(_mm_max_sd(_mm_set_sd(value), _mm_setzero_pd()), _mm_set_sd(255.0));
  return static_cast<std::uint8_t>(_mm_cvtsd_si32(clamped));
}

struct Settings {
  double brightness;
  double contrast;
  double saturation;
  double sepia;
  bool grayscale;
  bool invert;
};

template <std::uint8_t (*storeByte)(double)>
void applyColorAdjust(std::vector<std::uint8_t>& pixels, const Settings& settings) {
  const double b = settings.brightness / 100;
  const double c = settings.contrast / 100;
  const double s = settings.saturation / 100;
  const double p = settings.sepia / 100;
  std::uint8_t table[256];
  for (int v = 0; v < 256; v++) table[v] = storeByte((v * b - 128) * c + 128);
  const std::size_t length = pixels.size();
  std::uint8_t* const px = pixels.data();
  if (!(s != 1 || settings.grayscale || settings.invert || p > 0)) {
    for (std::size_t i = 0; i < length; i += 4) {
      px[i] = table[px[i]];
      px[i + 1] = table[px[i + 1]];
      px[i + 2] = table[px[i + 2]];
    }
    return;
  }
  const bool sepia = p > 0;
  for (std::size_t i = 0; i < length; i += 4) {
    double r = table[px[i]];
    double g = table[px[i + 1]];
    double bl = table[px[i + 2]];
    const double y = 0.2126 * r + 0.7152 * g + 0.0722 * bl;
    if (settings.grayscale) {
      r = y;
      g = y;
      bl = y;
    } else {
      r = y + (r - y) * s;
      g = y + (g - y) * s;
      bl = y + (bl - y) * s;
    }
    if (sepia) {
      const double toneR = 0.393 * r + 0.769 * g + 0.189 * bl;
      const double toneG = 0.349 * r + 0.686 * g + 0.168 * bl;
      const double toneB = 0.272 * r + 0.534 * g + 0.131 * bl;
      r += (toneR - r) * p;
      g += (toneG - g) * p;
      bl += (toneB - bl) * p;
    }
    if (settings.invert) {
      r = 255 - r;
      g = 255 - g;
      bl = 255 - bl;
    }
    px[i] = storeByte(r);
    px[i + 1] = storeByte(g);
    px[i + 2] = storeByte(bl);
  }
}

// The same generator as the page side of the benchmark, so both adjust the same bytes.
std::vector<std::uint8_t> makeImage(const std::size_t bytes) {
  std::vector<std::uint8_t> pixels(bytes);
  std::uint32_t state = 0x9e3779b9u;
  for (auto& byte : pixels) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    byte = static_cast<std::uint8_t>(state >> 24);
  }
  return pixels;
}

std::uint32_t fnv1a(const std::vector<std::uint8_t>& bytes) {
  std::uint32_t hash = 2166136261u;
  for (const auto byte : bytes) hash = (hash ^ byte) * 16777619u;
  return hash;
}

}  // namespace

// Usage: color_adjust plain|sse2 WIDTH HEIGHT RUNS BRIGHTNESS CONTRAST SATURATION SEPIA GRAYSCALE INVERT
int main(int argc, char** argv) {
  if (argc != 11) {
    std::fprintf(
        stderr,
        "usage: %s plain|sse2 width height runs brightness contrast saturation sepia grayscale invert\n",
        argv[0]);
    return 2;
  }
  const bool plain = std::string_view(argv[1]) == "plain";
  ++argv;
  const std::size_t width = std::strtoul(argv[1], nullptr, 10);
  const std::size_t height = std::strtoul(argv[2], nullptr, 10);
  const int runs = std::atoi(argv[3]);
  const Settings settings{std::atof(argv[4]), std::atof(argv[5]),      std::atof(argv[6]),
                          std::atof(argv[7]), std::atoi(argv[8]) != 0, std::atoi(argv[9]) != 0};
  const std::vector<std::uint8_t> original = makeImage(width * height * 4);
  std::vector<double> times;
  std::uint32_t checksum = 0;
  for (int run = 0; run <= runs; run++) {
    std::vector<std::uint8_t> pixels = original;
    const auto start = std::chrono::steady_clock::now();
    if (plain)
      applyColorAdjust<storePlain>(pixels, settings);
    else
      applyColorAdjust<storeSse2>(pixels, settings);
    const auto end = std::chrono::steady_clock::now();
    checksum = fnv1a(pixels);
    // The first run only warms the caches, like the page side's warm-up.
    if (run > 0) times.push_back(std::chrono::duration<double, std::milli>(end - start).count());
  }
  std::printf("{\"ms\": %.3f, \"checksum\": %u}\n", *std::min_element(times.begin(), times.end()), checksum);
  return 0;
}
