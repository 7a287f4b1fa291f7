#pragma once
// OxuPetVisibleSurface: the pet's skin as a touchable surface for the hand display limiter. It
// copies the visible geometry of the skinned renderers once at bind time and evaluates it lazily
// for the current pose: per frame one snapshot of the bone matrices and blend-shape factors, then
// per query only the vertices of triangles in blocks the query reaches, and only texels of
// materials it understands that are not cut away. It bakes no mesh and allocates nothing per
// query. Main thread only.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/engine/math/matrix4x4.h"
#include "platform/engine/math/vector2.h"
#include "platform/engine/math/vector3.h"
#include "platform/engine/mesh/skinned_mesh_renderer.h"
#include "platform/engine/ui/material.h"
#include "platform/engine/ui/texture2d.h"
#include "pet/services/pet_visible_surface_service.h"

namespace oxu::pet {

struct PetSurfaceRay {
  engine::Vector3 origin;
  engine::Vector3 direction;
};

class OxuPetVisibleSurface final : public OxuPetVisibleSurfaceService {
 public:
  static constexpr std::string_view kShader = "Oxu/CandidateBuiltInLit";
  static constexpr int kBlockTriangles = 64;
  static constexpr int kGroupTriangles = 4;
  static constexpr float kMaximumMorphFactor = 10.0F;

  // Once ("PET_VISIBLE_SURFACE_ALREADY_BOUND"); ArgumentException "PET_VISIBLE_SOURCE_REQUIRED"
  // without renderers or availability; InvalidOperationException with a "PET_VISIBLE_" code for
  // the first renderer that cannot be cached.
  void Bind(const std::vector<engine::Ref<engine::SkinnedMeshRenderer>>& renderers, std::function<bool()> availability);

  bool SamplePose() override;
  [[nodiscard]] bool Available() const override;
  [[nodiscard]] std::string Identity() const override { return report_.identity; }
  [[nodiscard]] const OxuPetVisibleSurfaceDiagnostics& Report() const override { return report_; }
  bool ClosestSurfacePoint(const engine::Vector3& point, OxuPetSurfaceHit& hit, float maxDistance) override;
  [[nodiscard]] bool TryGetWorldBounds(engine::Bounds& bounds) const override;
  bool Raycast(const PetSurfaceRay& ray, OxuPetSurfaceHit& hit, float maxDistance);
  bool TryGetWorldVertex(int rendererIndex, int vertex, engine::Vector3& world);

 protected:
  void OnDisable() override;

