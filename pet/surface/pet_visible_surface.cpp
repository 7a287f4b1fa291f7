/*
 * Answers nearest-point and ray queries against the skinned, morphed and alpha-cut triangles of
 * the bound renderers. Bind gathers each skin's source data once and sorts its triangles into
 * blocks for rays and small groups under a binary tree for nearest points, with bounds per bone in
 * bind space. SamplePose has to succeed in the current engine frame before a query is answered: it
 * checks that the sources still match, takes bone matrices and morph factors, and raises stamp_.
 * Vertices, normals and the finer boxes are then worked out on first use and count as current
 * while their stamp equals stamp_. Queries skip a box beyond their best distance, so a box must
 * hold its triangles in the pose.
 */
#include "pet/surface/pet_visible_surface.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <span>

#include "pet/surface/closest_point_on_triangle.h"
#include "platform/engine/base/errors.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/time.h"

namespace oxu::pet {
namespace {

using engine::Matrix4x4;
using engine::Vector3;

// Being noreturn, it lets the checks below run on without a return after a refusal.
[[noreturn]] void Refuse(const char* code) { throw engine::InvalidOperationException(code); }

bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
// By the fields, not the checked index: every frame tests each bone's matrix.
bool Finite(const Matrix4x4& m) {
  for (const float f : {m.m00, m.m10, m.m20, m.m30, m.m01, m.m11, m.m21, m.m31, m.m02, m.m12, m.m22, m.m32, m.m03, m.m13, m.m23, m.m33}) {
    if (!std::isfinite(f)) return false;
  }
  return true;
}
Vector3 Abs(const Vector3& v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }
Vector3 Min(const Vector3& a, const Vector3& b) { return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)}; }
Vector3 Max(const Vector3& a, const Vector3& b) { return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)}; }

// Entry distance of a ray into a box, or infinity when it misses (slab test).
float RayEnters(const Vector3& origin, const Vector3& direction, const Vector3& lo, const Vector3& hi) {
  // Infinity stands for a miss, so it compares as beyond any finite limit the caller holds.
  constexpr float kMiss = std::numeric_limits<float>::infinity();
  // Starting at zero cuts off what lies behind the origin. Along +x from 0, a box over 2..3 is
  // entered at 2; a box over -3..-2 brings far down to -2, below near, and counts as missed. An
  // origin inside the box gives 0.
  float near = 0.0F;
  float far = kMiss;
  const auto slab = [&](float o, float d, float l, float h) {
    // A ray parallel to the slab never crosses its planes, and dividing by a zero d could give NaN
    // for an origin lying on one. What counts then is whether the origin is between the planes.
    if (std::fabs(d) < 1e-12F) return o >= l && o <= h;
    float t0 = (l - o) / d;
    float t1 = (h - o) / d;
    // A negative direction meets the high plane first, so the two crossings are put in order.
    if (t0 > t1) std::swap(t0, t1);
    near = std::max(near, t0);
    far = std::min(far, t1);
    return near <= far;
  };
  if (!slab(origin.x, direction.x, lo.x, hi.x) || !slab(origin.y, direction.y, lo.y, hi.y) ||
      !slab(origin.z, direction.z, lo.z, hi.z)) {
    return kMiss;
  }
  return near;
}

// Matrix4x4::MultiplyPoint3x4 and MultiplyVector with the same arithmetic, inlined into the
// skinning loop.
Vector3 Point(const Matrix4x4& m, const Vector3& p) {
  return {m.m00 * p.x + m.m01 * p.y + m.m02 * p.z + m.m03, m.m10 * p.x + m.m11 * p.y + m.m12 * p.z + m.m13,
          m.m20 * p.x + m.m21 * p.y + m.m22 * p.z + m.m23};
}
// Leaves out the translation column, since a direction does not move with the bone's position.
Vector3 Direction(const Matrix4x4& m, const Vector3& v) {
  return {m.m00 * v.x + m.m01 * v.y + m.m02 * v.z, m.m10 * v.x + m.m11 * v.y + m.m12 * v.z, m.m20 * v.x + m.m21 * v.y + m.m22 * v.z};
}

// The world box of a bind-space box through a bone matrix: the transformed centre and the extents
// through the absolute matrix, which is the box of the eight transformed corners.
void AddTransformedBox(const Matrix4x4& m, const Vector3& lo, const Vector3& hi, Vector3& intoLo, Vector3& intoHi) {
  const Vector3 c = (lo + hi) * 0.5F;
  const Vector3 e = (hi - lo) * 0.5F;
  const Vector3 wc = Point(m, c);
  const Vector3 we(std::fabs(m.m00) * e.x + std::fabs(m.m01) * e.y + std::fabs(m.m02) * e.z,
                   std::fabs(m.m10) * e.x + std::fabs(m.m11) * e.y + std::fabs(m.m12) * e.z,
                   std::fabs(m.m20) * e.x + std::fabs(m.m21) * e.y + std::fabs(m.m22) * e.z);
  // The running box starts inverted, lo at +infinity and hi at -infinity, so the first box added
  // replaces it whole.
  intoLo = Min(intoLo, wc - we);
  intoHi = Max(intoHi, wc + we);
}

// A box with lo at +infinity and hi at -infinity is the empty box used throughout: growing it by a
// point gives that point, and its distance from any finite point is infinite.
constexpr float kInfinity = std::numeric_limits<float>::infinity();

// Four floats in one register: each lane takes the same operations in the same order as the
// scalar code it replaces, so the results are the same to the bit.
using Lanes = float __attribute__((vector_size(16)));

// Copying the bytes makes no demand on the array's alignment, which reading it through a Lanes
// pointer would.
Lanes Load(const float (&lanes)[4]) {
  Lanes v;
  std::memcpy(&v, lanes, sizeof v);
  return v;
}

// The squared distance from p to a box, zero inside: per axis the gap below lo or above hi,
// squared, then x, y and z summed. In lanes the two gaps of an axis are each taken as zero unless
// positive, and at most one is positive (lo <= hi, or both infinite for an empty box), so their sum
// is the gap the scalar form squares. A box is its lo and hi, six floats, loaded four at a time.
// Inlined into every box test of a query.
template <typename Box>
[[gnu::always_inline]] inline float SquaredDistance(const Vector3& p, const Box& box) {
  // The two overlapping loads below take floats 0 to 3 and 2 to 5 of the box, so Box must be
  // exactly lo and hi with no padding.
  static_assert(sizeof(Box) == 6 * sizeof(float));
  const auto* bytes = reinterpret_cast<const unsigned char*>(&box);
  Lanes lo;  // lo, then hi.x
  Lanes high;  // lo.z, then hi
  std::memcpy(&lo, bytes, sizeof lo);
  std::memcpy(&high, bytes + 2 * sizeof(float), sizeof high);
  // Turns {lo.z, hi.x, hi.y, hi.z} into {hi.x, hi.y, hi.z, lo.z}, lining hi up with lo axis by
  // axis.
  const Lanes hi = __builtin_shufflevector(high, high, 1, 2, 3, 0);
  const Lanes at = {p.x, p.y, p.z, 0.0F};
  const Lanes zero = {0.0F, 0.0F, 0.0F, 0.0F};
  const Lanes below = lo - at;
  const Lanes above = at - hi;
  const Lanes gap = (below > zero ? below : zero) + (above > zero ? above : zero);
  const Lanes squared = gap * gap;
  // Lane 3 mixes hi.x and lo.z and stays out of the sum. For p (3, 0, 0) and the box from 0 to 1
  // on each axis, x is 2 above hi, y and z have no gap, and the result is 4.
  return (squared[0] + squared[1]) + squared[2];
}

// std::min, std::max and std::fabs of each lane: min(a, b) is b < a ? b : a, max(a, b) is
// a < b ? b : a, and |a| clears the sign bit.
Lanes LanesMin(const Lanes& a, const Lanes& b) { return b < a ? b : a; }
// When b is NaN the comparison fails and a is returned, in LanesMin as well. Argument order
// therefore matters, and the running box is passed first.
Lanes LanesMax(const Lanes& a, const Lanes& b) { return a < b ? b : a; }
Lanes LanesAbs(const Lanes& a) {
  using Bits = std::uint32_t __attribute__((vector_size(16)));
  return reinterpret_cast<Lanes>(reinterpret_cast<Bits>(a) & 0x7FFFFFFFU);
}

// Lays a bone matrix out by columns for the lane code: 0 to 2 are the axes, 3 the translation, and
// 4 to 6 the absolute axes that carry box extents. Results are read from lanes 0 to 2, so the
// fourth lane has no meaning.
template <typename BoneColumns>
BoneColumns ColumnsOf(const Matrix4x4& m) {
  BoneColumns columns;
  const float rows[3][4] = {{m.m00, m.m01, m.m02, m.m03}, {m.m10, m.m11, m.m12, m.m13}, {m.m20, m.m21, m.m22, m.m23}};
  for (int c = 0; c < 4; ++c) {
    for (int r = 0; r < 3; ++r) {
      columns.lanes[c][r] = rows[r][c];
      if (c < 3) columns.lanes[4 + c][r] = std::fabs(rows[r][c]);
    }
  }
  return columns;
}

// Point(m, p) in lanes.
template <typename BoneColumns>
Lanes PointLanes(const BoneColumns& m, const Vector3& p) {
  // The brackets keep the left-to-right order of the sums in Point. Regrouping them could change
  // the last bits of a position.
  return ((Load(m.lanes[0]) * p.x + Load(m.lanes[1]) * p.y) + Load(m.lanes[2]) * p.z) + Load(m.lanes[3]);
}

