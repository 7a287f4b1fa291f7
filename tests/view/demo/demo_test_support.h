#pragma once
// A playing engine with a world-space canvas (1 unit = 1 mm) to build demo content on, the keyboard
// font, and the generated demo texture folder installed as the texture loader.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/render/texture_folder.h"
#include "platform/engine/services/resources.h"
#include "platform/engine/text/font.h"
#include "platform/engine/ui/built_in_resources.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/rect_transform.h"
#include "view/demo/demo_visual_assets.h"

namespace oxu::testing {

inline std::shared_ptr<engine::Font> DemoFont() {
  engine::RegisterBuiltInResources();
  return engine::Resources::Load<engine::Font>(engine::kKeyboardFontPath);
}

// The pictures drawn by the build's generator.
inline void InstallGeneratedTextures() {
  engine::TextureFolder::Install(std::make_shared<engine::TextureFolder>(OXU_DEMO_TEXTURE_ROOT));
}

class DemoCanvasTest : public ::testing::Test {
 protected:
  void SetUp() override {
    font_ = DemoFont();
    ASSERT_NE(font_, nullptr) << "the Noto Sans CJK SC face is needed";
    engine_.Play();
    OxuDemoVisualAssets::UnloadAll();
    InstallGeneratedTextures();
    canvasRoot_ = engine::RectTransform::Create("DemoCanvas");
    canvasRoot_->gameObject()->AddComponent<engine::Canvas>()->set_renderMode(engine::RenderMode::WorldSpace);
    canvasRoot_->set_sizeDelta(engine::Vector2(800.0F, 600.0F));
    canvasRoot_->set_localScale(engine::Vector3(0.001F, 0.001F, 0.001F));
  }
  void TearDown() override {
    OxuDemoVisualAssets::UnloadAll();
    engine::TextureFolder::Uninstall();
  }

  // A rectangle under the canvas, centred at `centre`, of `size`.
  engine::Ref<engine::RectTransform> Panel(const std::string& name, const engine::Vector2& centre, const engine::Vector2& size) {
    auto rect = engine::RectTransform::Create(name, canvasRoot_->transform());
    rect->set_sizeDelta(size);
    rect->set_anchoredPosition(centre);
    return rect;
  }

  engine::Engine engine_;
  std::shared_ptr<engine::Font> font_;
  engine::Ref<engine::RectTransform> canvasRoot_;
};

}  // namespace oxu::testing
