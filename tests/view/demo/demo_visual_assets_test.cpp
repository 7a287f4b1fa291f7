/*
 * Checks the cache of demo textures: how many bytes it estimates for them, which paths a set asks
 * for, when a texture or set is reused, and what happens when one is destroyed or missing. Most
 * cache tests replace the texture loader with one that records its requests, so a request that
 * never arrives proves a cache hit. The last test uses the generated folder instead and compares
 * the cache's totals with the folder's side table. The cache is shared between tests, so they
 * empty it before they start and again when they end.
 */
#include "view/demo/demo_visual_assets.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "platform/engine/base/errors.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/object.h"
#include "platform/engine/core/ref.h"
#include "platform/engine/render/texture_folder.h"
#include "platform/engine/services/resources.h"
#include "tests/view/demo/demo_test_support.h"
#include "view/demo/demo_content_catalog.h"

namespace oxu {
namespace {

using engine::TextureFormat;

TEST(DemoTextureEstimateTest, CountsBlocksForAstcAndFourBytesOtherwiseOverTheTexturesOwnLevels) {
  struct Case {
    int width;
    int height;
    TextureFormat format;
    int mips;
    std::int64_t bytes;
  };
  // ASTC 4x4 takes 16 bytes a block, with partial blocks rounded up on each level. A 5 x 1 texture
  // with three levels shrinks to 2 x 1 and 1 x 1, giving 2 + 1 + 1 blocks, or 64 bytes. An 8 x 8
  // one with four levels gives 4 + 1 + 1 + 1 blocks, or 112.
  const Case cases[] = {
      {1024, 1024, TextureFormat::ASTC_4x4, 1, 1048576},
      {256, 256, TextureFormat::RGBA32, 1, 262144},
      {256, 256, TextureFormat::RGB24, 1, 262144},  // held as four bytes a texel too
      {5, 1, TextureFormat::ASTC_4x4, 3, 64},
      {8, 8, TextureFormat::ASTC_4x4, 4, 112},
      {8, 4, TextureFormat::RGBA32, 2, 128 + 32},
  };
  engine::Engine engine;
  for (const Case& c : cases) {
    const auto texture = engine::Texture2D::CreateWithMipCount(c.width, c.height, c.format, c.mips);
    EXPECT_EQ(OxuDemoVisualAssets::EstimateResidentBytes(texture.get()), c.bytes) << c.width << "x" << c.height;
  }
  EXPECT_EQ(OxuDemoVisualAssets::EstimateResidentBytes(nullptr), 0);

  // The flag adds the full chain down to 1 x 1: a 4 x 4 texture has three levels of one block
  // each, so 48 bytes, against 16 without it.
  EXPECT_EQ(OxuDemoVisualAssets::EstimateAstc4MipBytes(4, 4, true), 48);
  EXPECT_EQ(OxuDemoVisualAssets::EstimateAstc4MipBytes(8, 8, true), 112);
  EXPECT_EQ(OxuDemoVisualAssets::EstimateAstc4MipBytes(5, 1, true), 64);
  EXPECT_EQ(OxuDemoVisualAssets::EstimateAstc4MipBytes(4, 4, false), 16);
  EXPECT_EQ(OxuDemoVisualAssets::EstimateAstc4MipBytes(1024, 1024, false), 1048576);
  // Sizes of zero or below are rejected, not counted as zero blocks.
  for (const auto& [w, h] : {std::pair{0, 4}, std::pair{4, 0}, std::pair{-1, -1}}) {
    EXPECT_THROW((void)OxuDemoVisualAssets::EstimateAstc4MipBytes(w, h, true), engine::ArgumentOutOfRangeException);
  }
}

// A stand-in asset database: records what is loaded and answers with small textures, except for
// the paths it is told are missing.
class DemoVisualAssetsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A texture left in the cache would be answered without asking the loader, and its path would
    // then be absent from the recorded list.
    OxuDemoVisualAssets::UnloadAll();
    engine::Resources::SetLoader<engine::Texture2D>([this](std::string_view path) -> std::shared_ptr<engine::Texture2D> {
      loaded_.emplace_back(path);
      if (missing_.count(std::string(path)) != 0) return nullptr;
      return engine::Texture2D::CreateWithMipCount(64, 32, TextureFormat::RGBA32, 1);
    });
  }
  void TearDown() override {
    OxuDemoVisualAssets::UnloadAll();
    // The loader holds a pointer to this fixture, so it has to be replaced before the fixture is
    // gone.
    engine::Resources::SetLoader<engine::Texture2D>({});
  }
  engine::Engine engine_;
  std::vector<std::string> loaded_;
  std::set<std::string> missing_;
};