// AddTransformedBox in lanes, through a bone's columns, into lanes: the bounds grown by r first,
// as `lo - r` and `hi + r` would, and each lane of the running box taken as Min and Max take it.
template <typename BoneColumns>
void AddBoxThrough(const BoneColumns& m, const Vector3& lo, const Vector3& hi, const Lanes& r, Lanes& intoLo, Lanes& intoHi) {
  // For bounds 1..3 on x and r 0.5, the grown box is 0.5..3.5 with centre 2 and extent 1.5. A bone
  // that maps x to -2x + 1 gives centre -3 and extent 3, so -6..0, which is where the two ends
  // land.
  const Lanes l = Lanes{lo.x, lo.y, lo.z, 0.0F} - r;
  const Lanes h = Lanes{hi.x, hi.y, hi.z, 0.0F} + r;
  const Lanes c = (l + h) * 0.5F;
  const Lanes e = (h - l) * 0.5F;
  const Lanes wc = ((Load(m.lanes[0]) * c[0] + Load(m.lanes[1]) * c[1]) + Load(m.lanes[2]) * c[2]) + Load(m.lanes[3]);
  const Lanes we = (Load(m.lanes[4]) * e[0] + Load(m.lanes[5]) * e[1]) + Load(m.lanes[6]) * e[2];
  const Lanes wlo = wc - we;
  const Lanes whi = wc + we;
  intoLo = LanesMin(intoLo, wlo);
  intoHi = LanesMax(intoHi, whi);
}

// Grows the bind-space box of a bone in a list of bone bounds by a point (the first point of a
// bone creates its box).
template <typename BoneBound>
void AddToBoneBound(std::vector<BoneBound>& bounds, std::int32_t bone, const Vector3& p) {
  // Keeps one entry per bone, in the order the bones first appear. Readers find the matrix through
  // the entry's bone number, not through its place in the list.
  auto found = std::find_if(bounds.begin(), bounds.end(), [bone](const BoneBound& b) { return b.bone == bone; });
  if (found == bounds.end()) {
    bounds.push_back({bone, {p, p}});
  } else {
    found->bounds = {Min(found->bounds.lo, p), Max(found->bounds.hi, p)};
  }
}

// `count` items of a list from `first`.
template <typename T>
std::span<const T> Slice(const std::vector<T>& list, std::int32_t first, std::int32_t count) {
  // The span looks into the list itself and dies when the list reallocates. Split therefore
  // gathers child bounds in vectors of its own before it appends to nodeBounds and nodeRadii.
  return std::span<const T>(list).subspan(static_cast<std::size_t>(first), static_cast<std::size_t>(count));
}

// The world box of a list of bone bounds, each grown by r, through the bones' matrices and padded.
template <typename BoneBound, typename Box, typename BoneColumns>
Box WorldBox(std::span<const BoneBound> bounds, const std::vector<BoneColumns>& matrices, const Vector3& r, float pad) {
  // A skinned vertex is the weighted mean of the places its bones carry it to, so a box around all
  // those places is what bounds it. An empty list leaves the empty box, which padding does not
  // change.
  Lanes lo = {kInfinity, kInfinity, kInfinity, kInfinity};
  Lanes hi = -lo;
  const Lanes grow = {r.x, r.y, r.z, 0.0F};
  for (const BoneBound& bound : bounds) {
    AddBoxThrough(matrices[static_cast<std::size_t>(bound.bone)], bound.bounds.lo, bound.bounds.hi, grow, lo, hi);
  }
  const Vector3 padding(pad, pad, pad);
  return {Vector3(lo[0], lo[1], lo[2]) - padding, Vector3(hi[0], hi[1], hi[2]) + padding};
}

// The unit normal of triangle abc, or zero when its face is too small to give one.
Vector3 FaceNormal(const Vector3& a, const Vector3& b, const Vector3& c) {
  const Vector3 cross = Vector3::Cross(b - a, c - a);
  const float length = cross.magnitude();
  // The length is twice the triangle's area, so a right triangle with two 0.003 sides gives
  // 0.000009 and counts as too small, while 0.004 sides pass. Written as a negated greater-than,
  // the test also turns a NaN length into zero.
  if (!(length > 1e-5F)) return Vector3::zero;
  return cross / length;
}

// Brings a texture coordinate into 0..1. Repeat takes -0.25 to 0.75, Mirror takes 1.25 to 0.75,
// and MirrorOnce takes -0.25 to 0.25.
float Wrap(float f, engine::TextureWrapMode mode) {
  switch (mode) {
    case engine::TextureWrapMode::Repeat:
      return f - std::floor(f);
    case engine::TextureWrapMode::Clamp:
      return std::clamp(f, 0.0F, 1.0F);
    case engine::TextureWrapMode::Mirror: {
      const float m = std::clamp(f - 2.0F * std::floor(f / 2.0F), 0.0F, 2.0F);
      return 1.0F - std::fabs(m - 1.0F);
    }
    case engine::TextureWrapMode::MirrorOnce:
      return std::min(std::fabs(f), 1.0F);
  }
  return f;
}

// Bilinear filtering asks for neighbours one texel past the border, and a coordinate of exactly 1
// gives the index size, so indices are wrapped again. With size 4, Repeat takes -1 to 3, and
// Mirror takes -1 to 0 and 4 to 3.
int WrapIndex(int i, int size, engine::TextureWrapMode mode) {
  if (mode == engine::TextureWrapMode::Repeat) return ((i % size) + size) % size;
  if (mode == engine::TextureWrapMode::Mirror) {
    const int m = ((i % (2 * size)) + 2 * size) % (2 * size);
    return m < size ? m : 2 * size - 1 - m;
  }
  // Clamp and MirrorOnce both end here: Wrap has already folded the coordinate, so just the
  // overshoot at the border is left.
  return std::clamp(i, 0, size - 1);
}

}  // namespace

OxuPetVisibleSurfaceDiagnostics OxuPetVisibleSurface::InitialReport() {
  OxuPetVisibleSurfaceDiagnostics report;
  report.implementation =
      "cached source triangles + all-weight current bone skinning + sparse current morphs + CandidateLit UV alpha";
  // No frame has the number -1, so the report cannot pass for a current sample before SamplePose
  // runs.
  report.lastPoseFrame = -1;
  return report;
}

// Takes the renderers once. Their order matters afterwards: it is the rendererIndex of
// TryGetWorldVertex and decides between hits at equal distance. The availability callback is kept
// and asked again at each sample and each query.
void OxuPetVisibleSurface::Bind(const std::vector<engine::Ref<engine::SkinnedMeshRenderer>>& renderers,
                                std::function<bool()> availability) {
  if (bound_) Refuse("PET_VISIBLE_SURFACE_ALREADY_BOUND");
  if (renderers.empty() || !availability) throw engine::ArgumentException("PET_VISIBLE_SOURCE_REQUIRED");
  canSample_ = std::move(availability);
  report_.identity = "pet-visible:" + std::to_string(GetInstanceID());
  for (const auto& renderer : renderers) Cache(renderer);
  // Set after every renderer has been cached, so a refusal in Cache leaves SamplePose returning
  // false.
  bound_ = true;
  report_.renderers = static_cast<std::int32_t>(skins_.size());
  // Counts distinct textures, because AlphaOf shares one entry among all materials that use the
  // same texture.
  report_.alphaTextures = static_cast<std::int32_t>(alphaCache_.size());
}

