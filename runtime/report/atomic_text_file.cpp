#include "runtime/report/atomic_text_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/engine/base/errors.h"

namespace oxu {
namespace {

[[noreturn]] void ThrowIo(std::string_view what, const std::string& path, int error) {
  throw engine::IOException(std::string(what) + " '" + path + "': " + std::strerror(error));
}

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) noexcept : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  [[nodiscard]] int get() const noexcept { return fd_; }
  // Closes now so that a failing close (delayed write error) is reported.
  int Close() noexcept {
    const int result = ::close(fd_);
    fd_ = -1;
    return result;
  }

 private:
  int fd_;
};

void WriteAll(int fd, std::string_view text, const std::string& path) {
  const char* data = text.data();
  std::size_t left = text.size();
  while (left > 0) {
    const ssize_t written = ::write(fd, data, left);
    if (written < 0) {
      if (errno == EINTR) continue;
      ThrowIo("Could not write", path, errno);
    }
    data += written;
    left -= static_cast<std::size_t>(written);
  }
}

}  // namespace

void WriteTextAtomically(const std::string& destination, std::string_view text) {
  const std::filesystem::path target(destination);
  const std::string pending = destination + ".pending";
  if (target.has_parent_path()) {
    std::error_code error;
    std::filesystem::create_directories(target.parent_path(), error);
    if (error) ThrowIo("Could not create the folder of", destination, error.value());
  }
  {
    FileDescriptor file(::open(pending.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    if (file.get() < 0) ThrowIo("Could not open", pending, errno);
    WriteAll(file.get(), text, pending);
    // Flushed before the rename so that a crash or power loss can never expose an empty or short file.
    if (::fsync(file.get()) != 0) ThrowIo("Could not flush", pending, errno);
    if (file.Close() != 0) ThrowIo("Could not close", pending, errno);
  }
  if (::rename(pending.c_str(), destination.c_str()) != 0) ThrowIo("Could not replace", destination, errno);
}

std::string ReadAllText(const std::string& path) {
  FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (file.get() < 0) ThrowIo("Could not open", path, errno);
  std::string text;
  char buffer[16384];
  for (;;) {
    const ssize_t got = ::read(file.get(), buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      ThrowIo("Could not read", path, errno);
    }
    if (got == 0) break;
    text.append(buffer, static_cast<std::size_t>(got));
  }
  return text;
}

}  // namespace oxu
