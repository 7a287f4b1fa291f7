#pragma once
// A playing engine with one workspace view on "WorkspaceRoot"; and the same view initialised with
// the real keyboard font, as the runtime starts it.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/services/resources.h"
#include "platform/engine/text/font.h"
#include "platform/engine/ui/built_in_resources.h"
#include "platform/engine/ui/rect_transform.h"
#include "view/workspace/mock_workspace_view.h"

namespace oxu::testing {

class ViewFixture {
 public:
  ViewFixture() {
    engine_.Play();
    root_ = engine::GameObject::Create("WorkspaceRoot");
    view_ = root_->AddComponent<OxuMockWorkspaceView>();
  }
  OxuMockWorkspaceView& view() { return *view_; }
  // A rectangle child of the view at a local position, of a size in canvas units.
  engine::Ref<engine::RectTransform> Element(const engine::Vector3& position, const engine::Vector2& size) {
    auto rect = engine::RectTransform::Create("Element", view_->transform());
    rect->set_localPosition(position);
    rect->set_sizeDelta(size);
    rect->set_localScale(engine::Vector3(0.001F, 0.001F, 0.001F));
    return rect;
  }
  engine::Engine& engine() { return engine_; }
  engine::GameObject& root() { return *root_; }

 private:
  engine::Engine engine_;
  engine::Ref<engine::GameObject> root_;
  engine::Ref<OxuMockWorkspaceView> view_;
};

// The keyboard font of the built-in resources (the installed Noto Sans CJK SC face).
inline std::shared_ptr<engine::Font> KeyboardFont() {
  engine::RegisterBuiltInResources();
  return engine::Resources::Load<engine::Font>(engine::kKeyboardFontPath);
}

// A view built by Initialize with the keyboard font.
class InitializedViewTest : public ::testing::Test, protected ViewFixture {
 protected:
  void SetUp() override {
    font_ = KeyboardFont();
    ASSERT_NE(font_, nullptr) << "the Noto Sans CJK SC face is needed";
    view().Initialize(font_);
  }

  // Two-hand calibration done: the status wing and the empty workspace show.
  void Calibrate() { view().SetCalibration(true, true, true, 1.0F); }

  // A page of an application put into a slot the way a commit leaves it.
  std::shared_ptr<MockInstance> Place(const std::string& appId, bool lowerSlot = false) {
    auto page = std::make_shared<MockInstance>();
    page->appId = appId;
    page->identity = "local-mock:00000000-0000-0000-0000-00000000000" + std::to_string(++pages_);
    if (appId == "safari") {
      page->sourceTabId = "tab-1";
      page->pageTitle = "资料页";
      page->pageUrl = "https://example.invalid/a";
    }
    (lowerSlot ? view().lower : view().upper) = page;
    view().UpdateContent();
    view().ApplyLayout(false);
    return page;
  }

  std::shared_ptr<engine::Font> font_;
  int pages_ = 0;
};

}  // namespace oxu::testing
