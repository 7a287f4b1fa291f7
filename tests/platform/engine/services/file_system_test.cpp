#include "platform/engine/services/file_system.h"

#include <gtest/gtest.h>

#include "platform/engine/base/errors.h"
#include "tests/platform/engine/services/scratch_folder.h"

namespace oxu::engine {
namespace {

using testing::ReadBytes;
using testing::ScratchFolder;
using testing::WriteBytes;

TEST(FileSystemTest, ReplaceCreatesFoldersAndReplacesWholeFiles) {
  ScratchFolder scratch;
  const auto file = scratch / "a/b/report.json";
  FileSystem::ReplaceAtomically(file, "first, and longer");
  EXPECT_EQ(ReadBytes(file), "first, and longer");
  FileSystem::ReplaceAtomically(file, "second");
  EXPECT_EQ(ReadBytes(file), "second");
  FileSystem::ReplaceAtomically(file, "");
  EXPECT_EQ(ReadBytes(file), "");
  EXPECT_FALSE(std::filesystem::exists(FileSystem::PendingPath(file)));
  EXPECT_EQ(FileSystem::PendingPath(file).filename(), "report.json.pending");
}

TEST(FileSystemTest, AFailedReplaceLeavesTheOldFileIntactAndCleansUp) {
  ScratchFolder scratch;
  const auto file = scratch / "report.json";
  WriteBytes(file, "old contents");

  // Failure at the last moment: the new contents are on disk under the pending name.
  std::string pendingSeen;
  EXPECT_THROW(FileSystem::ReplaceAtomically(file, "new contents",
                                             [&](const std::filesystem::path& pending) {
                                               pendingSeen = ReadBytes(pending);
                                               throw IOException("disk detached");
                                             }),
               IOException);
  EXPECT_EQ(pendingSeen, "new contents");
  EXPECT_EQ(ReadBytes(file), "old contents");
  EXPECT_FALSE(std::filesystem::exists(FileSystem::PendingPath(file)));

  // A pending name that cannot be created (something else sits there) is not removed.
  std::filesystem::create_directory(FileSystem::PendingPath(file));
  EXPECT_THROW(FileSystem::ReplaceAtomically(file, "new contents"), IOException);
  EXPECT_EQ(ReadBytes(file), "old contents");
  EXPECT_TRUE(std::filesystem::is_directory(FileSystem::PendingPath(file)));

  // A destination that cannot be replaced.
  const auto folder = scratch / "taken";
  std::filesystem::create_directories(folder / "child");
  EXPECT_THROW(FileSystem::ReplaceAtomically(folder, "x"), IOException);
  EXPECT_TRUE(std::filesystem::is_directory(folder / "child"));
  EXPECT_FALSE(std::filesystem::exists(FileSystem::PendingPath(folder)));
}

TEST(FileSystemTest, ReadAllTextHonoursTheSizeCap) {
  ScratchFolder scratch;
  const auto file = scratch / "data.bin";
  WriteBytes(file, std::string("ab\0cd", 5));
  EXPECT_EQ(FileSystem::ReadAllText(file, 5), std::string("ab\0cd", 5));
  EXPECT_THROW((void)FileSystem::ReadAllText(file, 4), IOException);
  EXPECT_THROW((void)FileSystem::ReadAllText(scratch / "missing", 100), IOException);
  EXPECT_THROW((void)FileSystem::ReadAllText(scratch.path(), 100), IOException);
}

}  // namespace
}  // namespace oxu::engine
