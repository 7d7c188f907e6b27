// Reads a fuzzer's (or the stress program's) bytes as a sequence of choices.
// Once the bytes run out every read gives zeros, so a short input still
// reads as a whole sequence of actions that ends.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

namespace fuzz {

class ByteStream {
 public:
  explicit ByteStream(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  bool empty() const { return bytes_.empty(); }

  template <typename Value>
  Value take() {
    Value value{};
    const std::size_t length = sizeof value < bytes_.size() ? sizeof value : bytes_.size();
    std::memcpy(&value, bytes_.data(), length);
    bytes_ = bytes_.subspan(length);
    return value;
  }

  // Up to length bytes, fewer at the end of the input.
  std::span<const std::uint8_t> take_bytes(std::size_t length) {
    const std::span<const std::uint8_t> taken = bytes_.first(length < bytes_.size() ? length : bytes_.size());
    bytes_ = bytes_.subspan(taken.size());
    return taken;
  }

 private:
  std::span<const std::uint8_t> bytes_;
};

}  // namespace fuzz