// Checks a renderer's mesh in full and turns it into flat arrays, since the query code indexes
// them without further checks. Anything it cannot represent exactly is refused by code instead of
// being approximated.
void OxuPetVisibleSurface::Cache(const engine::Ref<engine::SkinnedMeshRenderer>& renderer) {
  if (!renderer || !renderer->sharedMesh() || !renderer->sharedMesh()->isReadable()) Refuse("PET_VISIBLE_READABLE_SKIN_REQUIRED");
  Skin skin;
  skin.renderer = renderer;
  skin.mesh = renderer->sharedMesh();
  const engine::Mesh& mesh = *skin.mesh;
  skin.rootBone = renderer->rootBone();
  skin.bones = renderer->bones();
  skin.bindposes = mesh.bindposes();
  skin.source = mesh.vertices();
  skin.normals = mesh.normals();
  skin.uv = mesh.uv();
  const std::size_t n = skin.source.size();
  // Normals and UVs are later read by vertex number, and bones are multiplied with bindposes pair
  // by pair, so the sizes have to agree.
  if (n == 0 || skin.normals.size() != n || skin.uv.size() != n || skin.bones.size() != skin.bindposes.size()) {
    Refuse("PET_VISIBLE_SOURCE_MAPPING_INVALID");
  }
  const auto& perVertex = mesh.GetBonesPerVertex();
  const auto& flat = mesh.GetAllBoneWeights();
  if (perVertex.size() != n) Refuse("PET_VISIBLE_WEIGHT_MAPPING_INVALID");
  // Holds n + 1 offsets: vertex v owns the weights from weightStarts[v] up to weightStarts[v + 1].
  // Vertices with 2, 1 and 3 influences give 0, 2, 3, 6. morphStarts is laid out the same way.
  skin.weightStarts.reserve(n + 1);
  std::size_t cursor = 0;
  for (std::size_t v = 0; v < n; ++v) {
    skin.weightStarts.push_back(static_cast<std::int32_t>(skin.weights.size()));
    // A vertex without weights would be skinned to the world origin, because SkinVertex sums from
    // zero.
    if (perVertex[v] == 0) Refuse("PET_VISIBLE_UNWEIGHTED_VERTEX");
    double sum = 0.0;
    for (int k = 0; k < perVertex[v]; ++k, ++cursor) {
      // The flat list may not run out before the vertices do, and the check after the loop refuses
      // leftovers, so the per-vertex counts must add up to its exact length.
      if (cursor >= flat.size()) Refuse("PET_VISIBLE_WEIGHT_MAPPING_INVALID");
      const auto& w = flat[cursor];
      if (w.boneIndex < 0 || static_cast<std::size_t>(w.boneIndex) >= skin.bones.size() || !std::isfinite(w.weight) ||
          !(w.weight > 0.0F)) {
        Refuse("PET_VISIBLE_INVALID_SOURCE_WEIGHT");
      }
      sum += w.weight;
      skin.weights.push_back({w.boneIndex, w.weight});
    }
    // SkinVertex does not divide by the sum, so the weights must already add up to one. A sum of
    // 0.99995 is accepted and 0.9998 is refused.
    if (std::fabs(sum - 1.0) > 1e-4) Refuse("PET_VISIBLE_NONNORMALIZED_SOURCE_WEIGHT");
  }
  if (cursor != flat.size()) Refuse("PET_VISIBLE_UNUSED_SOURCE_WEIGHT");
  // The closing offset gives the last vertex an end, so readers need no special case for it.
  skin.weightStarts.push_back(static_cast<std::int32_t>(skin.weights.size()));

  const int shapes = mesh.blendShapeCount();
  skin.frameWeights.resize(static_cast<std::size_t>(shapes));
  // Shapes are read one after another but needed per vertex, so the deltas are collected by vertex
  // first and flattened below, with each vertex's shapes in rising order.
  std::vector<std::vector<MorphDelta>> byVertex(n);
  for (int s = 0; s < shapes; ++s) {
    // With a single frame a shape is one delta times weight over frame weight. Several frames
    // would need blending between neighbouring deltas.
    if (mesh.GetBlendShapeFrameCount(s) != 1) Refuse("PET_VISIBLE_MULTIFRAME_SOURCE_UNSUPPORTED");
    const auto& frame = mesh.GetBlendShapeFrame(s, 0);
    // SampleSkin divides by this weight, so it has to be finite and above zero.
    if (!std::isfinite(frame.weight) || !(frame.weight > 0.0F)) Refuse("PET_VISIBLE_SOURCE_MORPH_WEIGHT_INVALID");
    skin.frameWeights[static_cast<std::size_t>(s)] = frame.weight;
    for (std::size_t v = 0; v < n; ++v) {
      // A delta array shorter than the vertex list counts as zero for the remaining vertices.
      const Vector3 dp = v < frame.deltaVertices.size() ? frame.deltaVertices[v] : Vector3::zero;
      const Vector3 dn = v < frame.deltaNormals.size() ? frame.deltaNormals[v] : Vector3::zero;
      // Keeps a delta when its position or its normal part is at least 1e-5 long, compared as
      // squares. Vertices a shape leaves in place then cost nothing when posed.
      if (dp.sqrMagnitude() >= 1e-10F || dn.sqrMagnitude() >= 1e-10F) byVertex[v].push_back({s, dp, dn});
    }
  }
  skin.morphStarts.reserve(n + 1);
  for (std::size_t v = 0; v < n; ++v) {
    skin.morphStarts.push_back(static_cast<std::int32_t>(skin.morphs.size()));
    skin.morphs.insert(skin.morphs.end(), byVertex[v].begin(), byVertex[v].end());
  }
  skin.morphStarts.push_back(static_cast<std::int32_t>(skin.morphs.size()));
  skin.factors.assign(static_cast<std::size_t>(shapes), 0.0F);
  // Sized for every shape at once so that sampling does not allocate. The first activeCount
  // entries are the valid ones.
  skin.activeShapes.assign(static_cast<std::size_t>(shapes), 0);

  const auto& materials = renderer->sharedMaterials();
  for (int sub = 0; sub < mesh.subMeshCount(); ++sub) {
    const auto material = static_cast<std::size_t>(sub) < materials.size() ? materials[static_cast<std::size_t>(sub)] : nullptr;
    skin.materials.push_back(Mask(material));
    // A submesh whose alpha cannot be told adds no triangles, so no hit can land on it. Its mask
    // is still stored, which keeps the material numbers equal to the submesh numbers.
    if (!skin.materials.back().known) {
      ++report_.unknownAlphaSubmeshes;
      continue;
    }
    const auto& indices = mesh.GetTriangles(sub);
    if (indices.size() % 3 != 0) Refuse("PET_VISIBLE_TRIANGLE_TOPOLOGY_REQUIRED");
    for (std::size_t i = 0; i < indices.size(); i += 3) {
      skin.triangles.push_back({indices[i], indices[i + 1], indices[i + 2], sub});
    }
  }
  for (const Triangle& triangle : skin.triangles) {
    // Checked here once because Vertex and Visible index by these numbers directly.
    for (const std::int32_t v : {triangle.a, triangle.b, triangle.c}) {
      if (v < 0 || static_cast<std::size_t>(v) >= n) Refuse("PET_VISIBLE_SOURCE_INDEX_INVALID");
    }
  }
  // Blocks are consecutive runs of triangles, and each is cut into groups. Both record, per bone,
  // the bind-space box of the unmorphed vertices that bone moves, and, per shape, the largest
  // shift along each axis.
  for (std::size_t first = 0; first < skin.triangles.size(); first += kBlockTriangles) {
    Block block;
    block.first = static_cast<std::int32_t>(first);
    block.count = static_cast<std::int32_t>(std::min<std::size_t>(kBlockTriangles, skin.triangles.size() - first));
    block.shapeRadius.assign(static_cast<std::size_t>(shapes), Vector3::zero);
    std::vector<BoneBound> groupBones;
    std::vector<ShapeRadius> groupRadii;
    for (std::int32_t t = block.first; t < block.first + block.count; ++t) {
      // Group numbers restart with the block, yet queries find a triangle's group as t /
      // kGroupTriangles, so kBlockTriangles has to be a multiple of kGroupTriangles. With blocks
      // of 6 and groups of 4, triangle 6 would begin group 2 while the division gives 1.
      if ((t - block.first) % kGroupTriangles == 0) {
        groupBones.clear();
        groupRadii.clear();
      }
      const Triangle& triangle = skin.triangles[static_cast<std::size_t>(t)];
      for (const std::int32_t v : {triangle.a, triangle.b, triangle.c}) {
        for (auto m = skin.morphStarts[static_cast<std::size_t>(v)]; m < skin.morphStarts[static_cast<std::size_t>(v) + 1]; ++m) {
          const MorphDelta& delta = skin.morphs[static_cast<std::size_t>(m)];
          auto& radius = block.shapeRadius[static_cast<std::size_t>(delta.shape)];
          // A vertex moves by the sum of factor times delta, so along an axis it cannot move
          // farther than the sum of each absolute factor times this radius. The pose code adds
          // exactly that to the boxes.
          radius = Max(radius, Abs(delta.position));
          auto found = std::find_if(groupRadii.begin(), groupRadii.end(), [&](const ShapeRadius& r) { return r.shape == delta.shape; });
          if (found == groupRadii.end()) {
            groupRadii.push_back({delta.shape, Abs(delta.position)});
          } else {
            found->radius = Max(found->radius, Abs(delta.position));
          }
        }
        const Vector3& p = skin.source[static_cast<std::size_t>(v)];
        for (auto w = skin.weightStarts[static_cast<std::size_t>(v)]; w < skin.weightStarts[static_cast<std::size_t>(v) + 1]; ++w) {
          const std::int32_t bone = skin.weights[static_cast<std::size_t>(w)].bone;
          // The source position goes into the box of every bone that influences the vertex, since
          // each of those bones carries it somewhere of its own.
          AddToBoneBound(block.bones, bone, p);
          AddToBoneBound(groupBones, bone, p);
        }
      }
      // Closes the group when it is full or the block ends, so the last group of a block may be
      // smaller.
      if ((t - block.first) % kGroupTriangles == kGroupTriangles - 1 || t + 1 == block.first + block.count) {
        // The offsets are read before the two inserts below. Taken afterwards, they would point
        // past the group's own entries.
        skin.groups.push_back({static_cast<std::int32_t>(skin.groupBounds.size()), static_cast<std::int32_t>(groupBones.size()),
                                static_cast<std::int32_t>(skin.groupRadii.size()), static_cast<std::int32_t>(groupRadii.size()), {}});
        skin.groupBounds.insert(skin.groupBounds.end(), groupBones.begin(), groupBones.end());
        skin.groupRadii.insert(skin.groupRadii.end(), groupRadii.begin(), groupRadii.end());
      }
    }
    skin.blocks.push_back(std::move(block));
  }
  // The skin's reach covers every block: each bone's box holds its boxes in all blocks, each
  // shape's radius the largest of the blocks'.
  skin.reachRadius.assign(static_cast<std::size_t>(shapes), Vector3::zero);
  for (const Block& block : skin.blocks) {
    for (std::size_t shape = 0; shape < skin.reachRadius.size(); ++shape) {
      skin.reachRadius[shape] = Max(skin.reachRadius[shape], block.shapeRadius[shape]);
    }
    for (const BoneBound& bound : block.bones) {
      // Adding two opposite corners makes the bone's box hold the whole of the block's box.
      AddToBoneBound(skin.reachBones, bound.bone, bound.bounds.lo);
      AddToBoneBound(skin.reachBones, bound.bone, bound.bounds.hi);
    }
  }
  // Needs the finished groups with their bounds and radii, so it has to follow the block loop.
  BuildTree(skin);
  skin.posed.assign(skin.triangles.size(), PosedTriangle{});
  skin.worldMatrices.assign(skin.bones.size(), Matrix4x4::identity);
  skin.columns.assign(skin.bones.size(), ColumnsOf<BoneColumns>(Matrix4x4::identity));
  skin.normalMatrices.assign(skin.bones.size(), Matrix4x4::identity);
  skin.world.assign(n, Vector3::zero);
  skin.worldNormals.assign(n, Vector3::zero);
  // A stamp of 0 means not worked out yet; SamplePose restarts at 1 when the counter runs out,
  // which keeps 0 free for that.
  skin.vertexStamp.assign(n, 0);
  skin.normalStamp.assign(n, 0);
  skin.normalMatrixStamp.assign(skin.bones.size(), 0);
  report_.vertices += static_cast<std::int32_t>(n);
  report_.triangles += static_cast<std::int32_t>(skin.triangles.size());
  report_.blocks += static_cast<std::int32_t>(skin.blocks.size());
  report_.morphContributions += static_cast<std::int32_t>(skin.morphs.size());
  // Moved in as the last step, so a refusal above leaves no half-built skin in skins_.
  skins_.push_back(std::move(skin));
}

