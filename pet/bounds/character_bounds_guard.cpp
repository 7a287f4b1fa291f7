/*
 * Decides whether the rendered character lies inside an area given in the anchor's local space.
 * The constructor prepares for each renderer a conservative box, split by bone for skinned meshes,
 * that covers the shape weights the asset may drive. Fits times and counts one Evaluate pass,
 * which tries that cheap box first and falls back to testing actual vertices, so a box that is too
 * large costs time but does not refuse by itself. The pass stops at the first failing renderer and
 * leaves the reason in diagnostic_. Broad boxes are memoized per pose and can be shared between
 * two guards; after Dispose evaluation refuses.
 */
#include "pet/bounds/character_bounds_guard.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/stopwatch.h"
#include "platform/engine/mesh/cloth.h"
#include "platform/engine/mesh/mesh_renderer.h"

namespace oxu::pet {
namespace {

using engine::Bounds;
using engine::Matrix4x4;
using engine::Vector3;

bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// A flat or inverted box is refused, as is one with a NaN or infinite corner.
bool Valid(const Bounds& box) {
  const Vector3 size = box.max() - box.min();
  return Finite(box.min()) && Finite(box.max()) && size.x > 0.0F && size.y > 0.0F && size.z > 0.0F;
}

// Four floats in one register: each lane takes the same operations in the same order as the
// scalar code it replaces, so the results are the same to the bit.
using Lanes = float __attribute__((vector_size(16)));

// The spare lane is 0, so lane arithmetic on finite points keeps it finite.
Lanes LanesOf(const Vector3& v) { return Lanes{v.x, v.y, v.z, 0.0F}; }

// Mathf::Min and Mathf::Max lane by lane.
Lanes Min(Lanes a, Lanes b) { return a < b ? a : b; }
Lanes Max(Lanes a, Lanes b) { return a > b ? a : b; }

// x - x is 0 for a finite x and NaN for an infinity or NaN; a NaN survives every later sum.
Lanes Residue(Lanes v) { return v - v; }

bool Valid(const Matrix4x4& m) {
  static_assert(sizeof(Matrix4x4) == 4 * sizeof(Lanes));
  Lanes columns[4];
  std::memcpy(static_cast<void*>(columns), &m, sizeof columns);
  // One sum tests all sixteen elements: it is 0 when they are finite, and a single NaN or infinity
  // makes its lane NaN, which fails the == 0 tests below.
  const Lanes residue = (Residue(columns[0]) + Residue(columns[1])) + (Residue(columns[2]) + Residue(columns[3]));
  if (!(residue[0] == 0.0F && residue[1] == 0.0F && residue[2] == 0.0F && residue[3] == 0.0F)) return false;
  // A collapsed matrix would flatten the geometry to a plane or a point. A uniform scale of 0.001
  // has determinant 1e-9 and passes; 0.00001 has 1e-15 and does not.
  return std::fabs(static_cast<double>(m.determinant())) > 1e-12;
}

// The flag marks whether the box holds a point yet. Without it the first point would be joined to
// whatever the box started as, and a default box would drag its own position in.
void Encapsulate(Bounds& box, bool& any, const Vector3& point) {
  if (!any) {
    box = Bounds(point, Vector3::zero);
    any = true;
  } else {
    box.Encapsulate(point);
  }
}

// The box's eight corners through the matrix: x sign from bit 0, y from bit 1, z negative for 0-3.
// Each corner is Matrix4x4::MultiplyPoint3x4 and each step Bounds::Encapsulate, with the same
// operations in the same order: the products of a column with the two values of a coordinate are
// taken once, and the growing box stays in registers (centre and extents, as Bounds holds it).
// A non-finite corner fails the whole box, which its caller then drops, so the corners are tested
// together once all are in.
bool AddCorners(const Bounds& box, const Matrix4x4& m, Bounds& into, bool& any) {
  const Vector3 c = box.center();
  const Vector3 e = box.extents();
  const float x[2] = {c.x + -e.x, c.x + e.x};
  const float y[2] = {c.y + -e.y, c.y + e.y};
  const float z[2] = {c.z + -e.z, c.z + e.z};
  // The columns carry 0 in the spare lane because only the upper three rows of the matrix count
  // for a point.
  const Lanes cx{m.m00, m.m10, m.m20, 0.0F};
  const Lanes cy{m.m01, m.m11, m.m21, 0.0F};
  const Lanes cz{m.m02, m.m12, m.m22, 0.0F};
  const Lanes t{m.m03, m.m13, m.m23, 0.0F};
  const Lanes px[2] = {cx * x[0], cx * x[1]};
  const Lanes py[2] = {cy * y[0], cy * y[1]};
  const Lanes pz[2] = {cz * z[0], cz * z[1]};
  Lanes centre = LanesOf(into.center());
  Lanes extents = LanesOf(into.extents());
  // Every lane of every corner finite.
  Lanes residue{};
  const auto add = [&](int i, int j, int k) {
    const Lanes p = ((px[i] + py[j]) + pz[k]) + t;
    residue += Residue(p);
    // The first corner replaces the box, so what the caller's box held before does not matter
    // while any is false.
    if (!any) {
      centre = p;
      extents = Lanes{};
      any = true;
    } else {
      // Go back to the two faces, widen them, then return to centre and half size. A box holding
      // just x = 0 that meets p = 2 gets lo 0, hi 2, extents 1 and centre 1.
      const Lanes lo = Min(centre - extents, p);
      const Lanes hi = Max(centre + extents, p);
      extents = (hi - lo) * 0.5F;
      centre = lo + extents;
    }
  };
  // Spelled out in corner order, so that every index is a constant.
  add(0, 0, 0);
  add(1, 0, 0);
  add(0, 1, 0);
  add(1, 1, 0);
  add(0, 0, 1);
  add(1, 0, 1);
  add(0, 1, 1);
  add(1, 1, 1);
  into.set_center(Vector3(centre[0], centre[1], centre[2]));
  into.set_extents(Vector3(extents[0], extents[1], extents[2]));
  // The spare lane is left out: it holds no coordinate, and 0 times an infinite corner value would
  // make it NaN. On false the box has already been altered and must not be used.
  return residue[0] == 0.0F && residue[1] == 0.0F && residue[2] == 0.0F;
}

struct WeightAudit {
  bool finite = true;   // every weight is finite
  bool audited = true;  // and none is negative or above the largest the asset may drive its shape to
};

// Passes without early exits, so that they vectorise: the face has hundreds of shapes. The two
// range tests are joined bitwise, since a short-circuit would put a branch in the loop and keep
// it scalar. A maximum is always finite, so weights all within range are all finite too: the
// finiteness pass runs only after a weight fell outside.
WeightAudit Audit(const std::vector<float>& current, const std::vector<float>& maxima) {
  const std::size_t audited = std::min(current.size(), maxima.size());
  int outside = 0;
  for (std::size_t s = 0; s < audited; ++s) {
    const float weight = current[s];
    // The comparisons are negated so that a NaN, for which both are false, counts as outside.
    outside |= static_cast<int>(!(weight >= 0.0F)) | static_cast<int>(!(weight <= maxima[s]));
  }
  // Shapes beyond the audited maxima have no allowance, so they must be exactly 0. This happens
  // when the list of maxima is shorter than the renderer's list of weights.
  for (std::size_t s = audited; s < current.size(); ++s) {
    const float weight = current[s];
    outside |= static_cast<int>(!(weight >= 0.0F)) | static_cast<int>(!(weight <= 0.0F));
  }
  if (outside == 0) return {true, true};
  int nonFinite = 0;
  for (const float weight : current) nonFinite |= static_cast<int>(!(std::fabs(weight) <= FLT_MAX));
  // Finite but out of range is no refusal: it only means the prepared box does not cover this
  // face, and Evaluate goes on to the exact test.
  return {nonFinite == 0, false};
}

// Bit-equal values: the same arithmetic on them gives the same result.
template <typename T>
bool Same(const T& a, const T& b) {
  // Stricter than ==, since 0 and -0 count as different, yet a NaN equals itself. A needless
  // difference merely costs a rebuild or a refused sharing.
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// Bounds::Contains for both corners of the box, inline: out only when below a face or above one.
bool Contains(const Bounds& area, const Bounds& box) {
  // A NaN corner would count as inside, because no comparison puts it outside. BuildBroadBox
  // therefore has to reject non-finite boxes before they get here.
  const Vector3 c = area.center();
  const Vector3 e = area.extents();
  const Vector3 lo(c.x - e.x, c.y - e.y, c.z - e.z);
  const Vector3 hi(c.x + e.x, c.y + e.y, c.z + e.z);
  const auto inside = [&](const Vector3& p) {
    return !(p.x < lo.x || p.x > hi.x) && !(p.y < lo.y || p.y > hi.y) && !(p.z < lo.z || p.z > hi.z);
  };
  return inside(box.min()) && inside(box.max());
}

std::shared_ptr<engine::Mesh> CurrentMesh(const engine::Ref<engine::Renderer>& renderer) {
  if (auto skin = renderer.As<engine::SkinnedMeshRenderer>()) return skin->sharedMesh();
  if (auto filter = renderer->GetComponent<engine::MeshFilter>()) return filter->sharedMesh();
  return nullptr;
}

}  // namespace

OxuCharacterBoundsGuard::OxuCharacterBoundsGuard(engine::Ref<engine::Transform> anchor, const engine::Ref<engine::Transform>& visualRoot,
                                                 const std::vector<engine::Ref<engine::Renderer>>& renderers,
                                                 const OxuCharacterAsset& asset)
    : anchor_(std::move(anchor)) {
  for (const auto& renderer : renderers) {
    // An entry is added even for a null renderer or one without a mesh. Evaluate then refuses the
    // whole character instead of overlooking the part it cannot measure.
    Entry& entry = entries_.emplace_back();
    entry.renderer = renderer;
    if (!renderer) continue;
    entry.skin = renderer.As<engine::SkinnedMeshRenderer>();
    entry.filter = renderer->GetComponent<engine::MeshFilter>();
    entry.source = entry.skin ? entry.skin->sharedMesh() : entry.filter ? entry.filter->sharedMesh() : nullptr;
    if (!entry.source) continue;
    entry.vertices.reserve(static_cast<std::size_t>(entry.source->vertexCount()));
    if (entry.skin) {
      // Only skinned renderers need a mesh to bake into. The guard owns it and destroys it in
      // Dispose.
      entry.snapshot = engine::Mesh::Create("Oxu bounds exact snapshot");
      entry.snapshot->MarkDynamic();
      entry.snapshot->set_hideFlags(engine::HideFlags::HideAndDontSave);
    }
    try {
      entry.broadReady = BuildBroad(entry, visualRoot, asset);
    } catch (const std::exception&) {
      // A failed preparation is not fatal: the renderer just goes through the exact test every
      // time.
      entry.broadReady = false;
    }
  }
}

OxuCharacterBoundsGuard::~OxuCharacterBoundsGuard() { Dispose(); }

// Raises the maximum weight of the shapes that the asset drives on this entry's renderer. Targets
// for other renderers are passed over; one that belongs here but names an unknown shape or a
// negative weight returns false, which makes BuildBroad give up on the broad box.
bool OxuCharacterBoundsGuard::AddTargets(Entry& entry, const engine::Ref<engine::Transform>& visualRoot,
                                         const std::vector<std::optional<ShapeTarget>>& targets) {
  const engine::Ref<engine::Transform> own = entry.renderer->transform();
  for (const auto& target : targets) {
    if (!target) continue;
    const std::string path = target->rendererPath.value_or("");
    const engine::Ref<engine::Transform> node = path == "." ? visualRoot : (visualRoot ? visualRoot->Find(path) : nullptr);
    if (!node || node != own) continue;
    const int index = entry.source->GetBlendShapeIndex(target->shapeName.value_or(""));
    const float hi = std::max(target->closedWeight, target->openWeight);
    const float lo = std::min(target->closedWeight, target->openWeight);
    if (index < 0 || !std::isfinite(hi) || !(lo >= 0.0F)) return false;
    float& maximum = entry.maximumShapeWeights[static_cast<std::size_t>(index)];
    // The same shape may appear in mouth, eyelids and several expressions, so the largest weight
    // wins: targets of 60 and 100 leave 100.
    maximum = std::max(maximum, hi);
  }
  return true;
}

// Prepares what the broad test needs: per vertex the lowest and highest position that permitted
// shape weights can reach, gathered into one box per influencing bone, or into a single box when
// no bones are involved. False means the geometry cannot be bounded this way, and the entry then
// relies on ExactFits.
bool OxuCharacterBoundsGuard::BuildBroad(Entry& entry, const engine::Ref<engine::Transform>& visualRoot, const OxuCharacterAsset& asset) {
  const engine::Mesh& source = *entry.source;
  if (!source.isReadable() || source.vertexCount() < 1) return false;
  const std::vector<Vector3>& vertices = source.vertices();
  if (!std::all_of(vertices.begin(), vertices.end(), Finite)) return false;
  std::vector<Vector3> low = vertices;
  std::vector<Vector3> high = vertices;
  if (entry.skin) {
    // Shapes the asset does not mention keep a maximum of 0, so Audit sends any other weight on
    // them to the exact test.
    entry.maximumShapeWeights.assign(static_cast<std::size_t>(source.blendShapeCount()), 0.0F);
    if (asset.mouth && !AddTargets(entry, visualRoot, *asset.mouth)) return false;
    if (asset.eyelids && !AddTargets(entry, visualRoot, *asset.eyelids)) return false;
    if (asset.expressions) {
      for (const auto& expression : *asset.expressions) {
        if (expression && expression->targets && !AddTargets(entry, visualRoot, *expression->targets)) return false;
      }
    }
    for (int shape = 0; shape < source.blendShapeCount(); ++shape) {
      const float m = entry.maximumShapeWeights[static_cast<std::size_t>(shape)];
      if (m == 0.0F) continue;
      // With a single frame, and no weight above that frame's, the offset grows in proportion to
      // the weight. Several frames or a weight past the frame would break the scaling used below.
      if (source.GetBlendShapeFrameCount(shape) != 1) return false;
      const engine::BlendShapeFrame& frame = source.GetBlendShapeFrame(shape, 0);
      const float f = frame.weight;
      if (!std::isfinite(f) || !(f > 0.0F) || m > f) return false;
      const float scale = m / f;
      for (std::size_t v = 0; v < vertices.size(); ++v) {
        const Vector3 d = frame.deltaVertices[v] * scale;
        if (!Finite(d)) return false;
        // Offsets are split by sign so that every mix of weights from 0 up to the maxima is
        // covered. With m = 50 and f = 100 a delta of (0.02, -0.04, 0) becomes (0.01, -0.02, 0):
        // low moves by -0.02 in y, high by 0.01 in x.
        low[v] += Vector3::Min(d, Vector3::zero);
        high[v] += Vector3::Max(d, Vector3::zero);
      }
    }
    entry.bones = entry.skin->bones();
    entry.bindposes = source.bindposes();
    const auto& counts = source.GetBonesPerVertex();
    const auto& weights = source.GetAllBoneWeights();
    if (!weights.empty() || !entry.bones.empty()) {
      // Bones, bind poses and per-vertex counts are indexed together below, so their sizes have to
      // agree first.
      if (counts.size() != vertices.size() || entry.bones.empty() || entry.bones.size() != entry.bindposes.size()) return false;
      entry.influenceBounds.assign(entry.bones.size(), Bounds());
      entry.influenced.assign(entry.bones.size(), false);
      // Runs through the flat weight list across vertices: with counts 2 and 1, the first vertex
      // takes weights 0 and 1 and the second takes weight 2.
      std::size_t next = 0;
      for (std::size_t v = 0; v < vertices.size(); ++v) {
        if (counts[v] == 0) return false;
        double sum = 0.0;
        for (std::size_t i = 0; i < counts[v]; ++i, ++next) {
          if (next >= weights.size()) return false;
          const engine::BoneWeight1 influence = weights[next];
          if (!std::isfinite(influence.weight) || influence.weight < 0.0F || influence.boneIndex < 0 ||
              static_cast<std::size_t>(influence.boneIndex) >= entry.bones.size()) {
            return false;
          }
          // Skipped before the bone is looked at, so a missing bone that carries no weight does no
          // harm.
          if (influence.weight == 0.0F) continue;
          const auto bone = static_cast<std::size_t>(influence.boneIndex);
          if (!entry.bones[bone] || !Valid(entry.bindposes[bone])) return false;
          bool any = entry.influenced[bone];
          // The low and high points span the vertex's whole reach, so enclosing both encloses
          // every shape mix in this bone's space.
          Encapsulate(entry.influenceBounds[bone], any, low[v]);
          Encapsulate(entry.influenceBounds[bone], any, high[v]);
          entry.influenced[bone] = true;
          sum += influence.weight;
        }
        if (!(sum > 0.0) || !(sum <= FLT_MAX)) return false;
        // BuildBroadBox grows its box by this sum, since weights need not add up to 1.
        entry.maximumWeightSum = std::max(entry.maximumWeightSum, static_cast<float>(sum));
      }
      for (std::size_t bone = 0; bone < entry.influenced.size(); ++bone) {
        // Indices are collected in ascending order; TryBroad stores the bone matrices in that same
        // order and BuildBroadBox reads them back by it.
        if (entry.influenced[bone]) entry.influencing.push_back(bone);
      }
      // Leftover weights mean that the counts and the list disagree, so the boxes cannot be relied
      // on.
      return next == weights.size();
    }
  } else if (!entry.renderer.As<engine::MeshRenderer>()) {
    return false;
  }
  // Reached by plain mesh renderers and by skinned ones with neither bones nor weights; the latter
  // still have their shape offsets in low and high.
  entry.rigid = true;
  bool any = false;
  for (std::size_t v = 0; v < vertices.size(); ++v) {
    Encapsulate(entry.rigidBounds, any, low[v]);
    Encapsulate(entry.rigidBounds, any, high[v]);
  }
  return true;
}

// Returns the entry's box for the current pose, rebuilding it only when the anchor, the renderer
// or an influencing bone has moved since the memo was filled. The matrices are compared bit by
// bit, so a reused box equals what a rebuild would give.
bool OxuCharacterBoundsGuard::TryBroad(Entry& entry, const Matrix4x4& w, Bounds& box) {
  BroadMemo& memo = *entry.memo;
  const Matrix4x4 renderer = entry.renderer->localToWorldMatrix();
  bool same = memo.valid && Same(memo.anchor, w) && Same(memo.renderer, renderer);
  if (!entry.rigid) {
    std::size_t k = 0;
    for (const std::size_t b : entry.influencing) {
      const engine::Transform* transform = entry.bones[b].get();
      if (transform == nullptr) {
        // The stored bones may already be partly overwritten with this pose, so the memo must not
        // match on the next call.
        memo.valid = false;
        return false;
      }
      const Matrix4x4 bone = transform->localToWorldMatrix();
      if (k == memo.bones.size()) {
        memo.bones.push_back(bone);
        // A bone without a stored matrix, as on the first run, also forces a rebuild. Once
        // anything differs, the remaining matrices are stored without being compared.
        same = false;
      } else if (!same || !Same(memo.bones[k], bone)) {
        memo.bones[k] = bone;
        same = false;
      }
      ++k;
    }
  }
  if (same) {
    ++broadBoxesReused_;
    box = memo.box;
    // A failed build is remembered too, so an unusable pose is not recomputed until something
    // moves.
    return memo.built;
  }
  memo.valid = true;
  memo.anchor = w;
  memo.renderer = renderer;
  memo.built = BuildBroadBox(entry, w, renderer, memo.bones, box);
  memo.box = box;
  return memo.built;
}

// The conservative box of the entry in anchor space; `bones` holds the world matrices of the
// influencing bones in bone order.
bool OxuCharacterBoundsGuard::BuildBroadBox(const Entry& entry, const Matrix4x4& w, const Matrix4x4& renderer,
                                            const std::vector<Matrix4x4>& bones, Bounds& box) {
  // Leads from mesh space through the world into the anchor's space, where the area is given.
  const Matrix4x4 m = w * renderer;
  if (!Valid(m)) return false;
  bool any = false;
  if (entry.rigid) {
    if (!AddCorners(entry.rigidBounds, m, box, any)) return false;
  } else {
    const Vector3 o = m.MultiplyPoint3x4(Vector3::zero);
    if (!Finite(o)) return false;
    // The box takes in the renderer's origin o, which the scaling further down depends on.
    Encapsulate(box, any, o);
    std::size_t k = 0;
    for (const std::size_t b : entry.influencing) {
      // The bind pose takes a mesh point into the bone's space, the bone matrix into the world,
      // and w into anchor space. k counts influencing bones while b is the bone's own index.
      const Matrix4x4 bone = w * bones[k++] * entry.bindposes[b];
      if (!Valid(bone) || !AddCorners(entry.influenceBounds[b], bone, box, any)) return false;
    }
    const float s = entry.maximumWeightSum;
    // Measured from o, points of the box combined with weights that sum to at most s stay within
    // the box grown by s. Smaller sums are covered as well because o lies inside. With o at 0 and
    // s = 1.5, a span of -2 to 2 becomes -3 to 3.
    box.SetMinMax(o + (box.min() - o) * s, o + (box.max() - o) * s);
  }
  if (!Finite(box.min()) || !Finite(box.max())) return false;
  // A margin for float rounding, which grows with the distance from the origin: 2e-6 for corners
  // within one unit, 6e-6 when the farthest corner is 3 units out.
  const float pad = 2e-6F * std::max({1.0F, box.min().magnitude(), box.max().magnitude()});
  box.Expand(pad);
  return Finite(box.min()) && Finite(box.max());
}

bool OxuCharacterBoundsGuard::HasCloth(Entry& entry) {
  // Looked up again only when the object's components changed.
  const engine::GameObject* object = entry.renderer->gameObject().get();
  if (object == nullptr) return static_cast<bool>(entry.renderer->GetComponent<engine::Cloth>());
  // Both the object and its revision are compared, so the answer is renewed when the renderer sits
  // on another object as well as when components come or go.
  if (object != entry.clothObject || object->componentsRevision() != entry.clothRevision) {
    entry.clothObject = object;
    entry.clothRevision = object->componentsRevision();
    entry.cloth = static_cast<bool>(entry.renderer->GetComponent<engine::Cloth>());
  }
  return entry.cloth;
}

// Makes both guards use one memo per entry, so a pose worked out by one is reused by the other.
// This is right only if both would compute identical boxes, so every input of BuildBroadBox is
// compared first; on any difference nothing is changed and false is returned.
bool OxuCharacterBoundsGuard::ShareBroadBoxesWith(OxuCharacterBoundsGuard& twin) {
  if (&twin == this || anchor_ != twin.anchor_ || entries_.size() != twin.entries_.size()) return false;
  const auto sameBounds = [](const Bounds& a, const Bounds& b) { return Same(a.center(), b.center()) && Same(a.extents(), b.extents()); };
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    const Entry& a = entries_[i];
    const Entry& b = twin.entries_[i];
    if (a.renderer != b.renderer || a.source != b.source || a.broadReady != b.broadReady || a.rigid != b.rigid ||
        a.bones != b.bones || a.influenced != b.influenced || a.bindposes.size() != b.bindposes.size() ||
        a.influenceBounds.size() != b.influenceBounds.size() || !Same(a.maximumWeightSum, b.maximumWeightSum) ||
        !sameBounds(a.rigidBounds, b.rigidBounds)) {
      return false;
    }
    for (std::size_t k = 0; k < a.bindposes.size(); ++k) {
      if (!Same(a.bindposes[k], b.bindposes[k])) return false;
    }
    for (std::size_t k = 0; k < a.influenceBounds.size(); ++k) {
      if (!sameBounds(a.influenceBounds[k], b.influenceBounds[k])) return false;
    }
  }
  // Done in a second pass, after all entries have matched, so a late mismatch cannot leave the
  // guards half shared.
  for (std::size_t i = 0; i < entries_.size(); ++i) twin.entries_[i].memo = entries_[i].memo;
  return true;
}

// Tests every actual vertex in anchor space, which is slower than the broad box but not widened by
// it. Each failure, including an exception from the mesh calls, sets a diagnostic and returns
// false.
bool OxuCharacterBoundsGuard::ExactFits(Entry& entry, const Bounds& area, const Matrix4x4& w) {
  try {
    const Matrix4x4 m = w * entry.renderer->localToWorldMatrix();
    if (!Valid(m)) {
      diagnostic_ = "BOUNDS_INVALID_TRANSFORM";
      return false;
    }
    if (entry.skin && entry.snapshot) {
      ++exactBakeCount_;
      ++lastExactBakes_;
      // Captures the current pose and shape weights in the entry's own mesh, whose vertices are
      // then read into a buffer kept between calls.
      entry.skin->BakeMesh(*entry.snapshot, true);
      entry.snapshot->GetVertices(entry.vertices);
    } else if (entry.renderer.As<engine::MeshRenderer>() && entry.source->isReadable()) {
      entry.source->GetVertices(entry.vertices);
    } else {
      diagnostic_ = "BOUNDS_EXACT_GEOMETRY_UNAVAILABLE";
      return false;
    }
    // An empty list would run through the loop below without a failure and count as contained, so
    // it is refused here together with a partial one.
    if (entry.vertices.empty() || static_cast<int>(entry.vertices.size()) != entry.source->vertexCount()) {
      diagnostic_ = "BOUNDS_EXACT_GEOMETRY_INVALID";
      return false;
    }
    // The area's faces as Bounds::Contains computes them, hoisted out of the vertex loop.
    const Vector3 c = area.center();
    const Vector3 e = area.extents();
    const Vector3 lo(c.x - e.x, c.y - e.y, c.z - e.z);
    const Vector3 hi(c.x + e.x, c.y + e.y, c.z + e.z);
    for (const Vector3& v : entry.vertices) {
      ++lastExactVertexChecks_;
      const Vector3 p = m.MultiplyPoint3x4(v);
      // Faces belong to the area, so a vertex lying exactly on one is inside.
      const bool inside = p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
      if (!Finite(p) || !inside) {
        diagnostic_ = "BOUNDS_ACTUAL_VERTEX_OUTSIDE";
        return false;
      }
    }
    return true;
  } catch (const std::exception&) {
    diagnostic_ = "BOUNDS_EXACT_SNAPSHOT_FAILED";
    return false;
  }
}

bool OxuCharacterBoundsGuard::Evaluate(const Bounds& area) {
  // The area must have volume, and a character without renderers is refused rather than taken as
  // contained.
  if (disposed_ || !anchor_ || !Valid(area) || entries_.empty()) {
    diagnostic_ = "BOUNDS_INVALID_CONTEXT";
    return false;
  }
  const Matrix4x4 w = anchor_->worldToLocalMatrix();
  if (!Valid(w)) {
    diagnostic_ = "BOUNDS_INVALID_TRANSFORM";
    return false;
  }
  for (Entry& entry : entries_) {
    // A renderer stays of its kind: the skinned one's mesh is read without looking it up again.
    if (!entry.renderer || !entry.source || entry.source->vertexCount() == 0 ||
        (entry.skin ? entry.skin->sharedMesh() : CurrentMesh(entry.renderer)) != entry.source) {
      // Meshes are compared by identity because the prepared boxes and the expected vertex count
      // belong to the mesh seen at construction.
      diagnostic_ = "BOUNDS_GEOMETRY_CHANGED_OR_MISSING";
      return false;
    }
    // Cloth simulation moves vertices in ways that neither the bone boxes nor the shape maxima
    // describe, so such a renderer is refused before any box is tried.
    if (HasCloth(entry)) {
      diagnostic_ = "BOUNDS_CLOTH_UNSUPPORTED";
      return false;
    }
    // Runs for each evaluation since the weights change while the character is animated; renderers
    // without a skin get the default, which passes.
    const WeightAudit weights = entry.skin ? Audit(entry.skin->blendShapeWeights(), entry.maximumShapeWeights) : WeightAudit{};
    if (!weights.finite) {
      diagnostic_ = "BOUNDS_NONFINITE_SHAPE_WEIGHT";
      return false;
    }
    Bounds box;
    // The order saves work: the box is not computed when the weights already lie outside what it
    // covers. A failure of any of these conditions leads to the exact test, not to a refusal.
    if (entry.broadReady && weights.audited && TryBroad(entry, w, box) && Contains(area, box)) {
      ++lastBroadAccepted_;
      continue;
    }
    if (!ExactFits(entry, area, w)) return false;
  }
  diagnostic_ = "BOUNDS_CONTAINED";
  return true;
}

bool OxuCharacterBoundsGuard::Fits(const Bounds& area) {
  const std::int64_t start = engine::Stopwatch::GetTimestamp();
  ++evaluationCount_;
  // These three describe the latest call only, while evaluationCount_ and exactBakeCount_ go on
  // adding up.
  lastBroadAccepted_ = lastExactBakes_ = lastExactVertexChecks_ = 0;
  auto record = [&] {
    const std::int64_t elapsed = engine::Stopwatch::GetTimestamp() - start;
    // Ticks become microseconds: 5000 ticks at a frequency of 10,000,000 per second are 500.
    lastEvaluationMicroseconds_ = static_cast<double>(elapsed) * 1000000.0 / static_cast<double>(engine::Stopwatch::Frequency());
  };
  try {
    const bool fits = Evaluate(area);
    record();
    return fits;
  } catch (...) {
    // The time is recorded for a failed pass too, so the figure never belongs to an earlier call.
    record();
    throw;
  }
}

void OxuCharacterBoundsGuard::Dispose() {
  if (disposed_) return;
  // Set before the loop, which makes a second call, such as the destructor's after an explicit
  // Dispose, return at once.
  disposed_ = true;
  for (Entry& entry : entries_) {
    if (!entry.snapshot) continue;
    // The guard may outlive the engine; then there is nothing to ask for destruction and just the
    // reference is dropped. The counter goes up in both cases.
    if (engine::Engine::TryCurrent() != nullptr) engine::Object::Destroy(engine::Ref<engine::Mesh>(entry.snapshot));
    entry.snapshot.reset();
    ++snapshotsDestroyed_;
  }
}

}  // namespace oxu::pet
