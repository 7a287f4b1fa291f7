#pragma once
// ModelImporter: turns a glTF 2.0 model into a prefab template, as the engine's model import
// does: one object per node (the scene's root node is the template's root), a skinned renderer
// for a mesh with a skin or blend shapes (its primitives become submeshes; morph targets named by
// the mesh's "targetNames" become blend shapes with one frame at weight 100), materials of the
// shader the material's extras name (else "Oxu/CandidateBuiltInLit") with "_Color", "_Cutoff" and
// "_MainTex", one generic clip per animation (looping when its extras say "loop": true) and a
// generic animator on the root.
//
// glTF is right-handed: positions, directions and rotations are mirrored along x into the
// engine's left-handed space, triangle winding is reversed and texture rows are stored bottom
// first. Files are read only from the model's own folder: a URI that leaves it is refused.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/animation/animation_clip.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/mesh/mesh.h"
#include "platform/engine/ui/material.h"

namespace oxu::engine {

struct ImportedModel {
  Ref<GameObject> prefab;
  std::vector<std::shared_ptr<AnimationClip>> clips;
  std::vector<std::shared_ptr<Material>> materials;
  std::vector<std::shared_ptr<Mesh>> meshes;

  // The clip of that name, or null.
  [[nodiscard]] std::shared_ptr<AnimationClip> FindClip(std::string_view name) const;
};

class ModelImporter {
 public:
  // The shader materials get when their extras name none.
  static constexpr std::string_view kDefaultShader = "Oxu/CandidateBuiltInLit";

  // Throws InvalidDataException (message beginning "GLTF_") when the file cannot be read, is not
  // valid glTF, refers outside its folder, or uses what the importer does not support.
  [[nodiscard]] static ImportedModel Import(const std::filesystem::path& file);
  // The same from text in memory; external files resolve below `folder`.
  [[nodiscard]] static ImportedModel ImportText(std::string_view text, const std::filesystem::path& folder);
};

}  // namespace oxu::engine
