#include "platform/engine/services/file_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "platform/engine/base/errors.h"

namespace oxu::engine {
namespace {

[[noreturn]] void ThrowErrno(std::string_view what, const std::filesystem::path& path, int error) {
  throw IOException(std::string(what) + " '" + path.string() + "': " + std::strerror(error));
}

// Closes on every path out; close errors after a successful fsync carry no extra information.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  [[nodiscard]] int get() const { return fd_; }

 private:
  int fd_;
};

void WriteAll(int fd, std::string_view contents, const std::filesystem::path& path) {
  const char* data = contents.data();
  std::size_t left = contents.size();
  while (left > 0) {
    const ssize_t written = ::write(fd, data, left);
    if (written < 0) {
      if (errno == EINTR) continue;
      ThrowErrno("Could not write", path, errno);
    }
    data += written;
    left -= static_cast<std::size_t>(written);
  }
}

void SyncFolder(const std::filesystem::path& folder) {
  // The rename is durable only once the folder entry is; a folder that cannot be opened for this
  // (some file systems) still holds the renamed file, so this is best effort.
  const FileDescriptor dir(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.get() >= 0) ::fsync(dir.get());
}

}  // namespace

std::filesystem::path FileSystem::PendingPath(const std::filesystem::path& path) {
  std::filesystem::path pending = path;
  pending += PendingSuffix;
  return pending;
}

void FileSystem::ReplaceAtomically(const std::filesystem::path& path, std::string_view contents,
                                   const BeforeCommit& beforeCommit) {
  if (path.empty() || !path.has_filename()) throw IOException("A file path is required: '" + path.string() + "'");
  const std::filesystem::path folder = path.parent_path();
  if (!folder.empty()) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) throw IOException("Could not create folder '" + folder.string() + "': " + error.message());
  }

  const std::filesystem::path pending = PendingPath(path);
  try {
    {
      const FileDescriptor file(::open(pending.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
      if (file.get() < 0) ThrowErrno("Could not create", pending, errno);
      WriteAll(file.get(), contents, pending);
      if (::fsync(file.get()) != 0) ThrowErrno("Could not flush", pending, errno);
    }
    if (beforeCommit) beforeCommit(pending);
    if (::rename(pending.c_str(), path.c_str()) != 0) ThrowErrno("Could not replace", path, errno);
  } catch (...) {
    // Only remove a regular pending file we may have made; something else at that name is not ours.
    struct stat info {};
    if (::lstat(pending.c_str(), &info) == 0 && S_ISREG(info.st_mode)) ::unlink(pending.c_str());
    throw;
  }
  SyncFolder(folder);
}

std::string FileSystem::ReadAllText(const std::filesystem::path& path, std::size_t maxBytes) {
  const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (file.get() < 0) ThrowErrno("Could not open", path, errno);
  struct stat info {};
  if (::fstat(file.get(), &info) != 0) ThrowErrno("Could not inspect", path, errno);
  if (!S_ISREG(info.st_mode)) throw IOException("Not a regular file: '" + path.string() + "'");
  if (static_cast<std::uintmax_t>(info.st_size) > maxBytes) {
    throw IOException("File '" + path.string() + "' is larger than " + std::to_string(maxBytes) + " bytes");
  }
  std::string text;
  char buffer[16384];
  for (;;) {
    const ssize_t got = ::read(file.get(), buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      ThrowErrno("Could not read", path, errno);
    }
    if (got == 0) break;
    // The file may grow after fstat; the cap holds for what is actually read.
    if (text.size() + static_cast<std::size_t>(got) > maxBytes) {
      throw IOException("File '" + path.string() + "' is larger than " + std::to_string(maxBytes) + " bytes");
    }
    text.append(buffer, static_cast<std::size_t>(got));
  }
  return text;
}

}  // namespace oxu::engine