// Reads from a material what decides whether a point on it is visible. Every early return before
// the texture is looked at leaves the mask unknown: another shader, an absent property or a value
// that is not finite.
OxuPetVisibleSurface::MaterialMask OxuPetVisibleSurface::Mask(const std::shared_ptr<engine::Material>& material) {
  MaterialMask mask;
  mask.material = material;
  if (!material || !material->shader() || material->shader()->name() != kShader) return mask;
  if (!material->HasProperty("_Color") || !material->HasProperty("_Cutoff")) return mask;
  mask.colorAlpha = material->GetColor("_Color").a;
  mask.cutoff = material->GetFloat("_Cutoff");
  if (!std::isfinite(mask.colorAlpha) || !std::isfinite(mask.cutoff)) return mask;
  if (material->HasProperty("_MainTex_ST")) {
    // The vector's x and y scale the UVs, and z and w shift them.
    const engine::Vector4 st = material->GetVector("_MainTex_ST");
    mask.scale = {st.x, st.y};
    mask.offset = {st.z, st.w};
  }
  mask.texture = material->HasProperty("_MainTex") ? material->mainTexture() : nullptr;
  // Without a texture the colour's alpha alone is tested against the cutoff.
  if (!mask.texture) {
    mask.known = true;
    return mask;
  }
  mask.alpha = AlphaOf(mask.texture);
  mask.known = mask.alpha->known;
  return mask;
}

// Finds or reads a texture's alpha channel. A texture that could not be read is cached too, as
// unknown, so it is not tried again for the next material.
const OxuPetVisibleSurface::Alpha* OxuPetVisibleSurface::AlphaOf(const std::shared_ptr<engine::Texture2D>& texture) {
  for (const auto& alpha : alphaCache_) {
    if (alpha->texture == texture) return alpha.get();
  }
  auto alpha = std::make_unique<Alpha>();
  alpha->texture = texture;
  alpha->width = texture->width();
  alpha->height = texture->height();
  // Remembered so that SampleSkin can tell when the texture's content has changed since these
  // values were read.
  alpha->updateCount = texture->updateCount();
  alpha->wrapU = alpha->wrapV = texture->wrapMode();
  alpha->filter = texture->filterMode();
  // Without a graphics device a texture the CPU cannot read keeps an unknown alpha.
  if (texture->isReadable()) {
    try {
      const auto pixels = texture->GetPixels32();
      alpha->values.reserve(pixels.size());
      for (const auto& pixel : pixels) alpha->values.push_back(pixel.a);
      // AlphaAt computes an index from width and height, so the values are used when there is
      // exactly one per texel.
      alpha->known = alpha->values.size() == static_cast<std::size_t>(alpha->width) * static_cast<std::size_t>(alpha->height);
    } catch (const std::exception&) {
      // A failed read makes the alpha unknown, which drops the submeshes using it instead of
      // failing the binding.
      alpha->known = false;
    }
  }
  // Masks keep plain pointers to these entries. Each entry is allocated on its own, so the
  // pointers stay valid while the list grows.
  alphaCache_.push_back(std::move(alpha));
  return alphaCache_.back().get();
}

// Starts a new pose. Skinning and the finer boxes wait for queries; the work done here is checking
// the sources and taking matrices, morph factors and one box per skin.
bool OxuPetVisibleSurface::SamplePose() {
  ++report_.poseSnapshots;
  report_.lastPoseFrame = engine::Time::frameCount();
  // Cleared before any check, so whichever way the sample fails, queries refuse until one
  // succeeds.
  report_.available = false;
  report_.verticesEvaluated = report_.trianglesVisited = report_.alphaRejected = 0;
  // The order matters: canSample_ is empty until Bind, and calling an empty function would throw.
  if (!bound_ || !isActiveAndEnabled() || !canSample_()) {
    report_.unavailableReason = "pet-hidden-or-input-unavailable";
    return false;
  }
  // Stored answers belong to the previous pose and would be wrong for this one.
  answerCount_ = nextAnswer_ = 0;
  // Raising the stamp makes all posed data stale at once without touching it. At the largest value
  // the stamps are cleared and counting restarts, or data stamped long ago could match a reused
  // number and pass as current.
  if (++stamp_ == std::numeric_limits<std::int32_t>::max()) {
    for (auto& skin : skins_) {
      std::fill(skin.vertexStamp.begin(), skin.vertexStamp.end(), 0);
      std::fill(skin.normalStamp.begin(), skin.normalStamp.end(), 0);
      std::fill(skin.normalMatrixStamp.begin(), skin.normalMatrixStamp.end(), 0);
      skin.blocksStamp = 0;
      for (auto& group : skin.groups) group.boxStamp = group.posedStamp = 0;
      for (auto& node : skin.nodes) node.stamp = 0;
    }
    stamp_ = 1;
  }
  std::string& reason = report_.unavailableReason;
  for (auto& skin : skins_) {
    // One unusable skin fails the whole sample, and its reason stays in the report.
    if (!SampleSkin(skin, reason)) return false;
  }
  // Binding can succeed with no triangles at all, when every submesh had an unknown alpha.
  report_.available = report_.triangles > 0;
  if (report_.available) {
    reason.clear();
  } else {
    reason = "no-alpha-observable-triangles";
  }
  return report_.available;
}

// Compares a skin with what was cached at binding, then takes its morph factors and bone matrices.
// Any difference in the source refuses the pose, because the cached triangles or alpha would no
// longer describe what is drawn.
bool OxuPetVisibleSurface::SampleSkin(Skin& skin, std::string& reason) {
  const auto& renderer = skin.renderer;
  if (!renderer || !renderer->enabled() || !renderer->gameObject()->activeInHierarchy() || renderer->sharedMesh() != skin.mesh ||
      renderer->rootBone() != skin.rootBone) {
    reason = "visible-renderer-or-source-changed";
    return false;
  }
  const auto& current = renderer->sharedMaterials();
  for (std::size_t sub = 0; sub < skin.materials.size(); ++sub) {
    const MaterialMask& mask = skin.materials[sub];
    // Submeshes with unknown alpha have no triangles here, so changes to their materials do not
    // matter.
    if (!mask.known) continue;
    const auto material = sub < current.size() ? current[sub] : nullptr;
    // Submeshes share materials: one whose material (and so its mask, read from it at binding) an
    // earlier submesh has just passed with passes as well.
    const auto checked = [&](std::size_t earlier) {
      return skin.materials[earlier].known && skin.materials[earlier].material == mask.material && earlier < current.size() &&
             current[earlier] == material;
    };
    bool seen = false;
    for (std::size_t earlier = 0; earlier < sub && !seen; ++earlier) seen = checked(earlier);
    if (seen) continue;
    // The comparison with the bound material comes first: a known mask has a material, so a null
    // one differs and ends the test before it is dereferenced.
    if (material != mask.material || (material->HasProperty("_MainTex") ? material->mainTexture() : nullptr) != mask.texture ||
        material->GetColor("_Color").a != mask.colorAlpha || material->GetFloat("_Cutoff") != mask.cutoff) {
      reason = "material-alpha-source-changed";
      return false;
    }
    if (material->HasProperty("_MainTex_ST")) {
      const engine::Vector4 st = material->GetVector("_MainTex_ST");
      const float ds = (st.x - mask.scale.x) * (st.x - mask.scale.x) + (st.y - mask.scale.y) * (st.y - mask.scale.y);
      const float dofs = (st.z - mask.offset.x) * (st.z - mask.offset.x) + (st.w - mask.offset.y) * (st.w - mask.offset.y);
      // Scale and offset may each drift by less than 1e-5 in length, compared as squares, before
      // the cached mapping counts as changed.
      if (ds >= 1e-10F || dofs >= 1e-10F) {
        reason = "material-alpha-source-changed";
        return false;
      }
    }
    if (mask.texture && (mask.texture->updateCount() != mask.alpha->updateCount || mask.texture->wrapMode() != mask.alpha->wrapU ||
                         mask.texture->filterMode() != mask.alpha->filter)) {
      reason = "texture-alpha-source-changed";
      return false;
    }
  }
  skin.activeCount = 0;
  const std::vector<float>& weights = renderer->blendShapeWeights();
  for (std::size_t s = 0; s < skin.frameWeights.size(); ++s) {
    const float weight = s < weights.size() ? weights[s] : 0.0F;
    // Most shapes rest: a zero weight over the positive frame weight is that zero, sign and all.
    if (weight == 0.0F) {
      skin.factors[s] = weight;
      continue;
    }
    // Turns the renderer's weight into a multiple of the stored delta: weight 50 on a frame weight
    // of 100 gives 0.5.
    const float factor = weight / skin.frameWeights[s];
    if (!std::isfinite(factor) || std::fabs(factor) > kMaximumMorphFactor) {
      reason = "morph-weight-outside-audited-range";
      return false;
    }
    skin.factors[s] = factor;
    // A very small weight can underflow to a zero factor, so the factor is tested again. Shapes
    // enter the list in rising order.
    if (factor != 0.0F) skin.activeShapes[static_cast<std::size_t>(skin.activeCount++)] = static_cast<std::int32_t>(s);
  }
  for (std::size_t b = 0; b < skin.bones.size(); ++b) {
    if (!skin.bones[b]) {
      reason = "actual-source-bone-missing";
      return false;
    }
    // Takes a bind-space position to the world: the bindpose first brings it into the bone's
    // space, then the bone's current transform applies.
    const Matrix4x4 m = skin.bones[b]->localToWorldMatrix() * skin.bindposes[b];
    // A matrix that flattens space has no inverse, and NormalMatrix needs one.
    if (!Finite(m) || std::fabs(static_cast<double>(m.determinant())) < 1e-12) {
      reason = "nonfinite-or-degenerate-bone-matrix";
      return false;
    }
    skin.worldMatrices[b] = m;
    skin.columns[b] = ColumnsOf<BoneColumns>(m);
  }
  // The skin's world box now; the block boxes wait for the first query that reaches the skin.
  Vector3 r = Vector3::zero;
  // Adds up how far the driven shapes can move a vertex along each axis. Factors 0.5 and -0.2 with
  // radii 0.02 and 0.05 give 0.01 + 0.01 = 0.02.
  for (std::int32_t i = 0; i < skin.activeCount; ++i) {
    const auto shape = static_cast<std::size_t>(skin.activeShapes[static_cast<std::size_t>(i)]);
    r = r + skin.reachRadius[shape] * std::fabs(skin.factors[shape]);
  }
  // The padding must stay equal to the one in TryGetWorldBounds, which promises the same box
  // without a sample.
  skin.reach = WorldBox<BoneBound, Box, BoneColumns>(skin.reachBones, skin.columns, r, 4e-5F);
  return true;
}

