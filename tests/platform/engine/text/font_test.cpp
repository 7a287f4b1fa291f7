#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/base/errors.h"
#include "platform/engine/text/font.h"
#include "platform/engine/text/font_locator.h"
#include "platform/engine/text/text_layout.h"
#include "tests/platform/engine/text/fixed_glyph_source.h"

namespace oxu::engine {
namespace {

using ::testing::Contains;
using ::testing::ElementsAreArray;
using testing::LineTexts;

const std::filesystem::path kCollection = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
constexpr const char* kFamily = "Noto Sans CJK SC";

// The face is loaded once for the suite; loading maps a 19 MB collection.
class NotoFaceTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { font_ = Font::LoadFromCollection(kCollection, kFamily); }
  static void TearDownTestSuite() { font_.reset(); }

  static TextSettings Settings(float size, float width) {
    TextSettings settings;
    settings.font = font_;
    settings.fontSize = size;
    settings.horizontalOverflow = HorizontalWrapMode::Wrap;
    settings.generationExtents = {width, 1000};
    return settings;
  }

  static std::uint32_t Glyph(char32_t c) { return font_->GetGlyphIndex(c).value(); }

  static std::shared_ptr<Font> font_;
};

std::shared_ptr<Font> NotoFaceTest::font_;

TEST_F(NotoFaceTest, TheFamilyIsFoundByNameAmongTheCollectionsFaces) {
  const auto faces = FontLocator::ListFaces(kCollection);
  std::vector<std::string> families;
  for (const auto& face : faces) families.push_back(face.familyName);
  EXPECT_THAT(families, Contains(kFamily));
  EXPECT_THAT(families, Contains("Noto Sans CJK JP"));

  EXPECT_EQ(font_->familyName(), kFamily);
  EXPECT_EQ(font_->styleName(), "Regular");
  EXPECT_EQ(faces.at(static_cast<std::size_t>(font_->faceIndex())).familyName, kFamily);
  EXPECT_EQ(font_->unitsPerEm(), 1000);
  EXPECT_GT(font_->ascender(), 800);
  EXPECT_LT(font_->descender(), -100);
  EXPECT_GE(font_->lineGap(), 0);
  // The line factor the UI's font cap works with: line height over size.
  EXPECT_NEAR(font_->metrics().LineHeight(20) / 20, 1.448F, 1e-4F);

  // Case does not matter, and the system search lands on the same face.
  const auto lower = Font::LoadFromCollection(kCollection, "noto sans cjk sc");
  EXPECT_EQ(lower->faceIndex(), font_->faceIndex());
  // The bold collection sorts first and holds the family too; the regular face still wins.
  const auto system = FontLocator::Find(kFamily, std::nullopt, FontLocator::SystemFontDirectories());
  ASSERT_TRUE(system.has_value());
  EXPECT_EQ(system->path, kCollection);
  EXPECT_EQ(system->faceIndex, font_->faceIndex());
}

TEST_F(NotoFaceTest, LoadingRefusesMissingFilesNonFontsAndUnknownFaces) {
  const auto folder = std::filesystem::temp_directory_path() / "oxu-text-font-search";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  const auto broken = folder / "a-broken.ttf";
  std::ofstream(broken) << "not a font";
  EXPECT_THROW((void)Font::LoadFromFile("/nonexistent/oxu.ttf"), IOException);
  EXPECT_THROW((void)FontLocator::ListFaces("/nonexistent/oxu.ttf"), IOException);
  EXPECT_THROW((void)Font::LoadFromFile(broken), InvalidDataException);
  EXPECT_THROW((void)FontLocator::ListFaces(broken), InvalidDataException);
  EXPECT_THROW((void)Font::LoadFromFile(kCollection, 99), ArgumentOutOfRangeException);
  EXPECT_THROW((void)Font::LoadFromCollection(kCollection, "Noto Sans Nowhere"), ArgumentException);
  EXPECT_THROW((void)Font::LoadSystemFont("Noto Sans Nowhere"), ArgumentException);

  // A search skips a broken file and missing folders and still finds the face after them.
  std::filesystem::create_symlink(kCollection, folder / "b-noto.ttc");
  const auto found = FontLocator::Find(kFamily, std::nullopt, {folder / "missing", folder});
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(found->path, folder / "b-noto.ttc");
  std::filesystem::remove_all(folder);
}

TEST_F(NotoFaceTest, ChineseTextMeasuresOneEmPerIdeograph) {
  const TextSettings settings = Settings(17, 1000);
  EXPECT_NEAR(TextLayout::GetPreferredWidth("欧旭空间工作台", settings), 7 * 17.0F, 1e-3F);
  const GlyphMetrics metrics = font_->GetGlyphMetrics(Glyph(U'中'), 10);
  EXPECT_NEAR(metrics.advance, 10.0F, 1e-4F);
  EXPECT_GT(metrics.bounds.height(), 7.0F);
  EXPECT_LT(metrics.bounds.yMax(), font_->metrics().Ascent(10));
  // Latin is proportional and narrower than an ideograph.
  EXPECT_LT(TextLayout::GetPreferredWidth("il", settings), TextLayout::GetPreferredWidth("中", settings));
  EXPECT_TRUE(font_->HasCharacter(U'\u2026'));
  EXPECT_FALSE(font_->HasCharacter(U'\U0001F600'));
}

TEST_F(NotoFaceTest, MixedChineseAndLatinLinesWrapAtSpacesAndBetweenIdeographs) {
  const std::string status = "本地 Mock 内容";
  const float head = TextLayout::GetPreferredWidth("本地 Mock", Settings(17, 0));
  TextLayout layout;
  layout.Populate(status, Settings(17, head + 1));
  EXPECT_THAT(LineTexts(layout, status), ElementsAreArray({"本地 Mock ", "内容"}));
  // Too narrow for "Mock" after the ideographs: the word moves down whole.
  const float ideographs = TextLayout::GetPreferredWidth("本地 M", Settings(17, 0));
  layout.Populate(status, Settings(17, ideographs));
  EXPECT_THAT(LineTexts(layout, status), ElementsAreArray({"本地 ", "Mock ", "内容"}));
  // Three ems fit "工作台", but the full stop may not start a line, so it takes "台" along.
  layout.Populate("工作台。", Settings(20, 60));
  EXPECT_THAT(LineTexts(layout, "工作台。"), ElementsAreArray({"工作", "台。"}));
}

TEST_F(NotoFaceTest, TheEllipsisUsesTheFacesOwnGlyph) {
  TextSettings settings = Settings(20, 50);
  settings.horizontalOverflow = HorizontalWrapMode::Overflow;
  settings.ellipsis = true;
  TextLayout layout;
  layout.Populate("欧旭空间工作台", settings);
  ASSERT_EQ(layout.lineCount(), 1);
  EXPECT_TRUE(layout.lines()[0].ellipsis);
  EXPECT_LE(layout.lines()[0].width, 50.0F);
  EXPECT_EQ(layout.glyphs().back().glyphId, Glyph(U'\u2026'));
  EXPECT_EQ(layout.glyphs().back().characterIndex, -1);
}

TEST_F(NotoFaceTest, RasterisesCoverageWithBearingAndAdvance) {
  const GlyphBitmap bitmap = font_->RasterizeGlyph(Glyph(U'口'), 32);
  EXPECT_GT(bitmap.width, 16);
  EXPECT_LE(bitmap.width, 34);
  EXPECT_GT(bitmap.height, 16);
  EXPECT_GT(bitmap.bearingY, 16);
  EXPECT_LE(bitmap.bearingY, 32);
  EXPECT_NEAR(bitmap.advance, 32.0F, 1e-3F);
  ASSERT_EQ(bitmap.coverage.size(), static_cast<std::size_t>(bitmap.width * bitmap.height));
  // "口" is a hollow box: solid ink on its left stroke, nothing in its middle.
  const int midRow = bitmap.height / 2;
  const auto row = [&](int x) { return bitmap.At(x, midRow); };
  EXPECT_EQ(*std::max_element(bitmap.coverage.begin(), bitmap.coverage.end()), 255);
  EXPECT_EQ(row(bitmap.width / 2), 0);
  EXPECT_GT(std::max({row(0), row(1), row(2), row(3)}), 200);

  const GlyphBitmap space = font_->RasterizeGlyph(Glyph(U' '), 32);
  EXPECT_EQ(space.width * space.height, 0);
  EXPECT_GT(space.advance, 0.0F);

  const GlyphOutline outline = font_->GetGlyphOutline(Glyph(U'口'));
  EXPECT_EQ(outline.ContourCount(), 2);
  EXPECT_EQ(outline.commands.front().verb, OutlineVerb::MoveTo);

  EXPECT_THROW((void)font_->RasterizeGlyph(static_cast<std::uint32_t>(font_->glyphCount()), 32),
               ArgumentOutOfRangeException);
  EXPECT_THROW((void)font_->RasterizeGlyph(Glyph(U'口'), 0), ArgumentOutOfRangeException);
  EXPECT_THROW((void)font_->RasterizeGlyph(Glyph(U'口'), 1e6F), ArgumentOutOfRangeException);
  EXPECT_THROW((void)font_->GetGlyphMetrics(Glyph(U'口'), -1), ArgumentOutOfRangeException);
}

TEST_F(NotoFaceTest, ResultsDoNotDependOnOtherUsersOfTheFace) {
  // Rasterising at other sizes on other threads must not leak into this thread's bitmaps.
  const std::uint32_t glyph = Glyph(U'旭');
  const std::vector<float> sizes{12, 24, 48, 96};
  std::vector<GlyphBitmap> alone;
  for (float size : sizes) alone.push_back(font_->RasterizeGlyph(glyph, size));
  std::vector<std::vector<GlyphBitmap>> concurrent(sizes.size());
  std::vector<std::thread> workers;
  for (std::size_t t = 0; t < sizes.size(); ++t) {
    workers.emplace_back([&, t] {
      for (int i = 0; i < 20; ++i) concurrent[t].push_back(font_->RasterizeGlyph(glyph, sizes[t]));
    });
  }
  for (auto& worker : workers) worker.join();
  for (std::size_t t = 0; t < sizes.size(); ++t) {
    for (const GlyphBitmap& bitmap : concurrent[t]) {
      ASSERT_EQ(bitmap.coverage, alone[t].coverage);
      ASSERT_EQ(bitmap.bearingY, alone[t].bearingY);
    }
  }

  // Laying the same text out twice, or with a second copy of the face, gives the same quads.
  const std::string text = "双手校准后开始 Mock 内容 · 本地";
  const auto quads = [&](const TextSettings& settings) {
    TextLayout layout;
    layout.Populate(text, settings);
    std::vector<float> out;
    for (const GlyphQuad& q : layout.glyphs()) out.insert(out.end(), {q.rect.x(), q.rect.y(), q.rect.width()});
    return out;
  };
  TextSettings other = Settings(13, 120);
  other.font = Font::LoadSystemFont(kFamily);
  EXPECT_EQ(quads(Settings(13, 120)), quads(Settings(13, 120)));
  EXPECT_EQ(quads(Settings(13, 120)), quads(other));
}

}  // namespace
}  // namespace oxu::engine
