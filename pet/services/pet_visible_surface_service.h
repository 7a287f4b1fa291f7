#pragma once
// The pet's visible-surface copy as the hand display limiter queries it: one pose sample per frame,
// then nearest visible points on the skinned surface.
#include <cstdint>
#include <string>

#include "platform/engine/core/mono_behaviour.h"
#include "platform/engine/math/bounds.h"
#include "platform/engine/math/vector3.h"
#include "platform/json/field.h"

namespace oxu {

struct OxuPetVisibleSurfaceDiagnostics {
  std::string implementation;
  std::string unavailableReason;
  std::string identity;
  std::int32_t renderers = 0;
  std::int32_t vertices = 0;
  std::int32_t triangles = 0;
  std::int32_t blocks = 0;
  std::int32_t morphContributions = 0;
  std::int32_t alphaTextures = 0;
  std::int32_t unknownAlphaSubmeshes = 0;
  std::int32_t poseSnapshots = 0;
  std::int32_t lastPoseFrame = 0;
  std::int32_t verticesEvaluated = 0;
  std::int32_t trianglesVisited = 0;
  std::int32_t alphaRejected = 0;
  std::int32_t queries = 0;
  std::int32_t runtimeBakeCalls = 0;
  std::int32_t perQueryArrayAllocations = 0;
  bool available = false;
  bool rawInputModified = false;
  bool businessConsumed = false;
  bool trueHandVerified = false;

  [[nodiscard]] OxuPetVisibleSurfaceDiagnostics Snapshot() const { return *this; }

  OXU_JSON_RECORD(OxuPetVisibleSurfaceDiagnostics, implementation, unavailableReason, identity, renderers, vertices,
                  triangles, blocks, morphContributions, alphaTextures, unknownAlphaSubmeshes, poseSnapshots,
                  lastPoseFrame, verticesEvaluated, trianglesVisited, alphaRejected, queries, runtimeBakeCalls,
                  perQueryArrayAllocations, available, rawInputModified, businessConsumed, trueHandVerified)
};

struct OxuPetSurfaceHit {
  engine::Vector3 Point;
  // Unit face normal pointing out of the pet.
  engine::Vector3 Normal;
  float Distance = 0;
};

class OxuPetVisibleSurfaceService : public engine::MonoBehaviour {
 public:
  // "pet-visible:" and the surface object's identifier, set at binding.
  [[nodiscard]] virtual std::string Identity() const = 0;
  // The pose was sampled this engine frame and answered visible; queries are valid only then.
  [[nodiscard]] virtual bool Available() const = 0;
  // Re-samples the skinned pose for this frame's queries; false (with the diagnostics' reason)
  // when the surface cannot be used this frame.
  virtual bool SamplePose() = 0;
  // A box holding the whole visible surface as the scene stands now, found without sampling the
  // pose, so a caller can tell that nothing comes near it; false when the surface offers none now
  // (the caller then samples to learn why).
  [[nodiscard]] virtual bool TryGetWorldBounds(engine::Bounds& bounds) const {
    (void)bounds;
    return false;
  }
  // The nearest visible surface point within maxDistance (0: unbounded); false, with the hit
  // cleared, when unavailable or given a non-finite point or distance.
  virtual bool ClosestSurfacePoint(const engine::Vector3& point, OxuPetSurfaceHit& hit, float maxDistance) = 0;
  // The live diagnostics record.
  [[nodiscard]] virtual const OxuPetVisibleSurfaceDiagnostics& Report() const = 0;
};

}  // namespace oxu