 private:
  struct MorphDelta {
    std::int32_t shape = 0;
    engine::Vector3 position;
    engine::Vector3 normal;
  };
  struct BoneInfluence {
    std::int32_t bone = 0;
    float weight = 0.0F;
  };
  // A bone matrix's first three rows by column, then the absolute values of the first three
  // columns, in lanes of four (the last unused): what skinning and box transforms read.
  struct alignas(16) BoneColumns {
    float lanes[7][4] = {};
  };
  struct Triangle {
    std::int32_t a = 0, b = 0, c = 0;
    std::int32_t material = 0;
  };
  struct Box {
    engine::Vector3 lo;
    engine::Vector3 hi;
  };
  struct BoneBound {
    std::int32_t bone = 0;
    Box bounds;
  };
  // A node or group (`~group`) of the search tree a query may still reach, at the squared
  // distance of its box.
  struct Reach {
    float distance = 0.0F;
    std::int32_t child = 0;
  };
  // A triangle's corners in the current pose, its unit face normal (zero when the face is too small
  // to give one), whether that normal can take a hit (which depends on the pose only, not on the
  // query) and, when it can, its box grown well past the rounding of its closest point (else an
  // empty box).
  struct PosedTriangle {
    engine::Vector3 a;
    engine::Vector3 b;
    engine::Vector3 c;
    Box box;
    engine::Vector3 face;
    bool takesHits = false;
  };
  // A blend shape's largest |position delta| over some vertices.
  struct ShapeRadius {
    std::int32_t shape = 0;
    engine::Vector3 radius;
  };
  // A run of kGroupTriangles triangles (group g holds triangles from g * kGroupTriangles), boxed
  // like a block from its own bone bounds and its own shapes' radii.
  struct Group {
    std::int32_t firstBound = 0;  // its bone bounds in the skin's `groupBounds`
    std::int32_t bounds = 0;
    std::int32_t firstRadius = 0;  // its shapes' radii in the skin's `groupRadii`
    std::int32_t radii = 0;
    // Its box in the current pose: from its bone bounds once a query needs it (`boxStamp`), until
    // a query poses its triangles (`posedStamp`); from then on the box of their posed boxes, which
    // is much tighter.
    Box world;
    std::int32_t boxStamp = 0;
    std::int32_t posedStamp = 0;
  };
  // A node of the skin's search tree over its groups: the bind-space split of its groups' centres
  // along their widest axis, boxed in a pose from its own bone bounds and shapes' radii when a
  // query first needs it. A query that boxes both children gives the node the box of theirs,
  // which is tighter and tightens further as their groups are posed.
  struct Node {
    std::array<std::int32_t, 2> children{};  // a node, or ~group
    std::int32_t firstBound = 0;  // in the skin's `nodeBounds`
    std::int32_t bounds = 0;
    std::int32_t firstRadius = 0;  // in the skin's `nodeRadii`, by shape
    std::int32_t radii = 0;
    Box world;
    std::int32_t stamp = 0;
  };
  // Blocks of kBlockTriangles triangles in index order, which rays test.
  struct Block {
    std::int32_t first = 0;
    std::int32_t count = 0;
    std::vector<BoneBound> bones;
    std::vector<engine::Vector3> shapeRadius;
    Box world;
  };
  struct Alpha {
    std::shared_ptr<engine::Texture2D> texture;
    std::vector<std::uint8_t> values;
    int width = 0;
    int height = 0;
    std::uint64_t updateCount = 0;
    bool known = false;
    engine::TextureWrapMode wrapU = engine::TextureWrapMode::Repeat;
    engine::TextureWrapMode wrapV = engine::TextureWrapMode::Repeat;
    engine::FilterMode filter = engine::FilterMode::Point;
  };
  struct MaterialMask {
    std::shared_ptr<engine::Material> material;
    std::shared_ptr<engine::Texture2D> texture;
    const Alpha* alpha = nullptr;
    bool known = false;
    float colorAlpha = 1.0F;
    float cutoff = 0.0F;
    engine::Vector2 scale{1.0F, 1.0F};
    engine::Vector2 offset;
  };
  struct Skin {
    engine::Ref<engine::SkinnedMeshRenderer> renderer;
    std::shared_ptr<engine::Mesh> mesh;
    engine::Ref<engine::Transform> rootBone;
    std::vector<engine::Ref<engine::Transform>> bones;
    std::vector<engine::Matrix4x4> bindposes;
    std::vector<engine::Matrix4x4> worldMatrices;
    std::vector<BoneColumns> columns;  // of `worldMatrices`
    std::vector<engine::Matrix4x4> normalMatrices;
    std::vector<engine::Vector3> source;
    std::vector<engine::Vector3> normals;
    std::vector<engine::Vector3> world;
    std::vector<engine::Vector3> worldNormals;
    std::vector<engine::Vector2> uv;
    std::vector<std::int32_t> weightStarts;
    std::vector<std::int32_t> morphStarts;
    std::vector<std::int32_t> vertexStamp;
    // The pose a vertex's world normal, and a bone's normal matrix, were made for: both wait for
    // the first hit that needs them.
    std::vector<std::int32_t> normalStamp;
    std::vector<std::int32_t> normalMatrixStamp;
    std::vector<BoneInfluence> weights;
    std::vector<MorphDelta> morphs;
    std::vector<float> frameWeights;
    std::vector<float> factors;
    std::vector<std::int32_t> activeShapes;
    std::int32_t activeCount = 0;
    std::vector<Triangle> triangles;
    // Per triangle, valid in the pose its group was posed in.
    std::vector<PosedTriangle> posed;
    std::vector<Block> blocks;
    std::vector<Group> groups;
    std::vector<BoneBound> groupBounds;
    std::vector<ShapeRadius> groupRadii;
    // The search tree: its root (a node, or ~group when the skin has one group), its nodes (the
    // root first) and their bind-space bounds.
    std::int32_t root = 0;
    std::vector<Node> nodes;
    std::vector<BoneBound> nodeBounds;
    std::vector<ShapeRadius> nodeRadii;
    std::vector<MaterialMask> materials;
    // The whole skin's reach: per bone the bind-space box of every triangle vertex it weights, per
    // blend shape the largest |position delta| over them, and the world box of the current pose
    // that holds every block's box; a query beyond it skips the skin's blocks at once.
    std::vector<BoneBound> reachBones;
    std::vector<engine::Vector3> reachRadius;
    Box reach;
    // The pose whose block boxes are built (they are built on the first query that needs them).
    std::int32_t blocksStamp = 0;
    // Query scratch, sized at bind to the tree's depth: the children still to visit.
    std::vector<Reach> visits;
    // The triangles of the latest hits (-1: none), in any pose: a query tests them first, so that
    // it starts from a near hit and reaches few boxes. The order of the tests does not change the
    // answer, only how many boxes it takes.
    std::array<std::int32_t, 8> recentHits{-1, -1, -1, -1, -1, -1, -1, -1};
    std::size_t nextRecent = 0;
  };
  // One answered ClosestSurfacePoint of the current pose: the limiter asks the same points again
  // (its verification pass, the reliable-exit check), and the pose does not change until the next
  // SamplePose.
  struct Answer {
    engine::Vector3 point;
    float maxDistance = 0.0F;
    bool found = false;
    OxuPetSurfaceHit hit;
  };
  static constexpr std::size_t kAnswers = 32;

