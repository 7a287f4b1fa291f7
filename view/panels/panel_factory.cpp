#include "view/panels/panel_factory.h"

#include "platform/engine/core/game_object.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/rect_mask_2d.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/ui/text.h"

namespace oxu {

using engine::Vector2;
using engine::Vector3;

namespace {

const Vector3 kPanelScale(0.001F, 0.001F, 0.001F);

engine::Ref<engine::Image> RoundedImage(const OxuPanelFactory::RectRef& rect, const std::shared_ptr<engine::Sprite>& sprite,
                                        const engine::Color& color) {
  auto image = rect->gameObject()->AddComponent<engine::Image>();
  image->set_sprite(sprite);
  image->set_type(engine::Image::Type::Sliced);
  image->set_color(color);
  image->set_raycastTarget(false);
  return image;
}

}  // namespace

SurfacePtr OxuPanelFactory::Panel(const std::string& name, const Vector2& size, const Vector3& position,
                                  const engine::Quaternion& rotation, const Color& color) const {
  auto rect = engine::RectTransform::Create(name, view_.transform());
  rect->set_localPosition(position);
  rect->set_localRotation(rotation);
  rect->set_localScale(kPanelScale);
  rect->set_sizeDelta(size);
  auto canvas = rect->gameObject()->AddComponent<engine::Canvas>();
  canvas->set_renderMode(engine::RenderMode::WorldSpace);
  canvas->set_sortingOrder(1);
  auto surface = std::make_shared<Surface>();
  surface->rect = rect;
  surface->image = RoundedImage(rect, view_.roundedSprite, color);
  surface->baseColor = color;
  return surface;
}

OxuPanelFactory::RectRef OxuPanelFactory::Rect(const RectRef& parent, const std::string& name,
                                               const engine::Rect& bounds) {
  auto rect = engine::RectTransform::Create(name, parent->transform());
  SetRect(rect, bounds);
  return rect;
}

void OxuPanelFactory::SetRect(const RectRef& rt, const engine::Rect& bounds) {
  if (!rt) return;
  // Each anchor or pivot write re-places the whole subtree, and the content layout sets every
  // rect again on each applied layout: write only what differs from the centred frame.
  const Vector2 centre(0.5F, 0.5F);
  if (!rt->anchorMin().Equals(centre)) rt->set_anchorMin(centre);
  if (!rt->anchorMax().Equals(centre)) rt->set_anchorMax(centre);
  if (!rt->pivot().Equals(centre)) rt->set_pivot(centre);
  rt->set_anchoredPosition(bounds.center());
  rt->set_sizeDelta(bounds.size());
}

OxuPanelFactory::TextRef OxuPanelFactory::Label(const RectRef& parent, const std::string& value,
                                                const engine::Rect& bounds, int size,
                                                const std::optional<Color>& color) const {
  auto rect = Rect(parent, "Text", bounds);
  auto label = rect->gameObject()->AddComponent<engine::Text>();
  label->set_font(view_.font);
  label->set_fontSize(size);
  label->set_text(value);
  label->set_color(color.value_or(LabelColor));
  label->set_alignment(engine::TextAnchor::MiddleCenter);
  label->set_horizontalOverflow(engine::HorizontalWrapMode::Overflow);
  // A label's one line stays visible even where its rectangle is a little lower than the line.
  label->set_verticalOverflow(engine::VerticalWrapMode::Overflow);
  label->set_ellipsis(true);
  label->set_raycastTarget(false);
  return label;
}

SurfacePtr OxuPanelFactory::Button(const RectRef& parent, const std::string& key, const std::string& text,
                                   const engine::Rect& bounds, int size) const {
  auto rect = Rect(parent, key, bounds);
  auto surface = std::make_shared<Surface>();
  surface->key = key;
  surface->rect = rect;
  surface->image = RoundedImage(rect, view_.roundedSprite, ButtonColor);
  surface->baseColor = ButtonColor;
  surface->title = Label(rect, text, engine::Rect(-bounds.width() / 2.0F, -bounds.height() / 2.0F, bounds.width(),
                                                  bounds.height()),
                         size);
  view_.buttonSurfaces.push_back(surface);
  return surface;
}

OxuPanelFactory::RectRef OxuPanelFactory::IconShape(const RectRef& parent, const std::string& name,
                                                    const engine::Rect& bounds, const Color& color) const {
  auto rect = Rect(parent, name, bounds);
  RoundedImage(rect, view_.roundedSprite, color);
  return rect;
}

void OxuPanelFactory::AddContentViewport(const SurfacePtr& panel, const engine::Rect& detailBounds) const {
  panel->viewport = Rect(panel->rect, "ContentViewport", engine::Rect(-217.0F, -49.0F, 434.0F, 134.0F));
  panel->viewport->gameObject()->AddComponent<engine::RectMask2D>();
  panel->detail = Label(panel->viewport, "", detailBounds, static_cast<int>(view_.geometry.singleContentFontSize));
  panel->detail->set_horizontalOverflow(engine::HorizontalWrapMode::Wrap);
  panel->detail->set_alignment(engine::TextAnchor::UpperLeft);
  panel->detail->set_ellipsis(false);
}

SurfacePtr OxuPanelFactory::ContentPanel(const std::string& name) const {
  const auto& g = view_.geometry;
  auto panel = Panel(name, g.singleWindowSize, Vector3::zero, engine::Quaternion::identity,
                     Color(0.055F, 0.075F, 0.10F, 0.97F));
  view_.sourceSurfaces.push_back(panel);
  panel->title = Label(panel->rect, "", engine::Rect(-226.0F, 108.0F, 452.0F, 37.0F), 25);
  AddContentViewport(panel, engine::Rect(-217.0F, -67.0F, 434.0F, 134.0F));
  panel->footer = Label(panel->rect, "", engine::Rect(-224.0F, -139.0F, 448.0F, 30.0F), 15,
                        Color(0.43F, 0.71F, 0.78F, 1.0F));
  Button(panel->rect, std::string(InteractionKeys::Upright), "直立", engine::Rect(113.0F, 63.0F, 54.0F, 24.0F), 12);
  Button(panel->rect, std::string(InteractionKeys::Tilted), "倾斜", engine::Rect(176.0F, 63.0F, 54.0F, 24.0F), 12);
  auto tag = Button(panel->rect, "button:safari-tabs:inactive", "", engine::Rect(194.0F, 110.0F, 32.0F, 32.0F), 14);
  IconShape(tag->rect, "BackPage", engine::Rect(-7.0F, -9.0F, 16.0F, 19.0F), Color(0.42F, 0.65F, 0.72F, 0.88F));
  IconShape(tag->rect, "FrontPage", engine::Rect(-3.0F, -6.0F, 16.0F, 19.0F), Color(0.73F, 0.92F, 0.93F, 0.98F));
  IconShape(tag->rect, "PageInset", engine::Rect(-1.0F, -3.0F, 12.0F, 13.0F), Color(0.14F, 0.20F, 0.25F, 0.98F));
  tag->rect->gameObject()->SetActive(false);
  panel->safariTag = tag;
  return panel;
}

}  // namespace oxu
