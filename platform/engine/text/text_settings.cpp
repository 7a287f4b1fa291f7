#include "platform/engine/text/text_settings.h"

#include <cmath>

#include "platform/engine/base/errors.h"

namespace oxu::engine {

namespace {

void RequireFiniteAtLeastZero(float value, const char* name) {
  if (!std::isfinite(value) || value < 0.0F) {
    throw ArgumentOutOfRangeException(std::string(name) + " must be finite and not negative");
  }
}

int AnchorIndex(TextAnchor anchor) { return static_cast<int>(anchor); }

}  // namespace

void TextSettings::Validate() const {
  if (!font) throw ArgumentNullException("font");
  if (richText) throw NotSupportedException("Rich text is not supported; markup shows literally");
  if (!std::isfinite(fontSize) || fontSize <= 0.0F || fontSize > GlyphSource::kMaxSize) {
    throw ArgumentOutOfRangeException("fontSize must be finite, above 0 and at most 16384");
  }
  RequireFiniteAtLeastZero(generationExtents.x, "generationExtents");
  RequireFiniteAtLeastZero(generationExtents.y, "generationExtents");
  RequireFiniteAtLeastZero(lineSpacing, "lineSpacing");
  if (!std::isfinite(pivot.x) || !std::isfinite(pivot.y)) throw ArgumentOutOfRangeException("pivot must be finite");
  if (AnchorIndex(textAnchor) < 0 || AnchorIndex(textAnchor) > AnchorIndex(TextAnchor::LowerRight)) {
    throw ArgumentOutOfRangeException("textAnchor");
  }
}

bool IsUpper(TextAnchor anchor) { return AnchorIndex(anchor) / 3 == 0; }
bool IsLower(TextAnchor anchor) { return AnchorIndex(anchor) / 3 == 2; }
bool IsLeft(TextAnchor anchor) { return AnchorIndex(anchor) % 3 == 0; }
bool IsRight(TextAnchor anchor) { return AnchorIndex(anchor) % 3 == 2; }

}  // namespace oxu::engine
