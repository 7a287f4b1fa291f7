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

bool Valid(const Bounds& box) {
  const Vector3 size = box.max() - box.min();
  return Finite(box.min()) && Finite(box.max()) && size.x > 0.0F && size.y > 0.0F && size.z > 0.0F;
}

bool Valid(const Matrix4x4& m) {
  for (const float v : {m.m00, m.m10, m.m20, m.m30, m.m01, m.m11, m.m21, m.m31, m.m02, m.m12, m.m22, m.m32, m.m03, m.m13, m.m23, m.m33}) {
    if (!std::isfinite(v)) return false;
  }
  return std::fabs(static_cast<double>(m.determinant())) > 1e-12;
}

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
// operations in the same order: the products of a row with the two values of a coordinate are
// taken once, and the growing box stays in locals (centre and extents, as Bounds holds it).
bool AddCorners(const Bounds& box, const Matrix4x4& m, Bounds& into, bool& any) {
  const Vector3 c = box.center();
  const Vector3 e = box.extents();
  const float x[2] = {c.x + -e.x, c.x + e.x};
  const float y[2] = {c.y + -e.y, c.y + e.y};
  const float z[2] = {c.z + -e.z, c.z + e.z};
  const float r0x[2] = {m.m00 * x[0], m.m00 * x[1]}, r0y[2] = {m.m01 * y[0], m.m01 * y[1]}, r0z[2] = {m.m02 * z[0], m.m02 * z[1]};
  const float r1x[2] = {m.m10 * x[0], m.m10 * x[1]}, r1y[2] = {m.m11 * y[0], m.m11 * y[1]}, r1z[2] = {m.m12 * z[0], m.m12 * z[1]};
  const float r2x[2] = {m.m20 * x[0], m.m20 * x[1]}, r2y[2] = {m.m21 * y[0], m.m21 * y[1]}, r2z[2] = {m.m22 * z[0], m.m22 * z[1]};
  Vector3 centre = into.center();
  Vector3 extents = into.extents();
  const auto add = [&](int i, int j, int k) {
    const Vector3 p(r0x[i] + r0y[j] + r0z[k] + m.m03, r1x[i] + r1y[j] + r1z[k] + m.m13, r2x[i] + r2y[j] + r2z[k] + m.m23);
    if (!Finite(p)) return false;
    if (!any) {
      centre = p;
      extents = Vector3::zero;
      any = true;
    } else {
      const Vector3 lo = Vector3::Min(centre - extents, p);
      const Vector3 hi = Vector3::Max(centre + extents, p);
      extents = (hi - lo) * 0.5F;
      centre = lo + extents;
    }
    return true;
  };
  // Spelled out in corner order, so that every index is a constant.
  const bool ok = add(0, 0, 0) && add(1, 0, 0) && add(0, 1, 0) && add(1, 1, 0) && add(0, 0, 1) && add(1, 0, 1) &&
                  add(0, 1, 1) && add(1, 1, 1);
  into.set_center(centre);
  into.set_extents(extents);
  return ok;
}

struct WeightAudit {
  bool finite = true;   // every weight is finite
  bool audited = true;  // and none is negative or above the largest the asset may drive its shape to
};

// One pass without early exits, so that it vectorises: the face has hundreds of shapes. The two
// range tests are joined bitwise, since a short-circuit would put a branch in the loop and keep
// it scalar. A maximum is always finite, so the range test also refuses infinities and NaN.
WeightAudit Audit(const std::vector<float>& current, const std::vector<float>& maxima) {
  const std::size_t audited = std::min(current.size(), maxima.size());
  int nonFinite = 0;
  int outside = 0;
  for (std::size_t s = 0; s < audited; ++s) {
    const float weight = current[s];
    nonFinite |= static_cast<int>(!(std::fabs(weight) <= FLT_MAX));
    outside |= static_cast<int>(!(weight >= 0.0F)) | static_cast<int>(!(weight <= maxima[s]));
  }
  for (std::size_t s = audited; s < current.size(); ++s) {
    const float weight = current[s];
    nonFinite |= static_cast<int>(!(std::fabs(weight) <= FLT_MAX));
    outside |= static_cast<int>(!(weight >= 0.0F)) | static_cast<int>(!(weight <= 0.0F));
  }
  return {nonFinite == 0, outside == 0};
}

