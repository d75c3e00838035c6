#include "cli/Output.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace numora::cli {

// A write may take only part of the buffer, be cut short by a signal, or find no room yet on an
// output set not to wait (O_NONBLOCK, which a terminal shares with its input); it goes on from
// there, after poll says there is room. Any other failure, a closed pipe among them, ends the
// output for good.
void Output::Flush() {
  std::size_t done = 0;
  while (done < buffer_.size()) {
    const ssize_t n = ::write(fd_, buffer_.data() + done, buffer_.size() - done);
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd ready{fd_, POLLOUT, 0};
      if (::poll(&ready, 1, -1) >= 0 || errno == EINTR) {
        continue;
      }
    }
    if (n <= 0) {
      buffer_.clear();
      throw OutputFailed();
    }
    done += static_cast<std::size_t>(n);
  }
  buffer_.clear();
}

}  // namespace numora::cli
