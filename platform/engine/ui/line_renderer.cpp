#include "platform/engine/ui/line_renderer.h"

#include <algorithm>

#include "platform/engine/base/errors.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/transform.h"

namespace oxu::engine {

namespace {
template <typename Key, typename Value, typename Get>
Value Interpolate(const std::vector<Key>& keys, float time, Value fallback, Get get) {
  if (keys.empty()) return fallback;
  if (time <= keys.front().time) return get(keys.front());
  for (std::size_t i = 1; i < keys.size(); ++i) {
    if (time <= keys[i].time) {
      const float span = keys[i].time - keys[i - 1].time;
      const float t = span > 0.0F ? (time - keys[i - 1].time) / span : 1.0F;
      return get(keys[i - 1]) + (get(keys[i]) - get(keys[i - 1])) * t;
    }
  }
  return get(keys.back());
}
}  // namespace

float WidthCurve::Evaluate(float time) const {
  return Interpolate(keys_, time, 1.0F, [](const Key& k) { return k.value; });
}

Color ColorGradient::Evaluate(float time) const {
  const Color rgb = Interpolate(colors_, time, Color::white, [](const ColorKey& k) { return k.color; });
  const float alpha = Interpolate(alphas_, time, 1.0F, [](const AlphaKey& k) { return k.alpha; });
  return {rgb.r, rgb.g, rgb.b, alpha};
}

void MaterialPropertyBlock::SetColor(std::string name, const Color& color) {
  for (auto& [key, value] : colors_) {
    if (key == name) {
      value = color;
      return;
    }
  }
  colors_.emplace_back(std::move(name), color);
}

std::optional<Color> MaterialPropertyBlock::GetColor(std::string_view name) const {
  for (const auto& [key, value] : colors_) {
    if (key == name) return value;
  }
  return std::nullopt;
}

void LineRenderer::set_positionCount(int count) {
  if (count < 0) throw ArgumentOutOfRangeException("positionCount");
  positions_.resize(static_cast<std::size_t>(count), Vector3::zero);
}

void LineRenderer::SetPosition(int index, const Vector3& position) {
  if (index < 0 || index >= positionCount()) throw ArgumentOutOfRangeException("index");
  positions_[static_cast<std::size_t>(index)] = position;
}

Vector3 LineRenderer::GetPosition(int index) const {
  if (index < 0 || index >= positionCount()) throw ArgumentOutOfRangeException("index");
  return positions_[static_cast<std::size_t>(index)];
}

Color LineRenderer::TintColor() const {
  if (const auto color = block_.GetColor("_Color")) return *color;
  if (material_) return material_->GetColor("_Color");
  return Color::white;
}

std::vector<Vector3> LineRenderer::WorldPositions() const {
  if (useWorldSpace_) return positions_;
  std::vector<Vector3> world;
  world.reserve(positions_.size());
  const auto node = transform();
  for (const auto& p : positions_) world.push_back(node->TransformPoint(p));
  return world;
}

bool LineRenderer::Visible() const {
  return enabled() && gameObject()->activeInHierarchy() && material_ != nullptr && positions_.size() >= 2;
}

}  // namespace oxu::engine