// Bit-equal values: the same arithmetic on them gives the same result.
template <typename T>
bool Same(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

bool Contains(const Bounds& area, const Bounds& box) { return area.Contains(box.min()) && area.Contains(box.max()); }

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
    Entry& entry = entries_.emplace_back();
    entry.renderer = renderer;
    if (!renderer) continue;
    entry.skin = renderer.As<engine::SkinnedMeshRenderer>();
    entry.filter = renderer->GetComponent<engine::MeshFilter>();
    entry.source = entry.skin ? entry.skin->sharedMesh() : entry.filter ? entry.filter->sharedMesh() : nullptr;
    if (!entry.source) continue;
    entry.vertices.reserve(static_cast<std::size_t>(entry.source->vertexCount()));
    if (entry.skin) {
      entry.snapshot = engine::Mesh::Create("Oxu bounds exact snapshot");
      entry.snapshot->MarkDynamic();
      entry.snapshot->set_hideFlags(engine::HideFlags::HideAndDontSave);
    }
    try {
      entry.broadReady = BuildBroad(entry, visualRoot, asset);
    } catch (const std::exception&) {
      entry.broadReady = false;
    }
  }
}

OxuCharacterBoundsGuard::~OxuCharacterBoundsGuard() { Dispose(); }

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
    maximum = std::max(maximum, hi);
  }
  return true;
}

bool OxuCharacterBoundsGuard::BuildBroad(Entry& entry, const engine::Ref<engine::Transform>& visualRoot, const OxuCharacterAsset& asset) {
  const engine::Mesh& source = *entry.source;
  if (!source.isReadable() || source.vertexCount() < 1) return false;
  const std::vector<Vector3>& vertices = source.vertices();
  if (!std::all_of(vertices.begin(), vertices.end(), Finite)) return false;
  std::vector<Vector3> low = vertices;
  std::vector<Vector3> high = vertices;
  if (entry.skin) {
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
      if (source.GetBlendShapeFrameCount(shape) != 1) return false;
      const engine::BlendShapeFrame& frame = source.GetBlendShapeFrame(shape, 0);
      const float f = frame.weight;
      if (!std::isfinite(f) || !(f > 0.0F) || m > f) return false;
      const float scale = m / f;
      for (std::size_t v = 0; v < vertices.size(); ++v) {
        const Vector3 d = frame.deltaVertices[v] * scale;
        if (!Finite(d)) return false;
        low[v] += Vector3::Min(d, Vector3::zero);
        high[v] += Vector3::Max(d, Vector3::zero);
      }
    }
    entry.bones = entry.skin->bones();
    entry.bindposes = source.bindposes();
    const auto& counts = source.GetBonesPerVertex();
    const auto& weights = source.GetAllBoneWeights();
    if (!weights.empty() || !entry.bones.empty()) {
      if (counts.size() != vertices.size() || entry.bones.empty() || entry.bones.size() != entry.bindposes.size()) return false;
      entry.influenceBounds.assign(entry.bones.size(), Bounds());
      entry.influenced.assign(entry.bones.size(), false);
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
          if (influence.weight == 0.0F) continue;
          const auto bone = static_cast<std::size_t>(influence.boneIndex);
          if (!entry.bones[bone] || !Valid(entry.bindposes[bone])) return false;
          bool any = entry.influenced[bone];
          Encapsulate(entry.influenceBounds[bone], any, low[v]);
          Encapsulate(entry.influenceBounds[bone], any, high[v]);
          entry.influenced[bone] = true;
          sum += influence.weight;
        }
        if (!(sum > 0.0) || !(sum <= FLT_MAX)) return false;
        entry.maximumWeightSum = std::max(entry.maximumWeightSum, static_cast<float>(sum));
      }
      return next == weights.size();
    }
  } else if (!entry.renderer.As<engine::MeshRenderer>()) {
    return false;
  }
  entry.rigid = true;
  bool any = false;
  for (std::size_t v = 0; v < vertices.size(); ++v) {
    Encapsulate(entry.rigidBounds, any, low[v]);
    Encapsulate(entry.rigidBounds, any, high[v]);
  }
  return true;
}

