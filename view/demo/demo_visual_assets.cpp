/*
 * Keeps two levels of cache in one function-local static: single textures by relative path, and
 * per-application sets by "id:variant". A set is assembled from textures that come through the
 * path cache, so a picture requested alone and as part of a set is loaded once. Both levels check
 * that what they hold is still alive before returning it and load again otherwise. The size
 * estimates work from dimensions and format and never load anything.
 */
#include "view/demo/demo_visual_assets.h"

#include <algorithm>
#include <map>
#include <utility>

#include "platform/engine/base/errors.h"
#include "platform/engine/core/ref.h"
#include "platform/engine/services/resources.h"
#include "view/demo/demo_content_catalog.h"
#include "view/demo/demo_errors.h"

namespace oxu {
namespace {

// The transparent comparator std::less<> lets the maps be searched with a string_view without
// first building a std::string.
struct Caches {
  std::map<std::string, OxuDemoVisualAssets::TexturePtr, std::less<>> textures;
  std::map<std::string, OxuDemoVisualAssets::ApplicationImages, std::less<>> applications;
  int loadCount = 0;
};

Caches& Instance() {
  static Caches caches;
  return caches;
}

// Runs before a path is built, so an unknown id is reported as a bad argument and not as a missing
// texture.
void RequireKnown(std::string_view appId) {
  const auto& ids = OxuDemoContentCatalog::AppIds();
  if (std::find(ids.begin(), ids.end(), appId) == ids.end()) {
    throw engine::ArgumentException(demo_errors::WithParameter("Unknown local demo application", "appId"));
  }
}

// Tests for != 0 because the remainder of a negative odd number is -1: variant -3 counts as odd
// too.
int EffectiveVariant(std::string_view appId, int variant) { return appId == "safari" && variant % 2 != 0 ? 1 : 0; }

// Sides are rounded up to whole blocks: 5 x 5 texels take 2 x 2 blocks, 64 bytes, and 1 x 1 still
// takes 16.
std::int64_t BlockBytes(int width, int height) {
  return static_cast<std::int64_t>((width + 3) / 4) * static_cast<std::int64_t>((height + 3) / 4) * 16;
}

// A set whose textures were destroyed is made again, so it never hands out a dead texture.
bool Live(const OxuDemoVisualAssets::ApplicationImages& images) {
  // An empty slot is accepted, since some applications have no sidebar or composer. A filled slot
  // fails when the pointer is set but the engine object behind it is gone, which the Ref
  // conversion detects.
  for (const auto* texture : {&images.Body, &images.Toolbar, &images.Sidebar, &images.Composer, &images.Thumbnail}) {
    if (*texture && !engine::Ref<engine::Texture2D>(*texture)) return false;
  }
  return true;
}

}  // namespace

OxuDemoVisualAssets::TexturePtr OxuDemoVisualAssets::TryLoad(std::string_view relativePath) {
  auto& caches = Instance();
  auto found = caches.textures.find(relativePath);
  if (found != caches.textures.end() && engine::Ref<engine::Texture2D>(found->second)) return found->second;
  // Counts attempts, failed ones included. A failure is not cached, so asking again for a missing
  // path tries and counts again.
  ++caches.loadCount;
  auto texture = engine::Resources::Load<engine::Texture2D>(std::string(ResourceRoot) + "/" + std::string(relativePath));
  if (!texture) return nullptr;
  if (found == caches.textures.end()) found = caches.textures.emplace(std::string(relativePath), nullptr).first;
  found->second = texture;
  return texture;
}

OxuDemoVisualAssets::TexturePtr OxuDemoVisualAssets::Load(std::string_view relativePath) {
  auto texture = TryLoad(relativePath);
  if (!texture) {
    throw engine::InvalidOperationException("Missing local demo texture: " + std::string(ResourceRoot) + "/" + std::string(relativePath));
  }
  return texture;
}

const OxuDemoVisualAssets::ApplicationImages& OxuDemoVisualAssets::Get(std::string_view appId, int variant) {
  RequireKnown(appId);
  const int effective = EffectiveVariant(appId, variant);
  std::string key = std::string(appId) + ":" + std::to_string(effective);
  auto& caches = Instance();
  if (const auto found = caches.applications.find(key); found != caches.applications.end()) {
    if (Live(found->second)) return found->second;
    // The dead set has to go first, because emplace below would keep an existing entry under the
    // same key.
    caches.applications.erase(found);
  }
  const std::string id(appId);
  const std::string suffix = effective == 1 ? "-index" : "";
  ApplicationImages images;
  images.AppId = id;
  images.Variant = effective;
  images.Body = Load(id + "/body" + suffix);
  images.Toolbar = Load(id + "/toolbar" + suffix);
  images.Thumbnail = Load(id + "/thumbnail" + suffix);
  // Sidebar and composer have no "-index" form; where they are not loaded the pointer stays null.
  if (id != "safari") images.Sidebar = Load(id + "/sidebar");
  if (id == "codex" || id == "wechat") images.Composer = Load(id + "/composer");
  // Stored only once every load succeeded, so a throw leaves no partial set. The returned
  // reference survives later insertions into the map, but not UnloadAll or the replacement of this
  // set.
  return caches.applications.emplace(std::move(key), std::move(images)).first->second;
}

OxuDemoVisualAssets::TexturePtr OxuDemoVisualAssets::GetThumbnail(std::string_view appId, int variant) {
  RequireKnown(appId);
  return Load(std::string(appId) + "/thumbnail" + (EffectiveVariant(appId, variant) == 1 ? "-index" : ""));
}

int OxuDemoVisualAssets::LoadCount() { return Instance().loadCount; }

int OxuDemoVisualAssets::LoadedTextureCount() { return static_cast<int>(Instance().textures.size()); }

std::int64_t OxuDemoVisualAssets::EstimatedResidentBytes() {
  std::int64_t total = 0;
  for (const auto& [path, texture] : Instance().textures) total += EstimateResidentBytes(texture.get());
  return total;
}

std::int64_t OxuDemoVisualAssets::EstimateResidentBytes(const engine::Texture2D* texture) {
  if (texture == nullptr) return 0;
  const bool astc = texture->format() == engine::TextureFormat::ASTC_4x4;
  int w = texture->width();
  int h = texture->height();
  std::int64_t total = 0;
  for (int level = 0; level < texture->mipmapCount(); ++level) {
    // An 8 x 8 texture with 4 levels gives 64 + 16 + 16 + 16 = 112 bytes in ASTC, and (64 + 16 + 4
    // + 1) * 4 = 340 otherwise.
    total += astc ? BlockBytes(w, h) : static_cast<std::int64_t>(w) * h * 4;
    w = std::max(1, w / 2);
    h = std::max(1, h / 2);
  }
  return total;
}

std::int64_t OxuDemoVisualAssets::EstimateAstc4MipBytes(int width, int height, bool mipmaps) {
  if (width <= 0 || height <= 0) demo_errors::OutOfRange("width");
  std::int64_t total = BlockBytes(width, height);
  // Goes on until both sides are 1, the shorter one waiting at 1: 8 x 2, 4 x 1, 2 x 1, 1 x 1.
  while (mipmaps && (width > 1 || height > 1)) {
    width = std::max(1, width / 2);
    height = std::max(1, height / 2);
    total += BlockBytes(width, height);
  }
  return total;
}

// Releases only the cache's own shares: a TexturePtr held elsewhere stays valid, while references
// returned by Get do not.
void OxuDemoVisualAssets::UnloadAll() {
  auto& caches = Instance();
  caches.applications.clear();
  caches.textures.clear();
}

}  // namespace oxu