void OxuPetVisibleSurface::BuildTree(Skin& skin) {
  // Leaves the root unset, so Search tests for empty groups before it starts from the root.
  if (skin.groups.empty()) return;
  // A group's centre: the middle of its triangles' bind-space vertices.
  std::vector<Vector3> centres;
  std::vector<std::int32_t> order;
  for (std::size_t g = 0; g < skin.groups.size(); ++g) {
    Vector3 lo(kInfinity, kInfinity, kInfinity);
    Vector3 hi = -lo;
    const std::size_t first = g * kGroupTriangles;
    for (std::size_t t = first; t < std::min(first + kGroupTriangles, skin.triangles.size()); ++t) {
      const Triangle& triangle = skin.triangles[t];
      for (const std::int32_t v : {triangle.a, triangle.b, triangle.c}) {
        lo = Min(lo, skin.source[static_cast<std::size_t>(v)]);
        hi = Max(hi, skin.source[static_cast<std::size_t>(v)]);
      }
    }
    const Vector3 centre = (lo + hi) * 0.5F;
    // Split orders groups by these centres, and a NaN would break the strict ordering that
    // nth_element requires.
    centres.push_back(Finite(centre) ? centre : Vector3::zero);
    order.push_back(static_cast<std::int32_t>(g));
  }
  skin.root = Split(skin, order, centres, 1);
}

// Builds the subtree over some groups and returns its code: a node's index, or ~g for a single
// group, so group 0 is -1 and group 5 is -6. The sign alone tells the two apart. Halving by count
// keeps the tree shallow whatever the shape of the pet.
std::int32_t OxuPetVisibleSurface::Split(Skin& skin, std::span<std::int32_t> groups, std::span<const Vector3> centres,
                                         std::size_t depth) {
  // Search keeps its pending children in this array without growing it. Going depth first leaves
  // at most one waiting sibling per level, so one entry more than the depth is enough.
  skin.visits.resize(std::max(skin.visits.size(), depth + 1));
  if (groups.size() == 1) return ~groups.front();
  const auto index = static_cast<std::int32_t>(skin.nodes.size());
  // The slot is claimed before the children are built, but no reference to it is held: the
  // recursion grows nodes and would leave the reference dangling.
  skin.nodes.emplace_back();
  Vector3 lo(kInfinity, kInfinity, kInfinity);
  Vector3 hi = -lo;
  for (const std::int32_t g : groups) {
    lo = Min(lo, centres[static_cast<std::size_t>(g)]);
    hi = Max(hi, centres[static_cast<std::size_t>(g)]);
  }
  const Vector3 extent = hi - lo;
  // Splits along the longest side of the centres' box; on a tie x goes before y and y before z.
  const int axis = extent.x >= extent.y && extent.x >= extent.z ? 0 : extent.y >= extent.z ? 1 : 2;
  const auto middle = groups.begin() + static_cast<std::ptrdiff_t>(groups.size() / 2);
  std::nth_element(groups.begin(), middle, groups.end(), [&](std::int32_t a, std::int32_t b) {
    const float ca = centres[static_cast<std::size_t>(a)][axis];
    const float cb = centres[static_cast<std::size_t>(b)][axis];
    // Equal centres are settled by group number, so no two groups compare as equal and the same
    // mesh gives the same tree.
    return ca < cb || (ca == cb && a < b);
  });
  const std::size_t half = groups.size() / 2;
  // With at least two groups both halves hold something, so the recursion ends. Five groups split
  // into two and three.
  const std::array<std::int32_t, 2> children{Split(skin, groups.first(half), centres, depth + 1),
                                             Split(skin, groups.subspan(half), centres, depth + 1)};
  // The node's bind-space bounds hold its children's.
  std::vector<BoneBound> bones;
  std::vector<ShapeRadius> radii;
  for (const std::int32_t child : children) {
    std::span<const BoneBound> childBounds;
    std::span<const ShapeRadius> childRadii;
    if (child < 0) {
      const Group& group = skin.groups[static_cast<std::size_t>(~child)];
      childBounds = Slice(skin.groupBounds, group.firstBound, group.bounds);
      childRadii = Slice(skin.groupRadii, group.firstRadius, group.radii);
    } else {
      const Node& node = skin.nodes[static_cast<std::size_t>(child)];
      childBounds = Slice(skin.nodeBounds, node.firstBound, node.bounds);
      childRadii = Slice(skin.nodeRadii, node.firstRadius, node.radii);
    }
    for (const BoneBound& bound : childBounds) {
      AddToBoneBound(bones, bound.bone, bound.bounds.lo);
      AddToBoneBound(bones, bound.bone, bound.bounds.hi);
    }
    for (const ShapeRadius& shape : childRadii) {
      auto found = std::find_if(radii.begin(), radii.end(), [&](const ShapeRadius& r) { return r.shape == shape.shape; });
      if (found == radii.end()) {
        radii.push_back(shape);
      } else {
        found->radius = Max(found->radius, shape.radius);
      }
    }
  }
  // BoxNode finds driven shapes by binary search, which needs this order.
  std::sort(radii.begin(), radii.end(), [](const ShapeRadius& a, const ShapeRadius& b) { return a.shape < b.shape; });
  Node& node = skin.nodes[static_cast<std::size_t>(index)];
  node.children = children;
  node.firstBound = static_cast<std::int32_t>(skin.nodeBounds.size());
  node.bounds = static_cast<std::int32_t>(bones.size());
  node.firstRadius = static_cast<std::int32_t>(skin.nodeRadii.size());
  node.radii = static_cast<std::int32_t>(radii.size());
  skin.nodeBounds.insert(skin.nodeBounds.end(), bones.begin(), bones.end());
  skin.nodeRadii.insert(skin.nodeRadii.end(), radii.begin(), radii.end());
  return index;
}

// Works out the block boxes once per pose, at the first ray that reaches the skin. Nearest-point
// queries use the tree and do not pay for them.
void OxuPetVisibleSurface::BuildBlockBoxes(Skin& skin) {
  if (skin.blocksStamp == stamp_) return;
  skin.blocksStamp = stamp_;
  for (auto& block : skin.blocks) {
    Vector3 r = Vector3::zero;
    for (std::int32_t i = 0; i < skin.activeCount; ++i) {
      const auto shape = static_cast<std::size_t>(skin.activeShapes[static_cast<std::size_t>(i)]);
      r = r + block.shapeRadius[shape] * std::fabs(skin.factors[shape]);
    }
    block.world = WorldBox<BoneBound, Box, BoneColumns>(block.bones, skin.columns, r, 2e-5F);
  }
}

// Gives a current box for a child code, building it on first use in the pose.
const OxuPetVisibleSurface::Box& OxuPetVisibleSurface::ChildBox(Skin& skin, std::int32_t child) {
  if (child < 0) {
    Group& group = skin.groups[static_cast<std::size_t>(~child)];
    // A posed group already has the tight box of its real triangles. Boxing it again from bone
    // bounds would replace that with a looser one.
    if (group.posedStamp != stamp_ && group.boxStamp != stamp_) BoxGroup(skin, group);
    return group.world;
  }
  Node& node = skin.nodes[static_cast<std::size_t>(child)];
  if (node.stamp != stamp_) BoxNode(skin, node);
  return node.world;
}

