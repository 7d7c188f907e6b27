// The knobs' click: a few milliseconds of a detent snapping into place, a
// sharp noise burst over a short ring, as a 16-bit mono WAVE file.
#include <cmath>
#include <cstdint>
#include <vector>

#include "rmi/art.h"

namespace rmi {
namespace {

constexpr std::uint32_t sample_rate = 22050;
constexpr double length_seconds = 0.035;

void put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.push_back(std::uint8_t(v));
  out.push_back(std::uint8_t(v >> 8));
}
void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  put16(out, v & 0xFFFF);
  put16(out, v >> 16);
}
void put_tag(std::vector<std::uint8_t>& out, const char (&tag)[5]) {
  for (int i = 0; i < 4; ++i) out.push_back(std::uint8_t(tag[i]));
}

// The same click on every build: noise from a fixed-seed generator.
double noise(std::uint32_t& state) {
  state = state * 1664525u + 1013904223u;
  return double(state >> 8) / double(1u << 24) * 2 - 1;
}

}  // namespace

std::vector<std::uint8_t> make_click() {
  const auto count = std::uint32_t(sample_rate * length_seconds);
  std::vector<std::int16_t> samples(count);
  std::uint32_t seed = 0x5EED;
  for (std::uint32_t i = 0; i < count; ++i) {
    const double t = double(i) / sample_rate;
    const double snap = noise(seed) * std::exp(-t / 0.0015);
    const double ring = std::sin(2 * M_PI * 2400 * t) * std::exp(-t / 0.004) * 0.5;
    const double body = std::sin(2 * M_PI * 520 * t) * std::exp(-t / 0.008) * 0.3;
    samples[i] = std::int16_t(std::lround((snap * 0.6 + ring + body) * 0.7 * 32767));
  }

  const std::uint32_t data_bytes = count * 2;
  std::vector<std::uint8_t> wave;
  wave.reserve(44 + data_bytes);
  put_tag(wave, "RIFF");
  put32(wave, 36 + data_bytes);
  put_tag(wave, "WAVE");
  put_tag(wave, "fmt ");
  put32(wave, 16);
  put16(wave, 1);  // PCM
  put16(wave, 1);  // mono
  put32(wave, sample_rate);
  put32(wave, sample_rate * 2);
  put16(wave, 2);
  put16(wave, 16);
  put_tag(wave, "data");
  put32(wave, data_bytes);
  for (std::int16_t sample : samples) put16(wave, std::uint16_t(sample));
  return wave;
}

}  // namespace rmi
