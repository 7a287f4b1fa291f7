#pragma once
// A playing engine with one workspace view on "WorkspaceRoot".
#include <memory>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/ui/rect_transform.h"
#include "view/mock_workspace_view.h"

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

 private:
  engine::Engine engine_;
  engine::Ref<engine::GameObject> root_;
  engine::Ref<OxuMockWorkspaceView> view_;
};

}  // namespace oxu::testing
