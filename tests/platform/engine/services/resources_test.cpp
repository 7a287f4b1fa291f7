#include "platform/engine/services/resources.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/engine/base/errors.h"

namespace oxu::engine {
namespace {

struct Font {
  std::string name;
};
struct Texture {
  int width = 0;
};

class ResourcesTest : public ::testing::Test {
 protected:
  void SetUp() override { Resources::Clear(); }
  void TearDown() override { Resources::Clear(); }
};

TEST_F(ResourcesTest, LoadFindsOnlyTheRegisteredTypeAtThePath) {
  const auto font = std::make_shared<Font>(Font{"KeyboardFont"});
  Resources::Register("OxuKeyboard/KeyboardFont", font);
  Resources::Register("OxuKeyboard/KeyboardFont", std::make_shared<Texture>(Texture{64}));

  EXPECT_EQ(Resources::Load<Font>("OxuKeyboard/KeyboardFont"), font);
  EXPECT_EQ(Resources::Load<Texture>("OxuKeyboard/KeyboardFont")->width, 64);
  EXPECT_EQ(Resources::Load<Font>("OxuKeyboard/keyboardfont"), nullptr) << "paths compare ordinally";
  EXPECT_EQ(Resources::Load<Font>("OxuKeyboard/Missing"), nullptr);
  EXPECT_EQ(Resources::Load<int>("OxuKeyboard/KeyboardFont"), nullptr);

  // Registering again replaces the asset of that type only.
  const auto other = std::make_shared<Font>(Font{"Other"});
  Resources::Register("OxuKeyboard/KeyboardFont", other);
  EXPECT_EQ(Resources::Load<Font>("OxuKeyboard/KeyboardFont"), other);
  EXPECT_NE(Resources::Load<Texture>("OxuKeyboard/KeyboardFont"), nullptr);
}

TEST_F(ResourcesTest, UnregisterRemovesOneEntryOrAWholePath) {
  Resources::Register("OxuPet/Definition", std::make_shared<Font>());
  Resources::Register("OxuPet/Definition", std::make_shared<Texture>());
  Resources::Register("OxuPet/Expressions", std::make_shared<Font>());

  EXPECT_TRUE(Resources::Unregister<Texture>("OxuPet/Definition"));
  EXPECT_FALSE(Resources::Unregister<Texture>("OxuPet/Definition"));
  EXPECT_EQ(Resources::Load<Texture>("OxuPet/Definition"), nullptr);
  EXPECT_NE(Resources::Load<Font>("OxuPet/Definition"), nullptr);

  EXPECT_EQ(Resources::Unregister("OxuPet/Definition"), 1u);
  EXPECT_EQ(Resources::Unregister("OxuPet/Definition"), 0u);
  EXPECT_FALSE(Resources::Contains("OxuPet/Definition"));
  EXPECT_TRUE(Resources::Contains("OxuPet/Expressions"));

  Resources::Clear();
  EXPECT_FALSE(Resources::Contains("OxuPet/Expressions"));
}

TEST_F(ResourcesTest, RegistrationNeedsAPathAndAnAsset) {
  EXPECT_THROW(Resources::Register("", std::make_shared<Font>()), ArgumentException);
  EXPECT_THROW(Resources::Register("OxuPet/Definition", std::shared_ptr<Font>()), ArgumentNullException);
  EXPECT_FALSE(Resources::Contains("OxuPet/Definition"));
}

}  // namespace
}  // namespace oxu::engine

namespace oxu::engine {
namespace {

TEST_F(ResourcesTest, ALoaderAnswersPathsWithoutARegisteredAssetOfItsType) {
  int calls = 0;
  Resources::SetLoader<Texture>([&calls](std::string_view path) -> std::shared_ptr<Texture> {
    ++calls;
    if (path != "OxuDemo080/album") return nullptr;
    return std::make_shared<Texture>(Texture{256});
  });
  const auto first = Resources::Load<Texture>("OxuDemo080/album");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->width, 256);
  EXPECT_NE(Resources::Load<Texture>("OxuDemo080/album"), first) << "a loader makes a new asset on every load";
  EXPECT_EQ(Resources::Load<Texture>("OxuDemo080/missing"), nullptr);
  EXPECT_EQ(Resources::Load<Font>("OxuDemo080/album"), nullptr) << "a loader serves its own type only";
  EXPECT_EQ(calls, 3);

  // A registered asset wins over the loader; removing the loader leaves only registered assets.
  const auto registered = std::make_shared<Texture>(Texture{8});
  Resources::Register("OxuDemo080/album", registered);
  EXPECT_EQ(Resources::Load<Texture>("OxuDemo080/album"), registered);
  Resources::SetLoader<Texture>({});
  EXPECT_EQ(Resources::Load<Texture>("OxuDemo080/other"), nullptr);
  EXPECT_EQ(calls, 3);
}

}  // namespace
}  // namespace oxu::engine
