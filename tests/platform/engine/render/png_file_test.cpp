#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/engine/base/errors.h"
#include "platform/engine/render/png_file.h"

namespace oxu::engine::testing {
namespace {

class PngFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("oxu-png-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::filesystem::path dir_;
};

TEST_F(PngFileTest, WrittenImagesReadBackExactlyAndLeaveNoPendingFile) {
  PngImage image;
  image.width = 3;
  image.height = 2;
  image.rgba = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 10, 20, 30, 40, 0, 0, 0, 0, 255, 255, 255, 128};
  const auto path = dir_ / "nested" / "shot.png";
  WritePng(path, image);
  const PngImage read = ReadPng(path);
  EXPECT_EQ(read.width, 3);
  EXPECT_EQ(read.height, 2);
  EXPECT_EQ(read.rgba, image.rgba);
  EXPECT_FALSE(std::filesystem::exists(path.string() + ".pending"));
}

TEST_F(PngFileTest, RefusesMismatchedPixelsMissingFilesAndNonPngData) {
  PngImage wrong;
  wrong.width = 2;
  wrong.height = 2;
  wrong.rgba.resize(3);
  EXPECT_THROW(WritePng(dir_ / "a.png", wrong), ArgumentException);
  EXPECT_THROW((void)ReadPng(dir_ / "missing.png"), IOException);
  std::filesystem::create_directories(dir_);
  std::ofstream(dir_ / "text.png") << "not an image";
  EXPECT_THROW((void)ReadPng(dir_ / "text.png"), InvalidDataException);
}

}  // namespace
}  // namespace oxu::engine::testing
