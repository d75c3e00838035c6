// A line calculator over fparser that spends as little as it can outside the engine, the fair
// peer of numora-eval in the end-to-end figure: it takes the whole of standard input at once
// (mapped when it is a file, read whole otherwise), parses and evaluates each line once, and
// writes the answers as the plain driver does (15 significant digits, or "error: " and the
// engine's message) with std::to_chars into one buffer, written out whenever it fills.

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <fparser.hh>

#include <charconv>
#include <cstring>
#include <string>
#include <string_view>

namespace {

bool WriteAll(int fd, const char* data, std::size_t size) {
  for (std::size_t at = 0; at < size;) {
    const ssize_t n = ::write(fd, data + at, size - at);
    if (n <= 0) {
      return false;
    }
    at += static_cast<std::size_t>(n);
  }
  return true;
}

// The whole of an input that is not a file, in a buffer that doubles whenever it is full.
std::string ReadAll(int fd) {
  std::string in(1 << 16, '\0');
  std::size_t used = 0;
  for (;;) {
    if (used == in.size()) {
      in.resize(2 * in.size());
    }
    const ssize_t n = ::read(fd, in.data() + used, in.size() - used);
    if (n <= 0) {
      break;
    }
    used += static_cast<std::size_t>(n);
  }
  in.resize(used);
  return in;
}

}  // namespace

int main() {
  std::string read;
  std::string_view in;
  struct stat info {};
  if (::fstat(0, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0) {
    void* mapped = ::mmap(nullptr, static_cast<std::size_t>(info.st_size), PROT_READ,
                          MAP_PRIVATE | MAP_POPULATE, 0, 0);
    if (mapped != MAP_FAILED) {
      in = std::string_view(static_cast<const char*>(mapped),
                            static_cast<std::size_t>(info.st_size));
    }
  }
  if (in.empty()) {
    read = ReadAll(0);
    in = read;
  }

  static char out[1 << 16];
  std::size_t used = 0;
  FunctionParser parser;
  double none = 0;
  std::string line;
  bool written = true;
  for (std::size_t at = 0; at < in.size();) {
    const std::size_t end = std::min(in.find('\n', at), in.size());
    line.assign(in.data() + at, end - at);
    if (sizeof out - used < 256) {
      written = WriteAll(1, out, used) && written;
      used = 0;
    }
    if (parser.Parse(line, "") >= 0) {
      const std::string_view message = parser.ErrorMsg();
      std::string_view text = "error: ";
      std::memcpy(out + used, text.data(), text.size());
      used += text.size();
      const std::size_t n = std::min(message.size(), sizeof out - used - 1);
      std::memcpy(out + used, message.data(), n);
      used += n;
    } else {
      used =
          static_cast<std::size_t>(std::to_chars(out + used, out + sizeof out, parser.Eval(&none),
                                                 std::chars_format::general, 15)
                                       .ptr -
                                   out);
    }
    out[used++] = '\n';
    at = end + 1;
  }
  return WriteAll(1, out, used) && written ? 0 : 1;
}
