#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
#include <string_view>

namespace numora::cli {

// A growing run of bytes that can be written in place: room at its end is handed out without
// being filled first, and what was not used is given back.
class Bytes {
 public:
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  const char* data() const { return data_.get(); }
  char* data() { return data_.get(); }
  std::string_view view() const { return {data_.get(), size_}; }

  void clear() { size_ = 0; }
  // Room for `n` more bytes at the end; they count as part of the run until Shrink().
  char* Extend(std::size_t n) {
    if (capacity_ - size_ < n) {
      Reserve(size_ + n);
    }
    char* const room = data_.get() + size_;
    size_ += n;
    return room;
  }
  // Keeps only the first `size` bytes.
  void Shrink(std::size_t size) { size_ = size; }
  void append(std::string_view bytes) {
    if (!bytes.empty()) {
      std::memcpy(Extend(bytes.size()), bytes.data(), bytes.size());
    }
  }
  void push_back(char byte) { *Extend(1) = byte; }

 private:
  // At least doubles the room, so that appending byte by byte stays linear.
  void Reserve(std::size_t least) {
    std::size_t capacity = capacity_ < 256 ? 256 : capacity_ * 2;
    while (capacity < least) {
      capacity *= 2;
    }
    auto grown = std::make_unique_for_overwrite<char[]>(capacity);
    if (size_ != 0) {
      std::memcpy(grown.get(), data_.get(), size_);
    }
    data_ = std::move(grown);
    capacity_ = capacity;
  }

  std::unique_ptr<char[]> data_;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

}  // namespace numora::cli
