#pragma once
// OxuDemoContentView: draws one demo document into a page's viewport, either as the application's
// pictures (visual mode, what the workspace uses) or as laid-out text rows (text mode), and scrolls
// it. It builds its objects once, reuses its rows, and redraws, re-measures, re-assigns and moves
// only what changed; the counters make that checkable.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/core/mono_behaviour.h"
#include "platform/engine/core/ref.h"
#include "platform/engine/math/color.h"
#include "platform/engine/text/font.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/raw_image.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/ui/text.h"

namespace oxu {

class OxuDemoContentView final : public engine::MonoBehaviour {
 public:
  using RectRef = engine::Ref<engine::RectTransform>;
  using TextRef = engine::Ref<engine::Text>;
  using RawImageRef = engine::Ref<engine::RawImage>;

  static constexpr float MinimumWidth = 96.0F;
  static constexpr float MinimumHeight = 72.0F;
  static constexpr float MaximumPictureSide = 16384.0F;

  class Row {
   public:
    RectRef Root;
    engine::Ref<engine::Image> Background;
    TextRef Text;
    std::string Value;  // the text last assigned
    float MeasuredWidth = -1.0F;
    float MeasuredFont = -1.0F;
    float Height = 0.0F;
    float TextTop = 8.0F;
  };

  // Builds the frame under `parent` once. Throws ArgumentNullException naming "parent" or
  // "suppliedFont", and InvalidOperationException "Demo content already bound" for another parent
  // or font.
  void Bind(const RectRef& parent, std::shared_ptr<engine::Font> suppliedFont);

  // Draws the page; true when it redrew. Throws InvalidOperationException "Bind demo content before
  // Render" before Bind, ArgumentOutOfRangeException naming "visibleWidth" for a viewport below
  // 96 x 72 (or above 16384 on a side in visual mode), and the catalog's and the textures' errors.
  bool Render(std::string_view applicationId, std::string_view pageTitle, std::string_view pageUrl, int pageNavigationIndex,
              bool localTaskDone, int pageRevision, float visibleWidth, float visibleHeight);
  // Scrolls the content up by `pixelOffset`, clamped to 0..Overflow (non-finite: 0).
  void SetOffset(float pixelOffset);
  void SetVisible(bool visible);

  [[nodiscard]] bool UseVisualAssets() const noexcept { return useVisualAssets_; }
  void set_UseVisualAssets(bool value);
  [[nodiscard]] float BodyFontSize() const noexcept { return fontSize_; }
  // 12..40; throws ArgumentOutOfRangeException naming "value" otherwise.
  void set_BodyFontSize(float value);
  [[nodiscard]] bool UsesStaticGraphics() const noexcept { return useVisualAssets_; }

  [[nodiscard]] float ViewportHeight() const;
  [[nodiscard]] float Overflow() const;
  [[nodiscard]] float Offset() const noexcept { return offset_; }
  [[nodiscard]] const RectRef& Root() const noexcept { return root_; }
  [[nodiscard]] const RectRef& Viewport() const noexcept { return viewport_; }
  [[nodiscard]] const RectRef& Content() const noexcept { return content_; }
  [[nodiscard]] const RectRef& Toolbar() const noexcept { return toolbar_; }
  [[nodiscard]] const RectRef& Sidebar() const noexcept { return sidebar_; }
  [[nodiscard]] const RectRef& Composer() const noexcept { return composer_; }
  [[nodiscard]] const RawImageRef& VisualBodyImage() const noexcept { return bodyImage_; }
  [[nodiscard]] const RawImageRef& VisualToolbarImage() const noexcept { return toolbarImage_; }
  [[nodiscard]] const RawImageRef& VisualSidebarImage() const noexcept { return sidebarImage_; }
  [[nodiscard]] const RawImageRef& VisualComposerImage() const noexcept { return composerImage_; }
  [[nodiscard]] const std::vector<Row>& Rows() const noexcept { return rows_; }
  [[nodiscard]] const TextRef& ToolbarText() const noexcept { return toolbarText_; }

  // Diagnostics.
  [[nodiscard]] float ContentHeight() const noexcept { return contentHeight_; }
  [[nodiscard]] int RebuildCount() const noexcept { return rebuildCount_; }
  [[nodiscard]] int CreatedObjectCount() const noexcept { return createdObjectCount_; }
  [[nodiscard]] int TextAssignmentCount() const noexcept { return textAssignmentCount_; }
  [[nodiscard]] int MeasureCount() const noexcept { return measureCount_; }
  [[nodiscard]] int MeshMeasureCount() const noexcept { return meshMeasureCount_; }
  [[nodiscard]] int ActiveRowCount() const noexcept { return activeRowCount_; }
  [[nodiscard]] int LayoutCount() const noexcept { return layoutCount_; }

 protected:
  void OnEnable() override;
  void OnDestroy() override;

 private:
  RectRef Part(const RectRef& parent, std::string name);
  TextRef Label(const RectRef& parent, std::string name);
  RawImageRef Picture(const RectRef& parent, std::string name);
  void Assign(const TextRef& label, std::string_view text);

  bool RenderText(std::string_view applicationId, std::string_view pageTitle, std::string_view pageUrl, int pageNavigationIndex,
                  bool localTaskDone, int pageRevision, float visibleWidth, float visibleHeight);
  bool RenderPictures(std::string_view applicationId, int pageNavigationIndex, float visibleWidth, float visibleHeight);
  void SetVisualMode(bool visual);
  Row& RowAt(int index);
  void Measure(Row& row, float x, float top, float width, int size);
  void ForgetMeasurements();

  std::vector<Row> rows_;
  std::shared_ptr<engine::Font> font_;
  RectRef root_;
  RectRef toolbar_;
  RectRef sidebar_;
  RectRef composer_;
  RectRef viewport_;
  RectRef content_;
  TextRef toolbarText_;
  TextRef sidebarText_;
  TextRef composerText_;
  engine::Ref<engine::Image> backplate_;
  RawImageRef bodyImage_;
  RawImageRef toolbarImage_;
  RawImageRef sidebarImage_;
  RawImageRef composerImage_;
  bool useVisualAssets_ = false;
  bool visualActive_ = false;
  std::string appId_;
  std::string title_;
  std::string url_;
  int navigationIndex_ = 0;
  int revision_ = 0;
  int visualVariant_ = 0;
  bool taskDone_ = false;
  bool rendered_ = false;
  float width_ = -1.0F;
  float height_ = -1.0F;
  float fontSize_ = 20.0F;
  float offset_ = 0.0F;
  float contentHeight_ = 0.0F;
  int rebuildCount_ = 0;
  int createdObjectCount_ = 0;
  int textAssignmentCount_ = 0;
  int measureCount_ = 0;
  int meshMeasureCount_ = 0;
  int activeRowCount_ = 0;
  int layoutCount_ = 0;
};

}  // namespace oxu
