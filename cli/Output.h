#pragma once

#include <cstddef>
#include <exception>
#include <string_view>

#include "cli/Bytes.h"

namespace numora::cli {

// Thrown when the output cannot be written. The tool stops where it is: nothing more is read,
// evaluated or written.
class OutputFailed final : public std::exception {
 public:
  const char* what() const noexcept override { return "cannot write standard output"; }
};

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

  // Writes everything gathered, or throws OutputFailed.
  void Flush();

 private:
  static constexpr std::size_t kLimit = 1 << 16;

  int fd_;
  Bytes buffer_;
};

}  // namespace numora::cli
