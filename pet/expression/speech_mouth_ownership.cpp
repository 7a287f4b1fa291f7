/*
 * Proves, vertex by vertex, that a speech shape stays within the mouth shapes and apart from the
 * non-mouth shapes. Validate checks the inputs and indices first, has Mark collect the vertices
 * touched by the mouth shapes and by the speech shape, then compares the two sets and scans the
 * non-mouth shapes. The first violation ends the run with an exception.
 */
#include "pet/expression/speech_mouth_ownership.h"

#include <cmath>
#include <string>

#include "platform/engine/base/errors.h"

namespace oxu::pet {
namespace {

[[noreturn]] void Refuse(const std::string& code) { throw engine::InvalidOperationException(code); }

bool Zero(const engine::Vector3& v) { return v.x == 0.0F && v.y == 0.0F && v.z == 0.0F; }
bool Finite(const engine::Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

const engine::Vector3& At(const std::vector<engine::Vector3>& deltas, std::size_t vertex) {
  static const engine::Vector3 kNone = engine::Vector3::zero;
  // A delta list may be shorter than the vertex count or empty; the vertices it does not cover
  // count as unmoved.
  return vertex < deltas.size() ? deltas[vertex] : kNone;
}

// Every frame of the shape, checked for finite weights and deltas before any vertex is read.
const std::vector<engine::BlendShapeFrame>& Frames(const engine::Mesh& mesh, int shape) {
  const auto& frames = mesh.blendShapes()[static_cast<std::size_t>(shape)].frames;
  if (frames.empty()) Refuse("SPEECH_MOUTH_EMPTY_FRAME_LIST");
  for (const auto& frame : frames) {
    if (!std::isfinite(frame.weight)) Refuse("SPEECH_MOUTH_NONFINITE_FRAME");
    for (const auto* list : {&frame.deltaVertices, &frame.deltaNormals, &frame.deltaTangents}) {
      for (const auto& d : *list) {
        if (!Finite(d)) Refuse("SPEECH_MOUTH_NONFINITE_DELTA");
      }
    }
  }
  return frames;
}

bool Moves(const engine::BlendShapeFrame& frame, std::size_t vertex) {
  // The test is exact, without a tolerance, and a change in normal or tangent alone counts as
  // movement.
  return !Zero(At(frame.deltaVertices, vertex)) || !Zero(At(frame.deltaNormals, vertex)) ||
         !Zero(At(frame.deltaTangents, vertex));
}

void Mark(const engine::Mesh& mesh, int shape, std::vector<bool>& support) {
  for (const auto& frame : Frames(mesh, shape)) {
    for (std::size_t v = 0; v < support.size(); ++v) {
      // Bits are only ever set, so support becomes the union over the frames, and over several
      // shapes when the same vector is passed again.
      if (Moves(frame, v)) support[v] = true;
    }
  }
}

}  // namespace

void OxuSpeechMouthOwnership::Validate(const engine::Mesh* mesh, int speechShape, const std::vector<int>* mouthShapes,
                                       const std::vector<int>* nonMouthShapes) {
  if (mesh == nullptr || !mesh->isReadable() || mouthShapes == nullptr || nonMouthShapes == nullptr || mouthShapes->empty()) {
    Refuse("SPEECH_MOUTH_READABLE_MESH_REQUIRED");
  }
  const int count = mesh->blendShapeCount();
  auto inRange = [count](int shape) { return shape >= 0 && shape < count; };
  if (!inRange(speechShape)) Refuse("SPEECH_MOUTH_SHAPE_MISSING");
  for (const auto* list : {mouthShapes, nonMouthShapes}) {
    for (const int shape : *list) {
      if (!inRange(shape)) Refuse("SPEECH_MOUTH_SHAPE_MISSING");
    }
  }
  const auto vertices = static_cast<std::size_t>(mesh->vertexCount());
  std::vector<bool> mouth(vertices, false);
  for (const int shape : *mouthShapes) {
    // If the speech shape were in the mouth list, it would cover its own vertices and the
    // containment test below would prove nothing.
    if (shape == speechShape) Refuse("SPEECH_MOUTH_REFERENCE_NOT_PARTITIONED");
    Mark(*mesh, shape, mouth);
  }
  std::vector<bool> speech(vertices, false);
  Mark(*mesh, speechShape, speech);
  if (vertices == 0) Refuse("SPEECH_MOUTH_EMPTY");
  bool any = false;
  for (std::size_t v = 0; v < vertices; ++v) {
    if (!speech[v]) continue;
    any = true;
    if (!mouth[v]) Refuse("SPEECH_MOUTH_OUTSIDE_OWNER:" + std::to_string(v));
  }
  if (!any) Refuse("SPEECH_MOUTH_EMPTY");
  for (const int shape : *nonMouthShapes) {
    for (const auto& frame : Frames(*mesh, shape)) {
      for (std::size_t v = 0; v < vertices; ++v) {
        // If speech moves vertices 3 and 4 and the mouth shapes move 2, 3 and 4, containment
        // holds; a non-mouth shape 7 that moves vertex 4 is then refused with the suffix 7:4.
        if (speech[v] && Moves(frame, v)) {
          Refuse("SPEECH_MOUTH_NONMOUTH_OVERLAP:" + std::to_string(shape) + ":" + std::to_string(v));
        }
      }
    }
  }
}

}  // namespace oxu::pet
