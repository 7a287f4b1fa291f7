#pragma once
// OxuDemoVisualAssets: the demo pictures under the resource folder "OxuDemo080/", loaded through
// the engine's resources on first request and cached by relative path, grouped per application and
// variant, with an estimate of the memory they keep resident. Main thread only; the caches are
// process-wide.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/engine/ui/texture2d.h"

namespace oxu {

class OxuDemoVisualAssets {
 public:
  static constexpr std::string_view ResourceRoot = "OxuDemo080";
  static constexpr bool StaticGraphicsOnly = true;

  using TexturePtr = std::shared_ptr<engine::Texture2D>;

  class ApplicationImages {
   public:
    std::string AppId;
    int Variant = 0;  // 0, or 1 for Safari's chapter index
    TexturePtr Body;
    TexturePtr Toolbar;
    TexturePtr Sidebar;   // none for Safari
    TexturePtr Composer;  // Codex and WeChat only
    TexturePtr Thumbnail;
  };

  // "OxuDemo080/" + relativePath, loaded once (again only when the cached one was destroyed).
  // Throws InvalidOperationException "Missing local demo texture: OxuDemo080/" + relativePath.
  [[nodiscard]] static TexturePtr Load(std::string_view relativePath);
  // The same, null for a missing texture (for pictures that fall back to a plain tint).
  [[nodiscard]] static TexturePtr TryLoad(std::string_view relativePath);
  // The set of an application; the variant counts only for "safari" (1 when odd). Throws
  // ArgumentException "Unknown local demo application" naming "appId" for an id outside AppIds.
  [[nodiscard]] static const ApplicationImages& Get(std::string_view appId, int variant);
  [[nodiscard]] static TexturePtr GetThumbnail(std::string_view appId, int variant);
  [[nodiscard]] static TexturePtr Thumbnail(std::string_view appId, int variant) { return GetThumbnail(appId, variant); }
  // The notification panel's album art.
  [[nodiscard]] static TexturePtr Album() { return Load("album"); }

  // Resource loads performed.
  [[nodiscard]] static int LoadCount();
  [[nodiscard]] static int LoadedTextureCount();
  // The estimate below summed over the cached textures.
  [[nodiscard]] static std::int64_t EstimatedResidentBytes();
  // 0 for none; else over the texture's own mip levels: ASTC 4 x 4 blocks of 16 bytes, or 4 bytes
  // a texel for every other format.
  [[nodiscard]] static std::int64_t EstimateResidentBytes(const engine::Texture2D* texture);
  // One ASTC 4 x 4 level, or the full chain down to 1 x 1. Throws ArgumentOutOfRangeException
  // naming "width" unless both sides are positive.
  [[nodiscard]] static std::int64_t EstimateAstc4MipBytes(int width, int height, bool mipmaps);

  // Drops every cached texture and set (the counters stay): the next request loads again.
  static void UnloadAll();
};

}  // namespace oxu