void OxuPetVisibleSurface::BoxGroup(Skin& skin, Group& group) {
  group.boxStamp = stamp_;
  // The group's own shapes bound its vertices' morphs more tightly than a wider radius.
  Vector3 r = Vector3::zero;
  for (std::int32_t i = group.firstRadius; i < group.firstRadius + group.radii; ++i) {
    const ShapeRadius& shape = skin.groupRadii[static_cast<std::size_t>(i)];
    const float factor = skin.factors[static_cast<std::size_t>(shape.shape)];
    if (factor != 0.0F) r = r + shape.radius * std::fabs(factor);
  }
  group.world = WorldBox<BoneBound, Box, BoneColumns>(Slice(skin.groupBounds, group.firstBound, group.bounds), skin.columns, r, 2e-5F);
}

void OxuPetVisibleSurface::BoxNode(Skin& skin, Node& node) {
  node.stamp = stamp_;
  // A wide node lists many shapes and a pose drives few: then look the driven ones up.
  Vector3 r = Vector3::zero;
  const std::span<const ShapeRadius> radii = Slice(skin.nodeRadii, node.firstRadius, node.radii);
  // Walks the shorter list. With 40 listed shapes and 3 driven ones, that is three binary searches
  // instead of 40 reads. Both branches add the same shapes in rising order, so they give the same
  // radius.
  if (radii.size() <= static_cast<std::size_t>(skin.activeCount)) {
    for (const ShapeRadius& shape : radii) {
      const float factor = skin.factors[static_cast<std::size_t>(shape.shape)];
      if (factor != 0.0F) r = r + shape.radius * std::fabs(factor);
    }
  } else {
    for (std::int32_t i = 0; i < skin.activeCount; ++i) {
      const std::int32_t active = skin.activeShapes[static_cast<std::size_t>(i)];
      const auto found = std::lower_bound(radii.begin(), radii.end(), active, [](const ShapeRadius& a, std::int32_t b) { return a.shape < b; });
      if (found != radii.end() && found->shape == active) r = r + found->radius * std::fabs(skin.factors[static_cast<std::size_t>(active)]);
    }
  }
  node.world = WorldBox<BoneBound, Box, BoneColumns>(Slice(skin.nodeBounds, node.firstBound, node.bounds), skin.columns, r, 2e-5F);
}

inline const Vector3& OxuPetVisibleSurface::Vertex(Skin& skin, std::int32_t vertex) {
  const auto v = static_cast<std::size_t>(vertex);
  return skin.vertexStamp[v] == stamp_ ? skin.world[v] : SkinVertex(skin, v);
}

// Skins a group's triangles, stores their corners, face normals and boxes, and replaces the
// group's estimated box with the one its triangles really fill.
void OxuPetVisibleSurface::PoseGroup(Skin& skin, std::int32_t g) {
  Group& group = skin.groups[static_cast<std::size_t>(g)];
  group.posedStamp = stamp_;
  Lanes lo = {kInfinity, kInfinity, kInfinity, kInfinity};
  Lanes hi = -lo;
  const std::int32_t first = g * kGroupTriangles;
  const std::int32_t end = std::min(first + kGroupTriangles, static_cast<std::int32_t>(skin.triangles.size()));
  for (std::int32_t t = first; t < end; ++t) {
    const Triangle& triangle = skin.triangles[static_cast<std::size_t>(t)];
    PosedTriangle& posed = skin.posed[static_cast<std::size_t>(t)];
    posed.a = Vertex(skin, triangle.a);
    posed.b = Vertex(skin, triangle.b);
    posed.c = Vertex(skin, triangle.c);
    posed.face = FaceNormal(posed.a, posed.b, posed.c);
    // FaceNormal gives length one or zero, so 0.9 separates the two. Finite has to be asked as
    // well, since a NaN length would fail the less-than test and pass for a good face.
    posed.takesHits = Finite(posed.face) && !(posed.face.sqrMagnitude() < 0.9F);
    // A triangle that cannot take a hit in the pose gets an empty box and does not widen its
    // group's: a group of such triangles gets an empty box, which no query reaches.
    if (!posed.takesHits) {
      posed.box = {Vector3(kInfinity, kInfinity, kInfinity), -Vector3(kInfinity, kInfinity, kInfinity)};
      continue;
    }
    // Grown well past the rounding of a closest point: a query beyond the box by more than the
    // best distance is farther from the triangle than the best hit.
    // In lanes, as Min, Max and Abs take each coordinate.
    const Lanes a = {posed.a.x, posed.a.y, posed.a.z, 0.0F};
    const Lanes b = {posed.b.x, posed.b.y, posed.b.z, 0.0F};
    const Lanes c = {posed.c.x, posed.c.y, posed.c.z, 0.0F};
    const Lanes tlo = LanesMin(LanesMin(a, b), c);
    const Lanes thi = LanesMax(LanesMax(a, b), c);
    const Lanes extent = LanesMax(LanesAbs(tlo), LanesAbs(thi));
    // Float rounding grows with the size of the coordinates, and so does the margin: a triangle
    // reaching out to 2 is padded by 1e-5 * (1 + 2) = 3e-5.
    const float pad = 1e-5F * (1.0F + std::max({extent[0], extent[1], extent[2]}));
    const Lanes boxLo = tlo - pad;
    const Lanes boxHi = thi + pad;
    posed.box = {Vector3(boxLo[0], boxLo[1], boxLo[2]), Vector3(boxHi[0], boxHi[1], boxHi[2])};
    lo = LanesMin(lo, boxLo);
    hi = LanesMax(hi, boxHi);
  }
  group.world = {Vector3(lo[0], lo[1], lo[2]), Vector3(hi[0], hi[1], hi[2])};
}

// Recent hits come from earlier queries, perhaps of an earlier pose, so their group is posed
// before their corners are read.
inline void OxuPetVisibleSurface::PoseTriangle(Skin& skin, std::int32_t t) {
  const std::int32_t g = t / kGroupTriangles;
  if (skin.groups[static_cast<std::size_t>(g)].posedStamp != stamp_) PoseGroup(skin, g);
}

// Adds the driven shapes' deltas to a bind-space vector. The member pointer selects position or
// normal, so one loop serves both.
Vector3 OxuPetVisibleSurface::Morphed(const Skin& skin, std::size_t v, Vector3 base, engine::Vector3 MorphDelta::*delta) {
  for (auto m = skin.morphStarts[v]; m < skin.morphStarts[v + 1]; ++m) {
    const MorphDelta& morph = skin.morphs[static_cast<std::size_t>(m)];
    const float factor = skin.factors[static_cast<std::size_t>(morph.shape)];
    if (factor == 0.0F) continue;
    base = base + morph.*delta * factor;
  }
  return base;
}

// Morphs in bind space first, then blends the places the bones give. Two bones weighted 0.75 and
// 0.25 that put the point at x 1 and 2 leave it at 1.25. The stamp marks the result as current for
// the rest of the pose.
const Vector3& OxuPetVisibleSurface::SkinVertex(Skin& skin, std::size_t v) {
  const Vector3 p = Morphed(skin, v, skin.source[v], &MorphDelta::position);
  Lanes world = {0.0F, 0.0F, 0.0F, 0.0F};
  for (auto w = skin.weightStarts[v]; w < skin.weightStarts[v + 1]; ++w) {
    const BoneInfluence& influence = skin.weights[static_cast<std::size_t>(w)];
    world = world + PointLanes(skin.columns[static_cast<std::size_t>(influence.bone)], p) * influence.weight;
  }
  skin.world[v] = Vector3(world[0], world[1], world[2]);
  skin.vertexStamp[v] = stamp_;
  ++report_.verticesEvaluated;
  return skin.world[v];
}

const Vector3& OxuPetVisibleSurface::VertexNormal(Skin& skin, std::int32_t vertex) {
  const auto v = static_cast<std::size_t>(vertex);
  if (skin.normalStamp[v] == stamp_) return skin.worldNormals[v];
  // Apart from the position's sums: a normal is only read for a hit's face.
  const Vector3 n = Morphed(skin, v, skin.normals[v], &MorphDelta::normal);
  Vector3 normal = Vector3::zero;
  for (auto w = skin.weightStarts[v]; w < skin.weightStarts[v + 1]; ++w) {
    const BoneInfluence& influence = skin.weights[static_cast<std::size_t>(w)];
    normal = normal + Direction(NormalMatrix(skin, influence.bone), n) * influence.weight;
  }
  const float length = normal.magnitude();
  // Bones pulling in opposite directions can cancel the sum. The zero returned then has no say in
  // the sign test of Normal.
  skin.worldNormals[v] = length > 1e-5F ? normal / length : Vector3::zero;
  skin.normalStamp[v] = stamp_;
  return skin.worldNormals[v];
}

// The inverse transpose keeps normals perpendicular to the surface under uneven scaling. It is
// computed per bone on first need in a pose, which SampleSkin's determinant check makes possible.
const Matrix4x4& OxuPetVisibleSurface::NormalMatrix(Skin& skin, std::int32_t bone) {
  const auto b = static_cast<std::size_t>(bone);
  if (skin.normalMatrixStamp[b] != stamp_) {
    skin.normalMatrices[b] = skin.worldMatrices[b].inverse().transpose();
    skin.normalMatrixStamp[b] = stamp_;
  }
  return skin.normalMatrices[b];
}

