/*
 * Validates a library of facial expression clips and samples a clip's weights at a given time.
 * Validate throws at the first failing rule, moving from list sizes through the shape mapping to
 * each clip. Sample finds the two keys around the time and blends their rows of weights; apart
 * from emptiness it rechecks nothing, so it depends on the key order that Validate enforces.
 */
#include "pet/asset/expression_library.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "pet/asset/eyelid_compatibility.h"
#include "platform/engine/base/errors.h"

namespace oxu::pet {
namespace {

constexpr float kTimeTolerance = 1e-5F;

[[noreturn]] void Throw(const char* code) { throw engine::InvalidOperationException(code); }

void ValidateClip(const std::optional<OxuExpressionClip>& clip, std::size_t sources, std::set<std::string>& motions) {
  // The set is shared by the whole library, so a second clip for the same body motion fails.
  // Weights need one full row per key: 3 keys and 28 sources make 84. The first key must sit at 0
  // and the last at the duration, within the tolerance.
  if (!clip || clip->id.empty() || clip->bodyMotionId.empty() || !motions.insert(clip->bodyMotionId).second ||
      !std::isfinite(clip->duration) || !(clip->duration > 0.0F) || clip->times.size() < 2 ||
      clip->weights.size() != clip->times.size() * sources || std::fabs(clip->times.front()) > kTimeTolerance ||
      std::fabs(clip->times.back() - clip->duration) > kTimeTolerance) {
    Throw("EXPRESSION_CLIP_LAYOUT");
  }
  for (std::size_t k = 0; k < clip->times.size(); ++k) {
    if (!std::isfinite(clip->times[k]) || (k > 0 && !(clip->times[k] > clip->times[k - 1]))) Throw("EXPRESSION_TIME_ORDER");
  }
  for (const float w : clip->weights) {
    if (!std::isfinite(w) || w < 0.0F || w > 1.0F) Throw("EXPRESSION_WEIGHT_RANGE");
  }
}

}  // namespace

const OxuExpressionClip* OxuExpressionLibrary::Find(std::string_view motion) const {
  for (const auto& clip : clips) {
    if (clip && clip->bodyMotionId == motion) return &*clip;
  }
  return nullptr;
}

int OxuExpressionLibrary::SourceIndex(std::string_view name) const {
  const auto found = std::find(sourceNames.begin(), sourceNames.end(), name);
  return found == sourceNames.end() ? -1 : static_cast<int>(found - sourceNames.begin());
}

void OxuExpressionLibrary::Validate() const {
  if (schema != 1 || sourceNames.empty() || shapes.size() != sourceNames.size() || neutralWeights.size() != sourceNames.size()) {
    Throw("EXPRESSION_LIBRARY_LAYOUT");
  }
  OxuEyelidCompatibility::Validate(*this);
  for (const float w : neutralWeights) {
    if (!std::isfinite(w) || w < 0.0F || w > 1.0F) Throw("EXPRESSION_NEUTRAL_WEIGHT_RANGE");
  }
  std::set<int> indices;
  // One set for all three partitions, so a shape name may occur only once in the library.
  std::set<std::string> partitions;
  for (const auto& shape : shapes) {
    if (!shape || shape->sourceIndex < 0 || !indices.insert(shape->sourceIndex).second || shape->sourceName.empty() ||
        shape->mouth.empty() || shape->eyes.empty() || shape->other.empty()) {
      Throw("EXPRESSION_MAPPING_UNIQUENESS");
    }
    for (const auto* name : {&shape->mouth, &shape->eyes, &shape->other}) {
      if (!partitions.insert(*name).second) Throw("EXPRESSION_MAPPING_UNIQUENESS");
    }
  }
  // Indexing both lists together relies on the size comparison at the top.
  for (std::size_t i = 0; i < shapes.size(); ++i) {
    if (!shapes[i] || shapes[i]->sourceName != sourceNames[i]) Throw("EXPRESSION_MAPPING_ORDER");
  }
  std::set<std::string> motions;
  for (const auto& clip : clips) ValidateClip(clip, sourceNames.size(), motions);
}

void OxuExpressionClip::Sample(double seconds, std::span<float> destination) const {
  if (times.empty() || destination.empty()) Throw("EXPRESSION_TIMELINE_EMPTY");
  const double d = duration;
  double t = 0.0;
  if (loop && d > 0.0) {
    // The second fmod brings negative times into range: with d = 2, -0.5 becomes 1.5. A time equal
    // to the duration wraps to 0.
    t = std::fmod(std::fmod(seconds, d) + d, d);
  } else {
    t = std::clamp(seconds, 0.0, std::max(d, 0.0));
  }
  // Narrows to neighbouring keys. With times 0, 1, 2, 4 and t = 2.5, lo goes to 1, then 2, while
  // hi stays 3, giving u = 0.25. A single key leaves lo and hi both 0 and u at 0.
  std::size_t lo = 0;
  std::size_t hi = times.size() - 1;
  while (lo + 1 < hi) {
    const std::size_t mid = (lo + hi) / 2;
    if (t >= times[mid]) {
      lo = mid;
    } else {
      hi = mid;
    }
  }
  double u = 0.0;
  if (times[hi] > times[lo]) u = std::clamp((t - times[lo]) / (static_cast<double>(times[hi]) - times[lo]), 0.0, 1.0);
  const std::size_t sources = times.empty() ? 0 : weights.size() / times.size();
  // Entries of the destination beyond the source count are left untouched.
  for (std::size_t s = 0; s < destination.size() && s < sources; ++s) {
    const float a = weights[lo * sources + s];
    const float b = weights[hi * sources + s];
    destination[s] = static_cast<float>(a + u * (b - a));
  }
}

}  // namespace oxu::pet
