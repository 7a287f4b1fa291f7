#pragma once
// OxuExpressionLibrary: the facial expression clips prepared from the model's base face: 28
// source expressions, the three partition shapes (mouth, eyes, rest) that carry each source on
// the face mesh, the neutral face and one key-framed clip per body motion.
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace oxu::pet {

struct OxuExpressionShape {
  std::string sourceName;
  std::string mouth;
  std::string eyes;
  std::string other;
  int sourceIndex = 0;
};

class OxuExpressionClip {
 public:
  std::string id;
  std::string bodyMotionId;
  std::string label;
  std::string sourceHash;
  std::string status;
  float duration = 0.0F;
  bool loop = false;
  bool suppressExternalBlink = true;
  std::vector<float> times;
  std::vector<float> weights;  // key-major: weights[k * S + s]

  // One weight per source into `destination` (only as many as it holds). Throws
  // InvalidOperationException("EXPRESSION_TIMELINE_EMPTY") without keys or with an empty destination.
  void Sample(double seconds, std::span<float> destination) const;
};

struct OxuEyelidCorrective {
  std::string id;
  std::string shapeName;
  std::string side;
  std::string surpriseSource;
  std::string winkSource;
  int shapeIndex = 0;
  int owner = 0;
  int submesh = 0;
  std::optional<std::vector<std::string>> bodyMotionIds = std::vector<std::string>{};
};

class OxuExpressionLibrary {
 public:
  int schema = 1;
  int compatibilitySchema = 0;
  std::string compatibilityPolicy;
  std::optional<std::vector<std::optional<OxuEyelidCorrective>>> correctives =
      std::vector<std::optional<OxuEyelidCorrective>>{};
  std::string sourceManifestSHA256;
  std::vector<std::string> sourceNames;
  std::vector<std::optional<OxuExpressionShape>> shapes;
  std::vector<std::optional<OxuExpressionClip>> clips;
  std::vector<float> neutralWeights;

  // The first clip accompanying that body motion, or null.
  [[nodiscard]] const OxuExpressionClip* Find(std::string_view motion) const;
  // Returns, or throws InvalidOperationException whose message is the first failing rule's code.
  void Validate() const;
  // Position of a source in sourceNames, -1 when absent.
  [[nodiscard]] int SourceIndex(std::string_view name) const;
};

}  // namespace oxu::pet