bool OxuCharacterBoundsGuard::TryBroad(Entry& entry, const Matrix4x4& w, Bounds& box) {
  BroadMemo& memo = *entry.memo;
  const Matrix4x4 renderer = entry.renderer->localToWorldMatrix();
  bool same = memo.valid && Same(memo.anchor, w) && Same(memo.renderer, renderer);
  if (!entry.rigid) {
    std::size_t k = 0;
    for (std::size_t b = 0; b < entry.bones.size(); ++b) {
      if (!entry.influenced[b]) continue;
      if (!entry.bones[b]) {
        memo.valid = false;
        return false;
      }
      const Matrix4x4 bone = entry.bones[b]->localToWorldMatrix();
      if (k == memo.bones.size()) {
        memo.bones.push_back(bone);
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
  const Matrix4x4 m = w * renderer;
  if (!Valid(m)) return false;
  bool any = false;
  if (entry.rigid) {
    if (!AddCorners(entry.rigidBounds, m, box, any)) return false;
  } else {
    const Vector3 o = m.MultiplyPoint3x4(Vector3::zero);
    if (!Finite(o)) return false;
    Encapsulate(box, any, o);
    std::size_t k = 0;
    for (std::size_t b = 0; b < entry.bones.size(); ++b) {
      if (!entry.influenced[b]) continue;
      const Matrix4x4 bone = w * bones[k++] * entry.bindposes[b];
      if (!Valid(bone) || !AddCorners(entry.influenceBounds[b], bone, box, any)) return false;
    }
    const float s = entry.maximumWeightSum;
    box.SetMinMax(o + (box.min() - o) * s, o + (box.max() - o) * s);
  }
  if (!Finite(box.min()) || !Finite(box.max())) return false;
  const float pad = 2e-6F * std::max({1.0F, box.min().magnitude(), box.max().magnitude()});
  box.Expand(pad);
  return Finite(box.min()) && Finite(box.max());
}

bool OxuCharacterBoundsGuard::HasCloth(Entry& entry) {
  // Looked up again only when the object's components changed.
  const engine::Ref<engine::GameObject> object = entry.renderer->gameObject();
  if (!object) return static_cast<bool>(entry.renderer->GetComponent<engine::Cloth>());
  if (object.get() != entry.clothObject || object->componentsRevision() != entry.clothRevision) {
    entry.clothObject = object.get();
    entry.clothRevision = object->componentsRevision();
    entry.cloth = static_cast<bool>(entry.renderer->GetComponent<engine::Cloth>());
  }
  return entry.cloth;
}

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
  for (std::size_t i = 0; i < entries_.size(); ++i) twin.entries_[i].memo = entries_[i].memo;
  return true;
}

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
      entry.skin->BakeMesh(*entry.snapshot, true);
      entry.snapshot->GetVertices(entry.vertices);
    } else if (entry.renderer.As<engine::MeshRenderer>() && entry.source->isReadable()) {
      entry.source->GetVertices(entry.vertices);
    } else {
      diagnostic_ = "BOUNDS_EXACT_GEOMETRY_UNAVAILABLE";
      return false;
    }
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
      diagnostic_ = "BOUNDS_GEOMETRY_CHANGED_OR_MISSING";
      return false;
    }
    if (HasCloth(entry)) {
      diagnostic_ = "BOUNDS_CLOTH_UNSUPPORTED";
      return false;
    }
    const WeightAudit weights = entry.skin ? Audit(entry.skin->blendShapeWeights(), entry.maximumShapeWeights) : WeightAudit{};
    if (!weights.finite) {
      diagnostic_ = "BOUNDS_NONFINITE_SHAPE_WEIGHT";
      return false;
    }
    Bounds box;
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
  lastBroadAccepted_ = lastExactBakes_ = lastExactVertexChecks_ = 0;
  auto record = [&] {
    const std::int64_t elapsed = engine::Stopwatch::GetTimestamp() - start;
    lastEvaluationMicroseconds_ = static_cast<double>(elapsed) * 1000000.0 / static_cast<double>(engine::Stopwatch::Frequency());
  };
  try {
    const bool fits = Evaluate(area);
    record();
    return fits;
  } catch (...) {
    record();
    throw;
  }
}

void OxuCharacterBoundsGuard::Dispose() {
  if (disposed_) return;
  disposed_ = true;
  for (Entry& entry : entries_) {
    if (!entry.snapshot) continue;
    if (engine::Engine::TryCurrent() != nullptr) engine::Object::Destroy(engine::Ref<engine::Mesh>(entry.snapshot));
    entry.snapshot.reset();
    ++snapshotsDestroyed_;
  }
}

}  // namespace oxu::pet