TEST_F(DemoVisualAssetsTest, SetsLoadTheirTexturesOnceUnderTheEffectiveVariant) {
  const auto& notes = OxuDemoVisualAssets::Get("notes", 1);
  // Comparing addresses shows that both variants lead to one cached set, not to two equal ones.
  EXPECT_EQ(&OxuDemoVisualAssets::Get("notes", 0), &notes) << "the variant counts only for Safari";
  EXPECT_EQ(notes.Variant, 0);
  EXPECT_NE(notes.Sidebar, nullptr);
  EXPECT_EQ(notes.Composer, nullptr);
  // The exact list fixes the load order and shows that notes never asks for a composer, so its
  // null field is not a failed load.
  EXPECT_EQ(loaded_, (std::vector<std::string>{"OxuDemo080/notes/body", "OxuDemo080/notes/toolbar", "OxuDemo080/notes/thumbnail",
                                               "OxuDemo080/notes/sidebar"}));

  loaded_.clear();
  const auto& index = OxuDemoVisualAssets::Get("safari", 3);
  // A requested 3 is reduced to variant 1 and shares that set, while 2 leads to a different one.
  EXPECT_EQ(index.Variant, 1);
  EXPECT_EQ(index.Sidebar, nullptr);
  EXPECT_EQ(&OxuDemoVisualAssets::Get("safari", 1), &index);
  EXPECT_NE(&OxuDemoVisualAssets::Get("safari", 2), &index);
  EXPECT_NE(OxuDemoVisualAssets::Get("wechat", 0).Composer, nullptr);
  EXPECT_EQ(loaded_[0], "OxuDemo080/safari/body-index");

  loaded_.clear();
  // The set above already loaded this thumbnail, so the cleared list must stay empty.
  const auto thumbnail = OxuDemoVisualAssets::GetThumbnail("safari", 1);
  EXPECT_EQ(thumbnail, index.Thumbnail) << "cached by relative path";
  EXPECT_TRUE(loaded_.empty());
  // Here the thumbnail is loaded before its set. The set must then take over the cached texture,
  // otherwise the total below would exceed 19.
  EXPECT_EQ(OxuDemoVisualAssets::Thumbnail("calendar", 1), OxuDemoVisualAssets::Get("calendar", 0).Thumbnail);
  // The load count rises only when a texture is really loaded, so asking for a cached body leaves
  // it alone.
  const int before = OxuDemoVisualAssets::LoadCount();
  (void)OxuDemoVisualAssets::Load("notes/body");
  EXPECT_EQ(OxuDemoVisualAssets::LoadCount(), before);
  // 4 notes + 3 Safari index + 3 Safari + 5 WeChat + 4 calendar textures, 64 x 32 x 4 bytes each.
  EXPECT_EQ(OxuDemoVisualAssets::LoadedTextureCount(), 19);
  // One 64 x 32 texture is 8192 bytes, so 19 of them make 155648.
  EXPECT_EQ(OxuDemoVisualAssets::EstimatedResidentBytes(), 19 * 64 * 32 * 4);
}