  void Cache(const engine::Ref<engine::SkinnedMeshRenderer>& renderer);
  MaterialMask Mask(const std::shared_ptr<engine::Material>& material);
  const Alpha* AlphaOf(const std::shared_ptr<engine::Texture2D>& texture);
  bool SampleSkin(Skin& skin, std::string& reason);
  // The block boxes of the current pose, built once per pose.
  void BuildBlockBoxes(Skin& skin);
  // Splits the skin's groups into its search tree.
  static void BuildTree(Skin& skin);
  // The subtree over `groups` at `depth` (the root's is 1): a node, or ~group for a single group.
  static std::int32_t Split(Skin& skin, std::span<std::int32_t> groups, std::span<const engine::Vector3> centres, std::size_t depth);
  // The box of a tree child (a node, or ~group) in the current pose, built once per pose.
  const Box& ChildBox(Skin& skin, std::int32_t child);
  // Kept out of line: a query mostly finds the box built already.
  [[gnu::noinline]] void BoxGroup(Skin& skin, Group& group);
  [[gnu::noinline]] void BoxNode(Skin& skin, Node& node);
  // Skins the triangles of one group for the current pose and boxes the group by them.
  void PoseGroup(Skin& skin, std::int32_t group);
  // The posed triangle `t`, posing its group first when the pose has not.
  [[gnu::always_inline]] inline void PoseTriangle(Skin& skin, std::int32_t t);
  bool Search(const engine::Vector3& point, OxuPetSurfaceHit& hit, float maxDistance);
  // Tests one posed triangle of skin `s` against the best hit so far (its squared distance and the
  // triangle's order, skin then triangle, which decides equal distances: the later wins); a better
  // one leaves its point in the hit and its weights in `bestBarycentric_`.
  // Inlined: most tries end at the triangle's box.
  [[gnu::always_inline]] inline bool TryTriangle(std::size_t s, std::int32_t t, const engine::Vector3& point, float& best,
                                                 std::int64_t& bestOrder, OxuPetSurfaceHit& hit);
  // The rest of a try, for a triangle whose box is within the best distance.
  [[gnu::noinline]] bool TryClosest(std::size_t s, std::int32_t t, const engine::Vector3& point, float& best, std::int64_t& bestOrder,
                                    OxuPetSurfaceHit& hit);
  // A vertex's position or normal moved by the current pose's blend shapes.
  static engine::Vector3 Morphed(const Skin& skin, std::size_t v, engine::Vector3 base, engine::Vector3 MorphDelta::*delta);
  // Inlined: a vertex is mostly skinned already, by another triangle of the pose.
  [[gnu::always_inline]] inline const engine::Vector3& Vertex(Skin& skin, std::int32_t vertex);
  [[gnu::noinline]] const engine::Vector3& SkinVertex(Skin& skin, std::size_t v);
  const engine::Vector3& VertexNormal(Skin& skin, std::int32_t vertex);
  const engine::Matrix4x4& NormalMatrix(Skin& skin, std::int32_t bone);
  [[nodiscard]] bool Visible(const Skin& skin, const Triangle& triangle, const engine::Vector3& barycentric) const;
  // The face normal turned to the side the vertex normals take at the point.
  engine::Vector3 Normal(Skin& skin, const Triangle& triangle, const engine::Vector3& face, const engine::Vector3& barycentric);
  static float AlphaAt(const Alpha& alpha, float u, float v);

  std::vector<Skin> skins_;
  std::vector<std::unique_ptr<Alpha>> alphaCache_;
  std::function<bool()> canSample_;
  std::int32_t stamp_ = 0;
  // The best hit's barycentric weights in the running search: its normal waits for the search's
  // end, since most hits are bettered.
  engine::Vector3 bestBarycentric_;
  std::array<Answer, kAnswers> answers_{};
  std::size_t answerCount_ = 0;
  std::size_t nextAnswer_ = 0;
  bool bound_ = false;
  OxuPetVisibleSurfaceDiagnostics report_ = InitialReport();

  static OxuPetVisibleSurfaceDiagnostics InitialReport();
};

}  // namespace oxu::pet
