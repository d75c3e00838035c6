#pragma once

#include <cstddef>
#include <string_view>

#include "cli/Bytes.h"

namespace numora::cli {

// Output gathered in one buffer and written to a file descriptor in large pieces: when the
// buffer has grown past its limit, and when the tool is about to wait for input or ends.
class Output {
 public:
  explicit Output(int fd) : fd_(fd) {}
  Output(const Output&) = delete;
  Output& operator=(const Output&) = delete;

  // What is being gathered; whoever appends to it calls Gathered() after.
  Bytes& buffer() { return buffer_; }
  void Gathered() {
    if (buffer_.size() >= kLimit) {
      Flush();
    }
  }
  void Put(std::string_view bytes) {
    buffer_.append(bytes);
    Gathered();
  }

  // Writes everything gathered. After a failed write nothing more is written.
  void Flush();
  bool failed() const { return failed_; }

 private:
  static constexpr std::size_t kLimit = 1 << 16;

  int fd_;
  Bytes buffer_;
  bool failed_ = false;
};

}  // namespace numora::cli