TEST_F(DemoVisualAssetsTest, ADestroyedTextureIsLoadedAgain) {
  const auto first = OxuDemoVisualAssets::Load("album");
  engine::Object::DestroyImmediate(engine::Ref<engine::Texture2D>(first));
  const auto second = OxuDemoVisualAssets::Load("album");
  EXPECT_NE(second, first);
  // The replacement must be a living object; a differing pointer alone would not show that.
  EXPECT_TRUE(engine::Ref<engine::Texture2D>(second));
  EXPECT_EQ(loaded_.size(), 2U);

  // A set holding a destroyed texture is made again rather than handing it out.
  const auto& set = OxuDemoVisualAssets::Get("tasks", 0);
  // Copied out first, because the set is only a reference and the next Get replaces its textures.
  const auto body = set.Body;
  engine::Object::DestroyImmediate(engine::Ref<engine::Texture2D>(body));
  EXPECT_NE(OxuDemoVisualAssets::Get("tasks", 0).Body, body);
}

TEST_F(DemoVisualAssetsTest, UnknownApplicationsAndMissingTexturesAreErrors) {
  for (const char* id : {"", "safari-index", "mail"}) {
    try {
      (void)OxuDemoVisualAssets::Get(id, 0);
      ADD_FAILURE() << id;
    } catch (const engine::ArgumentException& error) {
      // The whole message is compared, including the parameter suffix the exception adds.
      EXPECT_STREQ(error.what(), "Unknown local demo application (Parameter 'appId')");
    }
    EXPECT_THROW((void)OxuDemoVisualAssets::GetThumbnail(id, 0), engine::ArgumentException) << id;
  }
  // The missing list holds full paths with the root folder, whereas callers pass paths relative to
  // it, such as "album".
  missing_.insert("OxuDemo080/codex/composer");
  try {
    (void)OxuDemoVisualAssets::Get("codex", 0);
    ADD_FAILURE();
  } catch (const engine::InvalidOperationException& error) {
    EXPECT_STREQ(error.what(), "Missing local demo texture: OxuDemo080/codex/composer");
  }
  missing_.insert("OxuDemo080/album");
  // TryLoad turns a missing texture into null, where building a set throws.
  EXPECT_EQ(OxuDemoVisualAssets::TryLoad("album"), nullptr);
}

// The generated folder holds every texture the sets name, in the format its side table records, so
// the estimate of all of them can be checked from the table alone.
TEST(DemoGeneratedTexturesTest, EverySetLoadsAndTheEstimateMatchesTheSideTable) {
  engine::Engine engine;
  OxuDemoVisualAssets::UnloadAll();
  const auto folder = std::make_shared<engine::TextureFolder>(OXU_DEMO_TEXTURE_ROOT);
  engine::TextureFolder::Install(folder);
  // One set per application, the second Safari variant and the album cover together must touch
  // each entry of the side table; the count comparison below depends on it.
  for (const std::string& id : OxuDemoContentCatalog::AppIds()) {
    const auto& set = OxuDemoVisualAssets::Get(id, 0);
    EXPECT_EQ(set.Body->format(), TextureFormat::ASTC_4x4) << id;
    EXPECT_GT(set.Body->height(), set.Body->width()) << id << ": a document taller than it is wide";
  }
  (void)OxuDemoVisualAssets::Get("safari", 1);
  (void)OxuDemoVisualAssets::Album();

  std::int64_t fromTable = 0;
  for (const auto& [path, entry] : folder->table().entries()) {
    // Read from the folder directly, so this loop does not add to the cache totals it is compared
    // with.
    const auto texture = folder->Load(path);
    ASSERT_NE(texture, nullptr) << path;
    EXPECT_EQ(texture->format(), entry.format) << path;
    EXPECT_EQ(texture->mipmapCount(), entry.mipCount) << path;
    fromTable += OxuDemoVisualAssets::EstimateResidentBytes(texture.get());
  }
  // A table entry that no set names, or a set texture counted twice, would make these differ.
  EXPECT_EQ(OxuDemoVisualAssets::LoadedTextureCount(), static_cast<int>(folder->table().entries().size()));
  EXPECT_EQ(OxuDemoVisualAssets::EstimatedResidentBytes(), fromTable);
  OxuDemoVisualAssets::UnloadAll();
  engine::TextureFolder::Uninstall();
}

}  // namespace
}  // namespace oxu
