// Demo mode on pages and cards: the page panels draw their pages as demo documents inside a
// rounded clip, and the application cards show thumbnails in place of their detail text.
#include <string>

#include "platform/engine/base/errors.h"
#include "platform/engine/core/game_object.h"
#include "view/demo/demo_presentation.h"
#include "view/demo/demo_thumbnail_layout.h"
#include "view/demo/demo_visual_assets.h"
#include "view/demo_mode/demo_feature_state.h"
#include "view/panels/panel_factory.h"
#include "view/workspace/mock_workspace_view.h"

namespace oxu {
namespace {

void SetRect(const engine::Ref<engine::RectTransform>& rect, const engine::Rect& bounds) {
  if (rect) OxuPanelFactory::SetRect(rect, bounds);
}

// A missing text yields an empty rectangle, which the restore never applies because it checks for
// the text again.
engine::Rect BoundsOf(const engine::Ref<engine::Text>& text) {
  return text ? OxuMockWorkspaceView::LocalBounds(text->rectTransform()) : engine::Rect();
}

void SetShown(const engine::Ref<engine::Text>& text, bool shown) {
  if (text) text->gameObject()->SetActive(shown);
}

}  // namespace

// Made with the view's font on first use. Code that only asks or hides tests `presentation_`
// itself, so it does not create one.
OxuDemoPresentation& OxuDemoFeature::Presentation() {
  if (!presentation_) presentation_ = std::make_unique<OxuDemoPresentation>(view_.font);
  return *presentation_;
}

std::optional<OxuDemoFeature::Document> OxuDemoFeature::ActiveDocument(const SurfacePtr& panel) const {
  if (!active_ || !presentation_ || !panel || !panel->viewport) return std::nullopt;
  const auto content = presentation_->PageOn(panel->viewport);
  // A page that exists on the viewport but is switched off counts as no document, so the panel's
  // own text frame keeps scrolling.
  if (!content || !content->gameObject()->activeSelf()) return std::nullopt;
  return Document{content->Viewport(), content->ContentHeight()};
}

void OxuDemoFeature::RenderContent(const SurfacePtr& surface, const MockInstance& page, bool dual) {
  if (!surface || !surface->viewport) return;
  // The page takes the place of the panel's detail text; HideContent is the counterpart that shows
  // the text again.
  SetShown(surface->detail, false);
  const GeometryParameters& geometry = view_.geometry;
  Presentation().ShowPage(surface->viewport, page, dual ? geometry.dualContentFontSize : geometry.singleContentFontSize);
}

void OxuDemoFeature::HideContent(const SurfacePtr& surface) {
  if (!surface) return;
  // The page is hidden only if a presentation was ever made, but the detail text comes back in
  // either case.
  if (presentation_ && surface->viewport) presentation_->HidePage(surface->viewport);
  SetShown(surface->detail, true);
}

void OxuDemoFeature::SetShellMask(const SurfacePtr& surface, bool visible) {
  if (!surface || !surface->viewport) return;
  auto found = shellMasks_.find(surface.get());
  if (found == shellMasks_.end()) {
    // A panel that never had a mask has nothing to switch off, so no components are added for it.
    if (!visible) return;
    auto shell = std::make_unique<ShellMask>();
    const auto object = surface->viewport->gameObject();
    // The mask clips the viewport's children to the shape of the image on the same object, here
    // the rounded sprite. The image must neither catch pointer hits meant for the content nor be
    // drawn itself, hence the two false settings.
    shell->image = object->AddComponent<engine::Image>();
    shell->image->set_sprite(view_.roundedSprite);
    shell->image->set_type(engine::Image::Type::Sliced);
    shell->image->set_raycastTarget(false);
    shell->mask = object->AddComponent<engine::Mask>();
    shell->mask->set_showMaskGraphic(false);
    found = shellMasks_.emplace(surface.get(), std::move(shell)).first;
  }
  // The components stay on the viewport and are switched together, so later calls reuse them
  // through the map.
  found->second->image->set_enabled(visible);
  found->second->mask->set_enabled(visible);
}

// Serves both directions: in demo mode it lays out picture and title, outside it puts the card
// back. The state made on the first demo call is what the way back relies on.
void OxuDemoFeature::RefreshThumbnail(const SurfacePtr& surface, std::string_view appId, bool hover, int variant) {
  if (!surface || !surface->rect) return;
  auto found = thumbnails_.find(surface.get());
  if (found == thumbnails_.end()) {
    // Without a saved state the card was never changed, so outside demo mode there is nothing to
    // put back.
    if (!active_) return;
    auto state = std::make_unique<ThumbnailState>();
    // Must be read before the layout below moves the title, and only once: on a later call the
    // card may already carry the demo rectangles and font size.
    state->titleRect = BoundsOf(surface->title);
    state->titleFont = surface->title ? static_cast<float>(surface->title->fontSize()) : 0.0F;
    state->detailRect = BoundsOf(surface->detail);
    state->footerRect = BoundsOf(surface->footer);
    const auto picture = engine::RectTransform::Create("DemoApplicationThumbnail", surface->rect->transform());
    state->image = picture->gameObject()->AddComponent<engine::RawImage>();
    state->image->set_raycastTarget(false);
    found = thumbnails_.emplace(surface.get(), std::move(state)).first;
  }
  const ThumbnailState& state = *found->second;
  state.image->gameObject()->SetActive(active_);
  SetShown(surface->detail, !active_);
  SetShown(surface->footer, !active_);
  // On this path `appId`, `hover` and `variant` are not read, so a caller that only wants the card
  // restored may pass any values.
  if (!active_) {
    if (surface->title) {
      SetRect(surface->title->rectTransform(), state.titleRect);
      surface->title->set_fontSize(static_cast<int>(state.titleFont));
    }
    if (surface->detail) SetRect(surface->detail->rectTransform(), state.detailRect);
    if (surface->footer) SetRect(surface->footer->rectTransform(), state.footerRect);
    return;
  }
  OxuDemoVisualAssets::TexturePtr texture;
  // The loader's error names a resource path; it is caught here so that the error thrown below
  // names the application. Other exception types pass through.
  try {
    texture = OxuDemoVisualAssets::GetThumbnail(appId, variant);
  } catch (const engine::InvalidOperationException&) {
    texture = nullptr;
  }
  if (!texture) throw engine::InvalidOperationException("Demo thumbnail missing: " + std::string(appId));
  const auto layout = DemoThumbnailLayout::For(surface->rect->sizeDelta(), hover, texture->width(), texture->height());
  if (surface->title) {
    SetRect(surface->title->rectTransform(), layout.title);
    surface->title->set_fontSize(layout.titleFontSize);
    // The picture was added to the card after the title and would be drawn over it, so the title
    // is moved to the end of the sibling order.
    surface->title->transform()->SetAsLastSibling();
  }
  state.image->set_texture(texture);
  state.image->set_uvRect(layout.uv);
  SetRect(state.image->rectTransform(), layout.image);
}

}  // namespace oxu
