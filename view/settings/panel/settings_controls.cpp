// The settings panel's controls: the nine slider rows, their value texts and thumbs, and which
// control a fingertip touches.
#include <algorithm>
#include <cmath>

#include "platform/engine/core/game_object.h"
#include "platform/engine/core/transform.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/ui/text.h"
#include "view/panels/panel_factory.h"
#include "view/settings/layout_settings.h"
#include "view/settings/panel/settings_feature.h"
#include "view/surfaces/surface_geometry.h"
#include "view/workspace/mock_workspace_view.h"

namespace oxu {
namespace {

using engine::Color;
using engine::Rect;
using engine::Vector3;
using Keys = InteractionKeys;
using S = OxuWorkspaceLayoutSettings;

// Fixed description of one slider. The id completes the control key, and min, max and step are in
// the record's own units, degrees or metres, not in the centimetres shown to the user.
struct SliderRow {
  std::string_view id;
  std::string_view title;
  float min;
  float max;
  float step;
  bool degrees;
  float y;  // the row's baseline on the panel
};

// Ranges come from the settings record, so the slider ends match the bounds that validation
// accepts. Rows are 46 units apart, and an id ending in "-depth" also makes ValueText sign
// positive values.
constexpr SliderRow kRows[] = {
    {"left-angle", "通知区内收角度", S::AngleMinimumDegrees, S::AngleMaximumDegrees, S::AngleStepDegrees, true, 164.0F},
    {"right-angle", "后台区内收角度", S::AngleMinimumDegrees, S::AngleMaximumDegrees, S::AngleStepDegrees, true, 118.0F},
    {"left-gap", "通知区—工作区间距", S::SideGapMinimumMetres, S::SideGapMaximumMetres, S::GapStepMetres, false, 72.0F},
    {"right-gap", "后台区—工作区间距", S::SideGapMinimumMetres, S::SideGapMaximumMetres, S::GapStepMetres, false, 26.0F},
    {"dual-gap", "上下窗口空气间距", S::DualGapMinimumMetres, S::DualGapMaximumMetres, S::GapStepMetres, false, -20.0F},
    {"pet-gap", "通知区—宠物保留区间距", S::PetGapMinimumMetres, S::PetGapMaximumMetres, S::GapStepMetres, false,
     -66.0F},
    {"notification-depth", "通知区远近", S::DepthOffsetMinimumMetres, S::DepthOffsetMaximumMetres,
     S::DepthOffsetStepMetres, false, -112.0F},
    {"workspace-depth", "工作区远近", S::DepthOffsetMinimumMetres, S::DepthOffsetMaximumMetres,
     S::DepthOffsetStepMetres, false, -158.0F},
    {"background-depth", "后台区远近", S::DepthOffsetMinimumMetres, S::DepthOffsetMaximumMetres,
     S::DepthOffsetStepMetres, false, -204.0F},
};

const Color kContactColor(0.12F, 0.22F, 0.28F, 0.97F);
// Replaces the contact's base colour while adjustmentKey_ names that slider.
const Color kAdjustingColor(0.13F, 0.36F, 0.37F, 0.99F);
constexpr float kThumbInset = 10.0F;  // canvas units the thumb keeps from each end
// The panel hides touch from this far in front of it to this far behind it.
constexpr float kOcclusionFrontMetres = 0.025F;
constexpr float kOcclusionBackMetres = 1.0F;

bool EndsWith(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

}  // namespace

// Rebuilds the list in table order. Texts go on the text layer and the touchable strip on the
// panel itself; value texts stay empty, and fills and thumbs keep their starting geometry, until
// RefreshControls runs.
void OxuSettingsFeature::BuildSliders(const SurfacePtr& panel, const engine::Ref<engine::RectTransform>& textLayer) {
  const OxuPanelFactory make(view_);
  sliders_.clear();
  for (const SliderRow& row : kRows) {
    auto slider = std::make_shared<SettingSlider>();
    // This key ties the parts together: ContactSource returns it, SliderFor searches for it and
    // Value reads the matching setting by it.
    slider->key = std::string(Keys::SettingsSliderPrefix) + std::string(row.id);
    slider->min = row.min;
    slider->max = row.max;
    slider->step = row.step;
    slider->degrees = row.degrees;
    // The labels cover y + 5 to y + 23 and the contact y - 21 to y + 3. The next row's labels end
    // at y - 23, so 2 units stay free between neighbours.
    slider->titleLabel = make.Label(textLayer, std::string(row.title), Rect(-216.0F, row.y + 5.0F, 268.0F, 18.0F), 17,
                                    Color(0.93F, 0.97F, 1.0F, 1.0F));
    slider->titleLabel->gameObject()->set_name("Name:" + std::string(row.id));
    slider->titleLabel->set_alignment(engine::TextAnchor::MiddleLeft);
    slider->titleLabel->set_ellipsis(false);
    slider->valueLabel =
        make.Label(textLayer, "", Rect(64.0F, row.y + 5.0F, 152.0F, 18.0F), 16, Color(0.46F, 1.0F, 0.82F, 1.0F));
    slider->valueLabel->gameObject()->set_name("Value:" + std::string(row.id));
    slider->valueLabel->set_alignment(engine::TextAnchor::MiddleRight);
    slider->valueLabel->set_ellipsis(false);

    auto contact = std::make_shared<Surface>();
    contact->key = slider->key;
    contact->rect = OxuPanelFactory::Rect(panel->rect, slider->key, Rect(-178.0F, row.y - 21.0F, 356.0F, 24.0F));
    // One local unit towards negative z, which IsOccluding treats as the front of the panel.
    contact->rect->set_localPosition(contact->rect->localPosition() + Vector3(0.0F, 0.0F, -1.0F));
    contact->image = contact->rect->gameObject()->AddComponent<engine::Image>();
    contact->image->set_sprite(view_.roundedSprite);
    contact->image->set_type(engine::Image::Type::Sliced);
    contact->image->set_color(kContactColor);
    // Touches are found geometrically in ContactSource, so the image does not need to take part in
    // UI raycasts.
    contact->image->set_raycastTarget(false);
    // RefreshControls returns to this colour when the slider is not being adjusted.
    contact->baseColor = kContactColor;
    slider->contact = contact;
    make.IconShape(contact->rect, "Track", Rect(-178.0F, -2.0F, 356.0F, 4.0F), Color(0.33F, 0.48F, 0.53F, 1.0F));
    slider->fill =
        make.IconShape(contact->rect, "ValueFill", Rect(-178.0F, -2.0F, 100.0F, 4.0F), Color(0.24F, 0.85F, 0.67F, 1.0F));
    slider->thumb =
        make.IconShape(contact->rect, "Thumb", Rect(-10.0F, -12.0F, 20.0F, 24.0F), Color(0.43F, 0.98F, 0.8F, 1.0F));
    sliders_.push_back(std::move(slider));
  }
}

// Rounds before converting to an integer, because 0.08F times 100 is slightly below 8 and would be
// cut to 7. As examples, 0.08 on a gap shows 8 and 0.02 on a depth shows +2; zero gets no sign,
// and a minus comes from the number itself.
std::string OxuSettingsFeature::ValueText(const SettingSlider& slider, float value) {
  const double shown = slider.degrees ? static_cast<double>(value) : static_cast<double>(value) * 100.0;
  const auto n = static_cast<long long>(RoundHalfEven(shown));
  const bool plus = n > 0 && EndsWith(slider.key, "-depth");
  return "当前 " + std::string(plus ? "+" : "") + std::to_string(n) + (slider.degrees ? " 度" : " 厘米");
}

// Brings thumbs, fills, texts and colours in line with preview_, the record TryGetSlider also
// reads. Before BuildSliders has run the list is empty and nothing happens.
void OxuSettingsFeature::RefreshControls() {
  for (const auto& slider : sliders_) {
    const float value = Value(preview_, slider->key);
    const float range = slider->max - slider->min;
    // A zero range would divide by zero, and the clamp keeps an out-of-range value on the track.
    const float t = range == 0.0F ? 0.0F : std::clamp((value - slider->min) / range, 0.0F, 1.0F);
    const Rect local = slider->contact->rect->rect();
    const float w = local.width();
    // The contact must be at least 20 units wide, or the clamp's lower bound would exceed its
    // upper one. With edges at -178 and 178, a side gap of 0.08 in 0.04 to 0.18 gives t of about
    // 0.286 and x of about -76; the ends stop at -168 and 168.
    const float x = std::clamp(local.xMin() + (local.xMax() - local.xMin()) * t, local.xMin() + kThumbInset,
                               local.xMax() - kThumbInset);
    const Vector3 thumb = slider->thumb->localPosition();
    slider->thumb->set_localPosition(Vector3(x, thumb.y, thumb.z));
    // The fill starts at the left edge and is not inset like the thumb, so at the minimum its
    // width is 0 while the thumb sits 10 units in.
    OxuPanelFactory::SetRect(slider->fill, Rect(-w / 2.0F, -2.0F, t * w, 4.0F));
    slider->valueLabel->set_text(ValueText(*slider, value));
    const bool adjusting = adjustmentKey_ && *adjustmentKey_ == slider->key;
    slider->contact->image->set_color(adjusting ? kAdjustingColor : slider->contact->baseColor);
  }
}

// ---- Contact ----------------------------------------------------------------------------------

std::optional<std::string_view> OxuSettingsFeature::ContactSource(const Vector3& point, float depthTolerance) const {
  if (!view_.initialized || !view_.calibrated) return std::nullopt;
  // While the panel is closed the gear is the one possible source; once it is open the gear is no
  // longer tested.
  if (!view_.settingsOpen) {
    if (view_.settingsGear && OxuSurfaceGeometry::Contains(view_.settingsGear->rect, point, depthTolerance)) {
      return Keys::Settings;
    }
    return std::nullopt;
  }
  // Walks backwards so that the surface added last wins where two overlap. The key filter skips
  // buttons that do not belong to the settings.
  for (auto it = view_.buttonSurfaces.rbegin(); it != view_.buttonSurfaces.rend(); ++it) {
    if (Keys::IsSettingsControlKey((*it)->key) && OxuSurfaceGeometry::Contains((*it)->rect, point, depthTolerance)) {
      return (*it)->key;
    }
  }
  // Sliders come after the buttons, so a button wins where both contain the point. The returned
  // view refers to the slider's own key and must not outlive the slider.
  for (const auto& slider : sliders_) {
    if (OxuSurfaceGeometry::Contains(slider->contact->rect, point, depthTolerance)) return slider->key;
  }
  return std::nullopt;
}

bool OxuSettingsFeature::IsOccluding(const Vector3& point) const {
  if (!view_.settingsOpen || !view_.settingsPanel || !OxuSurfaceGeometry::IsShown(view_.settingsPanel->rect)) {
    return false;
  }
  const auto& rect = view_.settingsPanel->rect;
  // The point is tested in the panel's local space, so the panel's position and rotation need no
  // separate handling.
  const Vector3 local = rect->transform()->InverseTransformPoint(point);
  const Rect bounds = rect->rect();
  // The left and bottom edges count as inside, the right and top edges do not. The negated form
  // also rejects NaN coordinates.
  if (!(local.x >= bounds.xMin() && local.x < bounds.xMax() && local.y >= bounds.yMin() && local.y < bounds.yMax())) {
    return false;
  }
  // Scaling turns local depth into world metres, and the absolute value keeps the sign meaning
  // front or back. With a z scale of 0.001, a local z of -20 is 0.02 m in front and occludes,
  // while -30 is 0.03 m in front and does not.
  const float depth = local.z * std::fabs(rect->transform()->lossyScale().z);
  return depth >= -kOcclusionFrontMetres && depth <= kOcclusionBackMetres;
}

bool OxuSettingsFeature::TryGetControl(std::string_view key, engine::Ref<engine::RectTransform>& surface,
                                       bool& slider) const {
  // The flag is written on every path, but surface is assigned only on success, so callers must
  // check the result first.
  slider = false;
  if (!view_.initialized) return false;
  if (!view_.settingsOpen) {
    if (key != Keys::Settings || !view_.settingsGear) return false;
    surface = view_.settingsGear->rect;
    return true;
  }
  // Sliders are looked up before the buttons, and this is the one branch that sets the flag.
  if (const SettingSlider* found = SliderFor(key)) {
    surface = found->contact->rect;
    slider = true;
    return true;
  }
  if (!Keys::IsSettingsControlKey(key)) return false;
  for (const auto& button : view_.buttonSurfaces) {
    // A hidden button is passed over and the search goes on, so a shown one with the same key can
    // still be found.
    if (button->key == key && OxuSurfaceGeometry::IsShown(button->rect)) {
      surface = button->rect;
      return true;
    }
  }
  return false;
}

bool OxuSettingsFeature::TryGetSlider(std::string_view key, engine::Ref<engine::RectTransform>& surface, float& min,
                                      float& max, float& step, float& value) const {
  // The slider list outlives the panel being closed, so the open state has to be checked here. On
  // refusal none of the outputs are touched.
  const SettingSlider* slider = view_.settingsOpen ? SliderFor(key) : nullptr;
  if (slider == nullptr) return false;
  surface = slider->contact->rect;
  min = slider->min;
  max = slider->max;
  step = slider->step;
  value = Value(preview_, key);
  return true;
}

// Exact match on the full key, prefix included. The pointer is borrowed from the list and must not
// be kept across a BuildSliders call, which clears it.
const SettingSlider* OxuSettingsFeature::SliderFor(std::string_view key) const {
  for (const auto& slider : sliders_) {
    if (slider->key == key) return slider.get();
  }
  return nullptr;
}

// Unlike TryGetSlider this does not ask whether the panel is open, so a step is available whenever
// the sliders have been built.
std::optional<float> OxuSettingsFeature::SliderStep(std::string_view key) const {
  const SettingSlider* slider = SliderFor(key);
  if (slider == nullptr) return std::nullopt;
  return slider->step;
}

}  // namespace oxu
