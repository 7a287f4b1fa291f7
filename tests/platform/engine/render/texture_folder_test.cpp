#include "platform/engine/render/texture_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/engine/base/errors.h"
#include "platform/engine/render/png_file.h"
#include "platform/engine/services/resources.h"

namespace oxu::engine::testing {
namespace {

TEST(TextureTableTest, ParsesFormatsAndMipsAndRefusesWhatItCannotTrust) {
  const TextureTable table = TextureTable::Parse(
      "# demo textures\n"
      "OxuDemo080/safari/body\tASTC_4x4\t11\r\n"
      "\n"
      "OxuDemo080/album\tRGBA32\t1\n");
  ASSERT_EQ(table.entries().size(), 2U);
  EXPECT_EQ(table.Find("OxuDemo080/safari/body")->format, TextureFormat::ASTC_4x4);
  EXPECT_EQ(table.Find("OxuDemo080/safari/body")->mipCount, 11);
  EXPECT_EQ(table.Find("OxuDemo080/album")->format, TextureFormat::RGBA32);
  EXPECT_EQ(table.Find("OxuDemo080/none"), nullptr);
  EXPECT_EQ(TextureTable::Parse(TextureTable::Line("a/b", {TextureFormat::Alpha8, 3}) + "\n").Find("a/b")->mipCount, 3);

  const char* refused[] = {
      "a/b\tRGBA32\n",           // two fields
      "a/b\tRGBA32\t1\textra\n",  // four fields
      "a/b\tDXT5\t1\n",          // unknown format
      "a/b\tRGBA32\t0\n",        // no level
      "a/b\tRGBA32\t16\n",       // more levels than a 16384 side has
      "a/b\tRGBA32\t1x\n",       // not a number
      "../b\tRGBA32\t1\n",       // leaves the folder
      "/a/b\tRGBA32\t1\n",       // absolute
      "a//b\tRGBA32\t1\n",       // empty part
      "a\\b\tRGBA32\t1\n",       // backslash
      "a/b\tRGBA32\t1\na/b\tRGBA32\t2\n",  // listed twice
  };
  for (const char* text : refused) EXPECT_THROW((void)TextureTable::Parse(text), InvalidDataException) << text;
}

class TextureFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = std::filesystem::temp_directory_path() /
            ("oxu-texture-folder-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_ / "OxuDemo080" / "notes");
    Resources::Clear();
  }
  void TearDown() override {
    Resources::Clear();
    std::filesystem::remove_all(root_);
  }
  void WriteTable(const std::string& text) {
    std::ofstream(root_ / std::string(TextureFolder::TableFileName)) << text;
  }
  std::filesystem::path root_;
};

TEST_F(TextureFolderTest, LoadsPixelsBottomRowFirstWithTheTablesFormatAndMips) {
  PngImage image;
  image.width = 8;
  image.height = 4;
  image.rgba.assign(8 * 4 * 4, 0);
  for (int x = 0; x < 8; ++x) {  // top row red, the rest blue
    image.rgba[static_cast<std::size_t>(x) * 4] = 255;
    image.rgba[static_cast<std::size_t>(x) * 4 + 3] = 255;
  }
  for (std::size_t i = 8 * 4; i < image.rgba.size(); i += 4) {
    image.rgba[i + 2] = 255;
    image.rgba[i + 3] = 255;
  }
  WritePng(root_ / "OxuDemo080" / "notes" / "body.png", image);
  WritePng(root_ / "OxuDemo080" / "album.png", image);
  WriteTable("OxuDemo080/notes/body\tASTC_4x4\t4\n");
  TextureFolder::Install(std::make_shared<TextureFolder>(root_));

  const auto body = Resources::Load<Texture2D>("OxuDemo080/notes/body");
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(body->width(), 8);
  EXPECT_EQ(body->height(), 4);
  EXPECT_EQ(body->format(), TextureFormat::ASTC_4x4);
  EXPECT_EQ(body->mipmapCount(), 4);
  EXPECT_FALSE(body->isReadable());
  EXPECT_EQ(body->name(), "OxuDemo080/notes/body");
  // v near 1 is the image's top row.
  EXPECT_GT(body->Sample(0.5F, 0.95F).r, 0.9F);
  EXPECT_GT(body->Sample(0.5F, 0.05F).b, 0.9F);

  const auto album = Resources::Load<Texture2D>("OxuDemo080/album");
  ASSERT_NE(album, nullptr);
  EXPECT_EQ(album->format(), TextureFormat::RGBA32) << "unlisted files load uncompressed";
  EXPECT_EQ(album->mipmapCount(), 1);

  EXPECT_EQ(Resources::Load<Texture2D>("OxuDemo080/notes/missing"), nullptr);
  EXPECT_EQ(Resources::Load<Texture2D>("../etc/passwd"), nullptr);
  TextureFolder::Uninstall();
  EXPECT_EQ(Resources::Load<Texture2D>("OxuDemo080/album"), nullptr);
}

TEST_F(TextureFolderTest, AFileThatIsNoPngIsAnErrorAndMipsAreCappedByTheSize) {
  std::ofstream(root_ / "OxuDemo080" / "broken.png") << "not a png";
  PngImage tiny;
  tiny.width = 2;
  tiny.height = 2;
  tiny.rgba.assign(16, 255);
  WritePng(root_ / "OxuDemo080" / "tiny.png", tiny);
  WriteTable("OxuDemo080/tiny\tRGBA32\t9\n");
  const TextureFolder folder(root_);
  EXPECT_THROW((void)folder.Load("OxuDemo080/broken"), InvalidDataException);
  EXPECT_EQ(folder.Load("OxuDemo080/tiny")->mipmapCount(), 2);
}

}  // namespace
}  // namespace oxu::engine::testing
