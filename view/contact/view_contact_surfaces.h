#pragma once
// The workspace view's touch registry and surface queries as the contact resolver asks for them:
// engine transforms become plain surface records. One per resolver user; it keeps the buffers its
// answers point into, so a frame's queries allocate nothing once they have warmed up.
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "gestures/contact/contact_surface_view.h"
#include "platform/engine/core/ref.h"
#include "view/surfaces/surface_contact_info.h"
#include "view/surfaces/touch_answer_memo.h"
#include "view/workspace/mock_workspace_view.h"

namespace oxu {

class OxuViewContactSurfaces final : public ContactSurfaceView {
 public:
  explicit OxuViewContactSurfaces(OxuMockWorkspaceView& view) noexcept : view_(view) {}

  // The surface record of a rectangle: id, shown flag, rectangle and world placement.
  [[nodiscard]] static ContactSurface Describe(const engine::RectTransform* rect);
  [[nodiscard]] static ContactSurfaceId IdOf(const engine::RectTransform* rect) noexcept;
  [[nodiscard]] static ContactVector ToContact(const engine::Vector3& v) noexcept { return {v.x, v.y, v.z}; }
  [[nodiscard]] static engine::Vector3 ToEngine(const ContactVector& v) noexcept { return {v.x, v.y, v.z}; }

  [[nodiscard]] bool IsCalibrated() const override { return view_.IsCalibrated(); }
  [[nodiscard]] bool IsAnimating() const override { return view_.IsAnimating(); }
  [[nodiscard]] bool IsDragging() const override { return view_.IsDragging(); }
  [[nodiscard]] bool CanGrab(std::string_view key) const override { return view_.CanGrab(key); }
  [[nodiscard]] std::uint64_t ScrollGeometryEpoch() const override { return view_.ScrollGeometryEpoch(); }
  [[nodiscard]] std::span<const ContactSurfaceEntry> InteractionSurfaces() override;
  bool TryGetEntrySurface(std::size_t index, ContactSurface& surface) override;
  bool TryGetSurface(std::string_view key, ContactSurface& surface) override;
  bool TryGetSurfaceContact(std::string_view key, const ContactVector& point, ContactSurfaceContact& contact) override;
  bool TryGetScrollSurface(std::string_view key, ContactScrollSource& source) override;
  [[nodiscard]] bool IsPointInsideScrollViewport(std::string_view key, const ContactVector& point,
                                                 float toleranceMetres) override;
  [[nodiscard]] bool IsSafariPickerOccluding(const ContactVector& point) override;

 private:
  OxuMockWorkspaceView& view_;
  std::vector<ContactSurfaceEntry> entries_;
  std::vector<const Surface*> entrySources_;  // parallel to entries_: the records they came from
  // An entry's placement as last described, with the rectangle and the chain revision it holds for:
  // the placement reads only the rectangle's own transform chain, and most chains stand still.
  struct Described {
    const engine::RectTransform* rect = nullptr;
    ContactSurfaceId id = 0;
    std::uint64_t chain = 0;
    ContactSurface surface;
  };
  std::vector<Described> described_;  // parallel to entries_
  OxuTouchAnswerMemo answers_;  // by position in entries_
  SurfaceContactInfo contact_;
  std::string logicalKey_;
};

}  // namespace oxu