// Samples the cached alpha as 0..1 at a UV, wrapping the coordinate first and then each texel
// index. Filter modes other than Point take the bilinear path.
float OxuPetVisibleSurface::AlphaAt(const Alpha& alpha, float u, float v) {
  const float wu = Wrap(u, alpha.wrapU);
  const float wv = Wrap(v, alpha.wrapV);
  auto texel = [&alpha](int x, int y) {
    const int ix = WrapIndex(x, alpha.width, alpha.wrapU);
    const int iy = WrapIndex(y, alpha.height, alpha.wrapV);
    return static_cast<float>(alpha.values[static_cast<std::size_t>(iy) * static_cast<std::size_t>(alpha.width) +
                                           static_cast<std::size_t>(ix)]) /
           255.0F;
  };
  if (alpha.filter == engine::FilterMode::Point) {
    return texel(static_cast<int>(std::floor(wu * static_cast<float>(alpha.width))),
                 static_cast<int>(std::floor(wv * static_cast<float>(alpha.height))));
  }
  // Texel centres lie at half steps. With width 4, a coordinate of 0.5 gives x 1.5 and mixes
  // texels 1 and 2 equally; a coordinate of 0 gives -0.5 and mixes texels -1 and 0, the first of
  // which is wrapped.
  const float x = wu * static_cast<float>(alpha.width) - 0.5F;
  const float y = wv * static_cast<float>(alpha.height) - 0.5F;
  const int x0 = static_cast<int>(std::floor(x));
  const int y0 = static_cast<int>(std::floor(y));
  const float fx = std::clamp(x - static_cast<float>(x0), 0.0F, 1.0F);
  const float fy = std::clamp(y - static_cast<float>(y0), 0.0F, 1.0F);
  const float bottom = texel(x0, y0) * (1 - fx) + texel(x0 + 1, y0) * fx;
  const float top = texel(x0, y0 + 1) * (1 - fx) + texel(x0 + 1, y0 + 1) * fx;
  return bottom * (1 - fy) + top * fy;
}

// Tells whether the alpha at a point of a triangle passes the material's cutoff, with the UV
// blended from the corners by the barycentric weights.
bool OxuPetVisibleSurface::Visible(const Skin& skin, const Triangle& triangle, const Vector3& barycentric) const {
  const MaterialMask& mask = skin.materials[static_cast<std::size_t>(triangle.material)];
  if (!mask.known) return false;
  float alpha = 1.0F;
  if (mask.alpha != nullptr) {
    const auto& uv = skin.uv;
    const engine::Vector2 t = uv[static_cast<std::size_t>(triangle.a)] * barycentric.x +
                              uv[static_cast<std::size_t>(triangle.b)] * barycentric.y +
                              uv[static_cast<std::size_t>(triangle.c)] * barycentric.z;
    const float u = t.x * mask.scale.x + mask.offset.x;
    const float v = t.y * mask.scale.y + mask.offset.y;
    // AlphaAt converts these to integers, which has no defined result for NaN or infinity.
    if (!std::isfinite(u) || !std::isfinite(v)) return false;
    alpha = AlphaAt(*mask.alpha, u, v);
  }
  // A positive cutoff gets a margin of 0.005: at cutoff 0.5, texture alpha 0.6 times colour alpha
  // 0.8 is 0.48 and fails against 0.505. A cutoff of zero gets none, so even alpha 0 passes.
  return alpha * mask.colorAlpha >= mask.cutoff + (mask.cutoff > 0.0F ? 0.005F : 0.0F);
}

// The face normal's sign follows the winding, which a mirroring bone reverses. The blended vertex
// normals decide which side is outward, while the direction stays that of the flat face.
Vector3 OxuPetVisibleSurface::Normal(Skin& skin, const Triangle& triangle, const Vector3& face, const Vector3& barycentric) {
  Vector3 n = face;
  const Vector3 blended = VertexNormal(skin, triangle.a) * barycentric.x + VertexNormal(skin, triangle.b) * barycentric.y +
                          VertexNormal(skin, triangle.c) * barycentric.z;
  if (Vector3::Dot(n, blended) < 0.0F) n = -n;
  return n;
}

bool OxuPetVisibleSurface::Available() const {
  // Asked again at each query: a pose from an earlier frame has expired, and the callback may
  // change its answer within a frame.
  return report_.available && report_.lastPoseFrame == engine::Time::frameCount() && isActiveAndEnabled() && canSample_ &&
         canSample_();
}

// Looks the question up among the last answers of this pose before searching. Misses are
// remembered like hits, and a match must have exactly the same coordinates and limit.
bool OxuPetVisibleSurface::ClosestSurfacePoint(const Vector3& point, OxuPetSurfaceHit& hit, float maxDistance) {
  hit = {};
  ++report_.queries;
  if (!Available() || !Finite(point) || !std::isfinite(maxDistance) || maxDistance < 0.0F) return false;
  for (std::size_t i = 0; i < answerCount_; ++i) {
    const Answer& answer = answers_[i];
    if (answer.point.x == point.x && answer.point.y == point.y && answer.point.z == point.z && answer.maxDistance == maxDistance) {
      hit = answer.hit;
      return answer.found;
    }
  }
  const bool found = Search(point, hit, maxDistance);
  answers_[nextAnswer_] = {point, maxDistance, found, hit};
  nextAnswer_ = (nextAnswer_ + 1) % kAnswers;
  // The list fills up and then overwrites its oldest entry. When nextAnswer_ wraps to 0 the list
  // has just become full, and max keeps the count there afterwards.
  answerCount_ = std::max(answerCount_, nextAnswer_ == 0 ? kAnswers : nextAnswer_);
  return found;
}

// Returns whether the triangle became the best hit so far. Its group must already be posed in this
// pose, because the box and corners are read as they stand.
inline bool OxuPetVisibleSurface::TryTriangle(std::size_t s, std::int32_t t, const Vector3& point, float& best,
                                              std::int64_t& bestOrder, OxuPetSurfaceHit& hit) {
  const PosedTriangle& posed = skins_[s].posed[static_cast<std::size_t>(t)];
  ++report_.trianglesVisited;
  // A box exactly at the best distance still goes on, since a later triangle wins a tie.
  if (!posed.takesHits || SquaredDistance(point, posed.box) > best) return false;
  return TryClosest(s, t, point, best, bestOrder, hit);
}

bool OxuPetVisibleSurface::TryClosest(std::size_t s, std::int32_t t, const Vector3& point, float& best, std::int64_t& bestOrder,
                                      OxuPetSurfaceHit& hit) {
  Skin& skin = skins_[s];
  const PosedTriangle& posed = skin.posed[static_cast<std::size_t>(t)];
  Vector3 bary;
  const Vector3 q = ClosestPointOnTriangle(point, posed.a, posed.b, posed.c, bary);
  const float d = (point - q).sqrMagnitude();
  // Packs skin and triangle into one number that compares by skin first: skin 1, triangle 5 is
  // 4294967301. Search takes it apart again for the winner.
  const std::int64_t order = (static_cast<std::int64_t>(s) << 32) + t;
  if (d > best || (d == best && order < bestOrder)) return false;
  const Triangle& triangle = skin.triangles[static_cast<std::size_t>(t)];
  // Tested at the closest point, after the cheaper distance test. A transparent point leaves best
  // as it was, so triangles farther off stay in the running.
  if (!Visible(skin, triangle, bary)) {
    ++report_.alphaRejected;
    return false;
  }
  best = d;
  bestOrder = order;
  hit.Point = q;
  // Kept so that Search can work out the normal once, for the final winner, instead of for each
  // triangle that led for a while.
  bestBarycentric_ = bary;
  return true;
}

