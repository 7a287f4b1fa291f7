#pragma once
// OxuCharacterBoundsGuard: whether every vertex the pet's renderers draw this frame lies inside
// a box in an anchor's local space. A conservative box built once from the mesh data (bind-pose
// vertices widened by every blend-shape delta the asset may drive, per influencing bone) answers
// the common case; only a renderer whose box does not fit is skinned on the CPU and tested vertex
// by vertex. It never changes the renderers.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "pet/asset/character_asset.h"
#include "platform/engine/core/transform.h"
#include "platform/engine/math/bounds.h"
#include "platform/engine/math/matrix4x4.h"
#include "platform/engine/mesh/mesh_filter.h"
#include "platform/engine/mesh/renderer.h"
#include "platform/engine/mesh/skinned_mesh_renderer.h"

namespace oxu::pet {

class OxuCharacterBoundsGuard {
 public:
  OxuCharacterBoundsGuard(engine::Ref<engine::Transform> anchor, const engine::Ref<engine::Transform>& visualRoot,
                          const std::vector<engine::Ref<engine::Renderer>>& renderers, const OxuCharacterAsset& asset);
  ~OxuCharacterBoundsGuard();
  OxuCharacterBoundsGuard(const OxuCharacterBoundsGuard&) = delete;
  OxuCharacterBoundsGuard& operator=(const OxuCharacterBoundsGuard&) = delete;

  // True when every renderer's drawn geometry lies inside `area` (anchor-local); sets Diagnostic.
  bool Fits(const engine::Bounds& area);
  // Idempotent: destroys each snapshot mesh once; Fits then answers "BOUNDS_INVALID_CONTEXT".
  void Dispose();

  [[nodiscard]] const std::string& Diagnostic() const noexcept { return diagnostic_; }
  [[nodiscard]] std::int64_t EvaluationCount() const noexcept { return evaluationCount_; }
  [[nodiscard]] std::int64_t ExactBakeCount() const noexcept { return exactBakeCount_; }
  [[nodiscard]] int LastBroadAccepted() const noexcept { return lastBroadAccepted_; }
  [[nodiscard]] int LastExactBakes() const noexcept { return lastExactBakes_; }
  [[nodiscard]] int LastExactVertexChecks() const noexcept { return lastExactVertexChecks_; }
  [[nodiscard]] double LastEvaluationMicroseconds() const noexcept { return lastEvaluationMicroseconds_; }
  // Whether the conservative data of the renderer at that position was built.
  [[nodiscard]] bool BroadReady(std::size_t entry) const { return entries_.at(entry).broadReady; }
  // How many snapshot meshes Dispose destroyed.
  [[nodiscard]] int SnapshotsDestroyed() const noexcept { return snapshotsDestroyed_; }
  // Broad boxes this guard took from an earlier evaluation of the same matrices, its own or a
  // twin's, instead of transforming the corners again.
  [[nodiscard]] std::int64_t BroadBoxesReused() const noexcept { return broadBoxesReused_; }

  // Lets this guard and `twin` reuse each other's broad boxes: they must watch the same renderers
  // with the same conservative data, from the same anchor (as the character runtime's and the
  // expression player's guards do, one after the other in a frame). False, nothing shared, when
  // they differ in any of these.
  bool ShareBroadBoxesWith(OxuCharacterBoundsGuard& twin);

 private:
  // The inputs of an entry's last broad box and what came of it. The box is a function of the
  // anchor's, the renderer's and the influencing bones' matrices alone (the blend-shape weights
  // only decide whether it may be used), so bit-equal matrices give the same box.
  struct BroadMemo {
    bool valid = false;
    bool built = false;
    engine::Matrix4x4 anchor;
    engine::Matrix4x4 renderer;
    std::vector<engine::Matrix4x4> bones;
    engine::Bounds box;
  };

  struct Entry {
    engine::Ref<engine::Renderer> renderer;
    engine::Ref<engine::SkinnedMeshRenderer> skin;
    engine::Ref<engine::MeshFilter> filter;
    std::shared_ptr<engine::Mesh> source;
    std::shared_ptr<engine::Mesh> snapshot;
    std::vector<engine::Vector3> vertices;
    std::vector<engine::Ref<engine::Transform>> bones;
    std::vector<engine::Matrix4x4> bindposes;
    std::vector<engine::Bounds> influenceBounds;
    std::vector<bool> influenced;
    // The influencing bones' positions in `bones`, in order.
    std::vector<std::size_t> influencing;
    std::vector<float> maximumShapeWeights;
    bool broadReady = false;
    bool rigid = false;
    engine::Bounds rigidBounds;
    float maximumWeightSum = 1.0F;
    std::shared_ptr<BroadMemo> memo = std::make_shared<BroadMemo>();
    // Whether the renderer's object carries cloth, as of its components' revision.
    const engine::GameObject* clothObject = nullptr;
    std::uint64_t clothRevision = 0;
    bool cloth = false;
  };

  static bool BuildBroad(Entry& entry, const engine::Ref<engine::Transform>& visualRoot, const OxuCharacterAsset& asset);
  static bool AddTargets(Entry& entry, const engine::Ref<engine::Transform>& visualRoot,
                         const std::vector<std::optional<ShapeTarget>>& targets);
  bool TryBroad(Entry& entry, const engine::Matrix4x4& w, engine::Bounds& box);
  static bool BuildBroadBox(const Entry& entry, const engine::Matrix4x4& w, const engine::Matrix4x4& renderer,
                            const std::vector<engine::Matrix4x4>& bones, engine::Bounds& box);
  static bool HasCloth(Entry& entry);
  bool ExactFits(Entry& entry, const engine::Bounds& area, const engine::Matrix4x4& w);
  bool Evaluate(const engine::Bounds& area);

  engine::Ref<engine::Transform> anchor_;
  std::vector<Entry> entries_;
  bool disposed_ = false;
  std::string diagnostic_ = "BOUNDS_NOT_EVALUATED";
  std::int64_t evaluationCount_ = 0;
  std::int64_t exactBakeCount_ = 0;
  int lastBroadAccepted_ = 0;
  int lastExactBakes_ = 0;
  int lastExactVertexChecks_ = 0;
  double lastEvaluationMicroseconds_ = 0.0;
  int snapshotsDestroyed_ = 0;
  std::int64_t broadBoxesReused_ = 0;
};

}  // namespace oxu::pet
