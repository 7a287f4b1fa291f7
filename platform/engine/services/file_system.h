#pragma once
// Whole-file reads with a size cap and atomic file replacement: the new contents go to a
// ".pending" sibling that is flushed to disk and then renamed over the destination, so a reader sees
// either the old file or the new one, never a partial write.
#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace oxu::engine {

class FileSystem {
 public:
  static constexpr std::string_view PendingSuffix = ".pending";

  // The temporary sibling that ReplaceAtomically writes first: path + ".pending".
  [[nodiscard]] static std::filesystem::path PendingPath(const std::filesystem::path& path);

  // Runs after the pending file is on disk and before it replaces the destination; throwing from it
  // abandons the write. Lets tests fail a write at its most delicate point.
  using BeforeCommit = std::function<void(const std::filesystem::path& pending)>;

  // Creates missing parent folders, writes `contents` to the pending file, flushes it, renames it over
  // `path` and flushes the folder. Throws IOException on failure; the destination is then untouched
  // and the pending file removed. An error thrown by `beforeCommit` is passed on the same way.
  static void ReplaceAtomically(const std::filesystem::path& path, std::string_view contents,
                                const BeforeCommit& beforeCommit = {});

  // The whole file. Throws IOException when it is missing, unreadable, not a regular file or larger
  // than `maxBytes`.
  [[nodiscard]] static std::string ReadAllText(const std::filesystem::path& path, std::size_t maxBytes);
};

}  // namespace oxu::engine
