/*
 * Checks an output folder by using it, then writes files there by atomic replacement. Open creates
 * the folder, looks at each place where a named file will go and makes a trial write; only when
 * all that has passed does the caller get an object to write through.
 */
#include "apps/mock_workspace/output_folder.h"

#include <filesystem>
#include <system_error>

namespace oxu {
namespace {

// Written and removed again before playing: proves the folder takes new files.
constexpr std::string_view kProbeFile = ".oxu-write-check";

}  // namespace

OutputFolder OutputFolder::Open(const std::string& folder, std::initializer_list<std::string_view> files,
                                WriteFault fault) {
  namespace fs = std::filesystem;
  std::error_code error;
  fs::create_directories(folder, error);
  if (error) throw OutputFolderError("cannot create " + folder + ": " + error.message());
  if (!fs::is_directory(folder, error)) throw OutputFolderError("cannot use " + folder + ": not a folder");
  OutputFolder opened(fs::absolute(folder).lexically_normal().string(), std::move(fault));
  for (const std::string_view name : files) {
    const fs::path path = opened.FilePath(name);
    // symlink_status does not follow links, so a link is refused even when it points to a regular
    // file. A name that does not exist yet passes.
    const auto status = fs::symlink_status(path, error);
    if (fs::exists(status) && !fs::is_regular_file(status)) {
      throw OutputFolderError("cannot write " + path.string() + ": something other than a file stands there");
    }
  }
  try {
    // Goes through the same Write as the later outputs, fault included, so that what would stop
    // them can show up now.
    opened.Write(kProbeFile, {});
  } catch (const std::exception& failure) {
    throw OutputFolderError("cannot write into " + opened.Path() + ": " + failure.what());
  }
  fs::remove(opened.FilePath(kProbeFile), error);
  return opened;
}

std::string OutputFolder::FilePath(std::string_view name) const {
  return (std::filesystem::path(path_) / std::string(name)).string();
}

void OutputFolder::Write(std::string_view name, std::string_view contents) const {
  engine::FileSystem::ReplaceAtomically(FilePath(name), contents, fault_);
}

}  // namespace oxu
