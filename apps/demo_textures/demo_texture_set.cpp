#include "apps/demo_textures/demo_texture_set.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "apps/demo_textures/demo_texture_painter.h"
#include "platform/engine/ui/texture2d.h"
#include "view/demo/demo_content_catalog.h"

namespace oxu::demo_textures {
namespace {

using engine::Color;
using Catalog = OxuDemoContentCatalog;
using Kind = Catalog::Kind;

constexpr int kBodyWidth = 512;
constexpr int kBodyMaxHeight = 4096;
constexpr int kBarWidth = 1024;
constexpr int kBarHeight = 64;
constexpr int kSidebarWidth = 256;
constexpr int kSidebarHeight = 1024;
constexpr int kThumbWidth = 256;
constexpr int kThumbHeight = 192;
constexpr int kAlbumSide = 256;
constexpr float kMargin = 24.0F;

struct Palette {
  Color backplate;
  Color chrome;
  Color primary;
  Color secondary;
  Color hairline;
  Color card;
};

Palette PaletteOf(const Catalog::Document& document) {
  if (document.Light) {
    return {Color(0.95F, 0.96F, 0.97F, 1.0F), Color(0.89F, 0.91F, 0.93F, 1.0F), Color(0.13F, 0.16F, 0.2F, 1.0F),
            Color(0.39F, 0.43F, 0.48F, 1.0F), Color(0.8F, 0.83F, 0.86F, 1.0F),    Color(1.0F, 1.0F, 1.0F, 1.0F)};
  }
  return {Color(0.065F, 0.08F, 0.11F, 1.0F), Color(0.1F, 0.12F, 0.16F, 1.0F), Color(0.93F, 0.95F, 0.98F, 1.0F),
          Color(0.66F, 0.72F, 0.8F, 1.0F),   Color(0.18F, 0.21F, 0.26F, 1.0F), Color(0.11F, 0.13F, 0.18F, 1.0F)};
}

Color WithAlpha(const Color& c, float a) { return {c.r, c.g, c.b, a}; }

// The text after an entry's five-character mark ("[ ]  ", "PDF  ").
std::string_view AfterMark(std::string_view text) { return text.size() > 5 ? text.substr(5) : std::string_view{}; }

std::string_view FirstLine(std::string_view text) { return text.substr(0, text.find('\n')); }
std::string_view RestLines(std::string_view text) {
  const auto at = text.find('\n');
  return at == std::string_view::npos ? std::string_view{} : text.substr(at + 1);
}

float DrawEntry(DemoTexturePainter& p, const engine::Font& font, const Catalog::Document& doc, const Palette& c,
                const Catalog::Entry& entry, float top) {
  const float w = static_cast<float>(p.width());
  const float inner = w - 2.0F * kMargin;
  switch (entry.Style) {
    case Kind::Heading: {
      const float h = p.Text(font, entry.Text, kMargin + 14.0F, top, 26.0F, inner - 14.0F, c.primary);
      p.FillRoundRect(kMargin, top + 6.0F, 5.0F, 26.0F, 2.5F, doc.Accent);
      return h + 6.0F;
    }
    case Kind::Paragraph:
      return p.Text(font, entry.Text, kMargin, top, 19.0F, inner, c.secondary, true, 1.6F);
    case Kind::Code: {
      const float h = p.Text(font, entry.Text, 0, 0, 16.0F, inner - 28.0F, c.primary, false);
      p.FillRoundRect(kMargin, top, inner, h + 28.0F, 10.0F, Color(0.11F, 0.14F, 0.19F, 1.0F));
      p.FillRoundRect(kMargin, top, 5.0F, h + 28.0F, 2.5F, doc.Accent);
      p.Text(font, entry.Text, kMargin + 16.0F, top + 14.0F, 16.0F, inner - 28.0F, Color(0.72F, 0.9F, 0.84F, 1.0F));
      return h + 28.0F;
    }
    case Kind::Incoming:
    case Kind::Outgoing: {
      const bool outgoing = entry.Style == Kind::Outgoing;
      const float bubble = inner * 0.72F;
      const std::string_view sender = FirstLine(entry.Text);
      const std::string_view message = RestLines(entry.Text);
      const float textHeight = p.Text(font, message, 0, 0, 18.0F, bubble - 28.0F, c.primary, false);
      const float h = textHeight + 24.0F;
      const float avatar = 36.0F;
      const float x = outgoing ? w - kMargin - avatar - 10.0F - bubble : kMargin + avatar + 10.0F;
      const Color fill = doc.Light ? (outgoing ? Color(0.68F, 0.87F, 0.65F, 1.0F) : Color(0.88F, 0.91F, 0.94F, 1.0F))
                                   : (outgoing ? WithAlpha(doc.Accent, 0.28F) : Color(0.12F, 0.15F, 0.2F, 1.0F));
      const Color ink = doc.Light ? Color(0.12F, 0.17F, 0.14F, 1.0F) : c.primary;
      p.FillDisc(outgoing ? w - kMargin - avatar / 2.0F : kMargin + avatar / 2.0F, top + 18.0F + avatar / 2.0F, avatar / 2.0F,
                 outgoing ? doc.Accent : Color(0.55F, 0.62F, 0.72F, 1.0F));
      const float labelHeight = p.Text(font, sender, x + 4.0F, top, 13.0F, bubble, c.secondary);
      p.FillRoundRect(x, top + labelHeight, bubble, h, 14.0F, fill);
      p.Text(font, message, x + 14.0F, top + labelHeight + 12.0F, 18.0F, bubble - 28.0F, ink);
      return labelHeight + h + 4.0F;
    }
    case Kind::Checklist: {
      float y = top;
      std::string_view rest = entry.Text;
      while (!rest.empty()) {
        const std::string_view line = FirstLine(rest);
        p.StrokeRoundRect(kMargin + 2.0F, y + 6.0F, 18.0F, 18.0F, 4.0F, 2.0F, doc.Accent);
        y += p.Text(font, AfterMark(line), kMargin + 32.0F, y, 19.0F, inner - 32.0F, c.primary) + 4.0F;
        rest = RestLines(rest);
      }
      return y - top;
    }
    case Kind::Task: {
      const std::string_view name = AfterMark(FirstLine(entry.Text));
      const std::string_view when = RestLines(entry.Text);
      const float h = 62.0F;
      p.FillRoundRect(kMargin, top, inner, h, 12.0F, c.card);
      p.StrokeRoundRect(kMargin + 14.0F, top + 19.0F, 24.0F, 24.0F, 12.0F, 2.5F, doc.Accent);
      p.Text(font, name, kMargin + 52.0F, top + 7.0F, 20.0F, inner - 64.0F, c.primary);
      p.Text(font, when, kMargin + 52.0F, top + 35.0F, 14.0F, inner - 64.0F, c.secondary);
      return h;
    }
    case Kind::File: {
      const std::string_view head = FirstLine(entry.Text);
      const std::string_view kind = FirstLine(head.substr(0, std::min<std::size_t>(3, head.size())));
      const float h = 58.0F;
      p.FillRoundRect(kMargin, top + 6.0F, 40.0F, 46.0F, 7.0F, doc.Accent);
      p.Text(font, kind, kMargin + 6.0F, top + 20.0F, 13.0F, 36.0F, Color(1.0F, 1.0F, 1.0F, 1.0F));
      p.Text(font, AfterMark(head), kMargin + 54.0F, top + 4.0F, 19.0F, inner - 54.0F, c.primary);
      p.Text(font, RestLines(entry.Text), kMargin + 54.0F, top + 32.0F, 14.0F, inner - 54.0F, c.secondary);
      p.FillRect(kMargin + 54.0F, top + h + 3.0F, inner - 54.0F, 1.0F, c.hairline);
      return h + 4.0F;
    }
    case Kind::Event: {
      const float textHeight = p.Text(font, entry.Text, 0, 0, 17.0F, inner - 36.0F, c.primary, false);
      const float h = textHeight + 20.0F;
      p.FillRoundRect(kMargin, top, inner, h, 10.0F, WithAlpha(doc.Accent, 0.16F));
      p.FillRoundRect(kMargin, top, 6.0F, h, 3.0F, doc.Accent);
      p.Text(font, entry.Text, kMargin + 20.0F, top + 10.0F, 17.0F, inner - 36.0F, c.primary);
      return h;
    }
  }
  return 0.0F;
}

engine::PngImage Body(const engine::Font& font, const Catalog::Document& doc) {
  const Palette c = PaletteOf(doc);
  DemoTexturePainter p(kBodyWidth, kBodyMaxHeight, c.backplate);
  float top = 22.0F;
  // The title line first, as the page shows it.
  top += p.Text(font, doc.Preview, kMargin, top, 15.0F, static_cast<float>(kBodyWidth) - 2.0F * kMargin, c.secondary) + 10.0F;
  for (const auto& entry : doc.Entries()) {
    if (top > static_cast<float>(kBodyMaxHeight) - 160.0F) break;
    top += DrawEntry(p, font, doc, c, entry, top) + (entry.Style == Kind::Heading ? 8.0F : 16.0F);
  }
  p.Crop((static_cast<int>(std::ceil(top + 24.0F)) + 3) / 4 * 4);
  return p.image();
}

engine::PngImage Toolbar(const engine::Font& font, const Catalog::Document& doc) {
  const Palette c = PaletteOf(doc);
  DemoTexturePainter p(kBarWidth, kBarHeight, c.chrome);
  const Color dots[] = {Color(0.96F, 0.37F, 0.34F, 1.0F), Color(0.99F, 0.74F, 0.25F, 1.0F), Color(0.2F, 0.78F, 0.35F, 1.0F)};
  for (int i = 0; i < 3; ++i) p.FillDisc(30.0F + static_cast<float>(i) * 24.0F, 32.0F, 7.0F, dots[i]);
  if (doc.AppId == "safari") {
    p.FillRoundRect(200.0F, 12.0F, 624.0F, 40.0F, 20.0F, c.card);
    p.Text(font, doc.Toolbar, 224.0F, 16.0F, 22.0F, 580.0F, c.primary);
  } else {
    p.FillRoundRect(110.0F, 14.0F, 36.0F, 36.0F, 9.0F, doc.Accent);
    p.Text(font, doc.Name, 160.0F, 14.0F, 24.0F, 200.0F, c.primary);
    p.Text(font, doc.Toolbar, 380.0F, 17.0F, 21.0F, 620.0F, c.secondary);
  }
  p.FillRect(0.0F, static_cast<float>(kBarHeight) - 2.0F, static_cast<float>(kBarWidth), 2.0F, c.hairline);
  return p.image();
}

engine::PngImage Sidebar(const engine::Font& font, const Catalog::Document& doc) {
  const Palette c = PaletteOf(doc);
  DemoTexturePainter p(kSidebarWidth, kSidebarHeight, c.chrome);
  std::string_view rest = doc.Sidebar;
  float top = 24.0F;
  int line = 0;
  while (!rest.empty() || line == 0) {
    const std::string_view text = FirstLine(rest);
    if (line == 0) {
      top += p.Text(font, text, 22.0F, top, 22.0F, 210.0F, c.secondary);
    } else if (!text.empty()) {
      if (line == 2) p.FillRoundRect(12.0F, top - 6.0F, 232.0F, 50.0F, 10.0F, WithAlpha(doc.Accent, 0.22F));
      if (doc.AppId == "wechat") {
        p.FillDisc(34.0F, top + 19.0F, 15.0F, line == 2 ? doc.Accent : Color(0.55F, 0.62F, 0.72F, 1.0F));
        p.Text(font, text, 60.0F, top + 4.0F, 20.0F, 180.0F, c.primary);
      } else {
        p.FillDisc(30.0F, top + 19.0F, 6.0F, doc.Accent);
        p.Text(font, text, 48.0F, top + 4.0F, 20.0F, 190.0F, c.primary);
      }
      top += 56.0F;
    } else {
      top += 12.0F;
    }
    ++line;
    if (rest.find('\n') == std::string_view::npos) break;
    rest = RestLines(rest);
  }
  p.FillRect(static_cast<float>(kSidebarWidth) - 2.0F, 0.0F, 2.0F, static_cast<float>(kSidebarHeight), c.hairline);
  return p.image();
}

engine::PngImage Composer(const engine::Font& font, const Catalog::Document& doc) {
  const Palette c = PaletteOf(doc);
  DemoTexturePainter p(kBarWidth, kBarHeight, c.chrome);
  p.FillRect(0.0F, 0.0F, static_cast<float>(kBarWidth), 2.0F, c.hairline);
  p.FillRoundRect(20.0F, 12.0F, 900.0F, 42.0F, 21.0F, c.card);
  p.Text(font, doc.Composer, 44.0F, 18.0F, 21.0F, 840.0F, c.secondary);
  p.FillDisc(968.0F, 33.0F, 21.0F, doc.Accent);
  p.FillRoundRect(958.0F, 31.0F, 20.0F, 4.0F, 2.0F, Color(1.0F, 1.0F, 1.0F, 1.0F));
  return p.image();
}

engine::PngImage Thumbnail(const engine::Font& font, const Catalog::Document& doc, const engine::PngImage& body) {
  const Palette c = PaletteOf(doc);
  DemoTexturePainter bodyPainter(body.width, body.height, c.backplate);
  bodyPainter.Blit(body, 0, 0);
  DemoTexturePainter p(kThumbWidth, kThumbHeight, c.backplate);
  constexpr int kStrip = 26;
  const int sourceHeight = std::min(body.height, kBodyWidth * (kThumbHeight - kStrip) / kThumbWidth);
  p.Blit(bodyPainter.Scaled(0, 0, kBodyWidth, sourceHeight, kThumbWidth, sourceHeight * kThumbWidth / kBodyWidth), 0, kStrip);
  p.FillRect(0.0F, 0.0F, static_cast<float>(kThumbWidth), static_cast<float>(kStrip), c.chrome);
  p.FillDisc(14.0F, 13.0F, 6.0F, doc.Accent);
  p.Text(font, doc.Name, 26.0F, 3.0F, 13.0F, 220.0F, c.primary);
  return p.image();
}

engine::PngImage Album(const engine::Font& font) {
  DemoTexturePainter p(kAlbumSide, kAlbumSide, Color(0.0F, 0.0F, 0.0F, 1.0F));
  p.FillGradient(Color(0.2F, 0.72F, 0.66F, 1.0F), Color(0.2F, 0.24F, 0.55F, 1.0F));
  for (int ring = 0; ring < 5; ++ring) {
    p.StrokeRoundRect(40.0F + static_cast<float>(ring) * 14.0F, 40.0F + static_cast<float>(ring) * 14.0F,
                      176.0F - static_cast<float>(ring) * 28.0F, 176.0F - static_cast<float>(ring) * 28.0F, 200.0F, 2.0F,
                      Color(1.0F, 1.0F, 1.0F, 0.25F));
  }
  p.FillDisc(128.0F, 128.0F, 22.0F, Color(1.0F, 0.79F, 0.31F, 1.0F));
  p.Text(font, "云间漫步", 18.0F, 210.0F, 26.0F, 220.0F, Color(1.0F, 1.0F, 1.0F, 0.92F));
  return p.image();
}

GeneratedTexture Texture(std::string relative, engine::TextureFormat format, int mips, engine::PngImage image) {
  const int levels = mips == 0 ? engine::Texture2D::FullMipChainLength(image.width, image.height) : mips;
  return GeneratedTexture{"OxuDemo080/" + relative, engine::TextureTableEntry{format, levels}, std::move(image)};
}

}  // namespace

std::vector<GeneratedTexture> GenerateDemoTextures(const engine::Font& font) {
  std::vector<GeneratedTexture> textures;
  for (const std::string& appId : Catalog::AppIds()) {
    const int variants = appId == "safari" ? 2 : 1;
    for (int variant = 0; variant < variants; ++variant) {
      const auto& doc = Catalog::Get(appId, variant);
      const std::string suffix = variant == 1 ? "-index" : "";
      engine::PngImage body = Body(font, doc);
      textures.push_back(Texture(appId + "/thumbnail" + suffix, engine::TextureFormat::ASTC_4x4, 1, Thumbnail(font, doc, body)));
      textures.push_back(Texture(appId + "/body" + suffix, engine::TextureFormat::ASTC_4x4, 0, std::move(body)));
      textures.push_back(Texture(appId + "/toolbar" + suffix, engine::TextureFormat::RGBA32, 1, Toolbar(font, doc)));
    }
    const auto& doc = Catalog::Get(appId, 0);
    if (appId != "safari") textures.push_back(Texture(appId + "/sidebar", engine::TextureFormat::RGBA32, 1, Sidebar(font, doc)));
    if (appId == "codex" || appId == "wechat") {
      textures.push_back(Texture(appId + "/composer", engine::TextureFormat::RGBA32, 1, Composer(font, doc)));
    }
  }
  textures.push_back(Texture("album", engine::TextureFormat::RGBA32, 1, Album(font)));
  return textures;
}

}  // namespace oxu::demo_textures