bool OxuPetVisibleSurface::Search(const Vector3& point, OxuPetSurfaceHit& hit, float maxDistance) {
  // Distances are compared as squares, so a limit of 0.1 becomes 0.01, and a limit of 0 means no
  // limit.
  float best = maxDistance > 0.0F ? maxDistance * maxDistance : kInfinity;
  bool found = false;
  // The answer is the visible triangle point nearest to the query, the later triangle (skin, then
  // triangle) among equal distances. Recent hits are tried first, then the search tree's children
  // within reach of the best hit; a group is posed the first time a query of the pose reaches it
  // and passed over when its posed box is beyond the best hit. Every box holds its triangles in
  // the pose, so only triangles that cannot be within the best distance are skipped; a triangle
  // tried twice gives the same outcome both times, so neither the warm start nor the order of the
  // visits changes the answer, only the work.
  std::int64_t bestOrder = -1;
  for (std::size_t s = 0; s < skins_.size(); ++s) {
    // A skin beyond reach poses no recent hit. The recent hit whose box is nearest goes first: the
    // others then mostly fall to their boxes instead of each taking the lead in turn, with its
    // alpha and normal looked up.
    Skin& skin = skins_[s];
    if (skin.groups.empty() || SquaredDistance(point, skin.reach) > best) continue;
    std::size_t first = skin.recentHits.size();
    float nearest = kInfinity;
    for (std::size_t i = 0; i < skin.recentHits.size(); ++i) {
      const std::int32_t t = skin.recentHits[i];
      // A negative entry is a slot that has not been filled yet.
      if (t < 0) continue;
      PoseTriangle(skin, t);
      const PosedTriangle& posed = skin.posed[static_cast<std::size_t>(t)];
      const float d = SquaredDistance(point, posed.box);
      // An index equal to the size means none chosen yet, so the first filled slot is taken even
      // when its box is empty and infinitely far.
      if (first == skin.recentHits.size() || d < nearest) {
        first = i;
        nearest = d;
      }
    }
    if (first == skin.recentHits.size()) continue;
    // The call stands left of the ||, so it runs even when a hit has already been found.
    found = TryTriangle(s, skin.recentHits[first], point, best, bestOrder, hit) || found;
    for (std::size_t i = 0; i < skin.recentHits.size(); ++i) {
      if (i != first && skin.recentHits[i] >= 0) found = TryTriangle(s, skin.recentHits[i], point, best, bestOrder, hit) || found;
    }
  }
  for (std::size_t s = 0; s < skins_.size(); ++s) {
    Skin& skin = skins_[s];
    if (skin.groups.empty() || SquaredDistance(point, skin.reach) > best) continue;
    // Depth first, the nearer child first: the first groups reached hold the nearest triangles, so
    // the best distance falls early and most other boxes fail against it.
    std::size_t pending = 0;
    // The root goes in at distance 0 because the skin's reach box has just been tested. In a skin
    // with one group the root is that group's negative code, and the loop handles it like any
    // other.
    skin.visits[pending++] = {0.0F, skin.root};
    while (pending > 0) {
      const Reach reach = skin.visits[--pending];
      // The best distance may have dropped since this child was pushed.
      if (reach.distance > best) continue;
      if (reach.child < 0) {
        const std::int32_t g = ~reach.child;
        const Group& group = skin.groups[static_cast<std::size_t>(g)];
        if (group.posedStamp != stamp_) {
          PoseGroup(skin, g);
          // The child was pushed on the strength of its estimated box; the posed box may be
          // smaller and out of reach.
          if (SquaredDistance(point, group.world) > best) continue;
        }
        const std::int32_t first = g * kGroupTriangles;
        const std::int32_t end = std::min(first + kGroupTriangles, static_cast<std::int32_t>(skin.triangles.size()));
        for (std::int32_t t = first; t < end; ++t) found = TryTriangle(s, t, point, best, bestOrder, hit) || found;
        continue;
      }
      Node& node = skin.nodes[static_cast<std::size_t>(reach.child)];
      const auto [left, right] = node.children;
      const Box& a = ChildBox(skin, left);
      const Box& b = ChildBox(skin, right);
      // The children's boxes may already be tight ones from posed groups. Their union then
      // tightens this node for later queries of the same pose.
      node.world = {Min(a.lo, b.lo), Max(a.hi, b.hi)};
      node.stamp = stamp_;
      const Reach near{SquaredDistance(point, a), left};
      const Reach far{SquaredDistance(point, b), right};
      const bool swap = far.distance < near.distance;
      // The last one pushed is taken first, so the farther child goes in before the nearer one.
      for (const Reach& next : {swap ? near : far, swap ? far : near}) {
        if (next.distance <= best) skin.visits[pending++] = next;
      }
    }
  }
  if (found) {
    Skin& skin = skins_[static_cast<std::size_t>(bestOrder >> 32)];
    const auto t = static_cast<std::int32_t>(bestOrder & 0xFFFFFFFF);
    hit.Normal = Normal(skin, skin.triangles[static_cast<std::size_t>(t)], skin.posed[static_cast<std::size_t>(t)].face, bestBarycentric_);
    hit.Distance = std::sqrt(best);
    // Remembers distinct triangles in a ring that overwrites the oldest. Triangle numbers do not
    // depend on the pose, so they still give a good start in the next frame.
    if (std::find(skin.recentHits.begin(), skin.recentHits.end(), t) == skin.recentHits.end()) {
      skin.recentHits[skin.nextRecent] = t;
      skin.nextRecent = (skin.nextRecent + 1) % skin.recentHits.size();
    }
  }
  return found;
}

// Finds the nearest visible triangle along a ray through the blocks, skinning vertices as it
// reaches them. The direction is normalised, so distances are true lengths and are compared
// unsquared, unlike in Search.
bool OxuPetVisibleSurface::Raycast(const PetSurfaceRay& ray, OxuPetSurfaceHit& hit, float maxDistance) {
  hit = {};
  ++report_.queries;
  if (!Available() || !Finite(ray.origin) || !Finite(ray.direction) || ray.direction.sqrMagnitude() < 1e-12F ||
      !std::isfinite(maxDistance) || maxDistance < 0.0F) {
    return false;
  }
  const Vector3 direction = ray.direction.normalized();
  float best = maxDistance > 0.0F ? maxDistance : std::numeric_limits<float>::infinity();
  bool found = false;
  for (auto& skin : skins_) {
    if (RayEnters(ray.origin, direction, skin.reach.lo, skin.reach.hi) > best) continue;
    BuildBlockBoxes(skin);
    for (const Block& block : skin.blocks) {
      if (RayEnters(ray.origin, direction, block.world.lo, block.world.hi) > best) continue;
      for (std::int32_t t = block.first; t < block.first + block.count; ++t) {
        const Triangle& triangle = skin.triangles[static_cast<std::size_t>(t)];
        const Vector3 a = Vertex(skin, triangle.a);
        const Vector3 b = Vertex(skin, triangle.b);
        const Vector3 c = Vertex(skin, triangle.c);
        ++report_.trianglesVisited;
        const Vector3 e1 = b - a, e2 = c - a;
        const Vector3 p = Vector3::Cross(direction, e2);
        const float det = Vector3::Dot(e1, p);
        // A determinant near zero means the ray runs along the triangle's plane or the triangle
        // has almost no area. Both signs pass, so a triangle can be hit from either side.
        if (std::fabs(det) < 1e-10F) continue;
        const float inv = 1.0F / det;
        const Vector3 s = ray.origin - a;
        const float u = Vector3::Dot(s, p) * inv;
        if (u < 0.0F || u > 1.0F) continue;
        const Vector3 q = Vector3::Cross(s, e1);
        const float v = Vector3::Dot(direction, q) * inv;
        if (v < 0.0F || u + v > 1.0F) continue;
        const float distance = Vector3::Dot(e2, q) * inv;
        // A hit at exactly the best distance is still taken, so the later triangle wins a tie, as
        // in Search.
        if (!std::isfinite(distance) || distance < 0.0F || distance > best) continue;
        // The weights belong to a, b and c in that order: u 0.25 and v 0.5 leave 0.25 for a.
        const Vector3 bary(1 - u - v, u, v);
        if (!Visible(skin, triangle, bary)) {
          ++report_.alphaRejected;
          continue;
        }
        const Vector3 normal = Normal(skin, triangle, FaceNormal(a, b, c), bary);
        // A face too small for a normal is passed over before best changes, so it cannot hide a
        // triangle behind it.
        if (normal.sqrMagnitude() < 0.9F) continue;
        best = distance;
        hit = {ray.origin + direction * distance, normal, distance};
        found = true;
      }
    }
  }
  return found;
}

// Gives the posed world position of one source vertex, with renderers numbered in the order given
// to Bind. It needs a pose sampled this frame, as queries do.
bool OxuPetVisibleSurface::TryGetWorldVertex(int rendererIndex, int vertex, Vector3& world) {
  world = Vector3::zero;
  if (rendererIndex < 0 || static_cast<std::size_t>(rendererIndex) >= skins_.size() || !Available()) return false;
  Skin& skin = skins_[static_cast<std::size_t>(rendererIndex)];
  if (vertex < 0 || static_cast<std::size_t>(vertex) >= skin.source.size()) return false;
  world = Vertex(skin, vertex);
  return Finite(world);
}

// The skins' reach boxes as SamplePose would build them from the scene now (the same matrices, the
// same morph radius), without the rest of the pose: what a frame that samples nothing needs.
bool OxuPetVisibleSurface::TryGetWorldBounds(engine::Bounds& bounds) const {
  if (!bound_ || !isActiveAndEnabled() || !canSample_ || !canSample_()) return false;
  Vector3 lo(kInfinity, kInfinity, kInfinity);
  Vector3 hi = -lo;
  for (const Skin& skin : skins_) {
    if (!skin.renderer) return false;
    const std::vector<float>& weights = skin.renderer->blendShapeWeights();
    Vector3 r = Vector3::zero;
    // Goes over all shapes with fresh weights, because factors and activeShapes belong to the last
    // sampled pose and may be out of date.
    for (std::size_t s = 0; s < skin.frameWeights.size(); ++s) {
      const float weight = s < weights.size() ? weights[s] : 0.0F;
      if (weight == 0.0F) continue;  // a zero factor, as in SampleSkin
      const float factor = weight / skin.frameWeights[s];
      // Refuses under the same limits as SampleSkin, so the caller goes on to sample and gets the
      // reason there.
      if (!std::isfinite(factor) || std::fabs(factor) > kMaximumMorphFactor) return false;
      if (factor != 0.0F) r = r + skin.reachRadius[s] * std::fabs(factor);
    }
    for (const BoneBound& bound : skin.reachBones) {
      const auto bone = static_cast<std::size_t>(bound.bone);
      if (!skin.bones[bone]) return false;
      const Matrix4x4 m = skin.bones[bone]->localToWorldMatrix() * skin.bindposes[bone];
      if (!Finite(m)) return false;
      AddTransformedBox(m, bound.bounds.lo - r, bound.bounds.hi + r, lo, hi);
    }
  }
  // With no bone bounds in any skin the box is still inverted, and there is nothing to report.
  if (!(lo.x <= hi.x)) return false;
  const Vector3 padding(4e-5F, 4e-5F, 4e-5F);
  bounds.SetMinMax(lo - padding, hi + padding);
  return true;
}

void OxuPetVisibleSurface::OnDisable() {
  report_.unavailableReason = "surface-disabled";
  // Takes effect at once: after enabling the object again, queries refuse until a new SamplePose
  // succeeds, even within the same frame.
  report_.available = false;
}

}  // namespace oxu::pet
