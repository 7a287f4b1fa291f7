#pragma once
// The program's output folder: checked before anything plays, and the one way the program writes
// its own files there, so that a failing disk is noticed and named instead of passing unseen.
#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/engine/base/errors.h"
#include "platform/engine/services/file_system.h"

namespace oxu {

// An output folder that cannot be used; the message names the path and why.
class OutputFolderError : public engine::IOException {
 public:
  using IOException::IOException;
};

class OutputFolder {
 public:
  // Fails every write into the folder from inside it (after the new contents are on disk, before
  // they replace the file), for tests of a full or read-only disk where permissions do not bite.
  using WriteFault = engine::FileSystem::BeforeCommit;

  // Creates the folder (and its parents) and checks that files can be written into it and that
  // nothing but a regular file stands where each of `files` goes. Throws OutputFolderError.
  static OutputFolder Open(const std::string& folder, std::initializer_list<std::string_view> files,
                           WriteFault fault = {});

  // Absolute, normalised.
  [[nodiscard]] const std::string& Path() const noexcept { return path_; }
  [[nodiscard]] std::string FilePath(std::string_view name) const;
  [[nodiscard]] const WriteFault& Fault() const noexcept { return fault_; }

  // Replaces the file atomically; throws IOException (or what the fault throws), the previous
  // contents then kept.
  void Write(std::string_view name, std::string_view contents) const;

 private:
  OutputFolder(std::string path, WriteFault fault) : path_(std::move(path)), fault_(std::move(fault)) {}

  std::string path_;
  WriteFault fault_;
};

}  // namespace oxu
