#pragma once
// A small pet-like model built in code: "OxuRoot" with a skinned "OxuMesh" of four vertices on
// one bone ("Skeleton/Bone") and blend shapes "mouth_open", "blink", "smile" (one frame at 100,
// each lifting one vertex 0.1 m) and "two_frames" (frames at 50 and 100).
#include <memory>

#include "platform/engine/animation/animator.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/mesh/skinned_mesh_renderer.h"
#include "tests/pet/asset/asset_fixture.h"

namespace oxu::pet::testing {

struct SmallModel {
  engine::Ref<engine::GameObject> root;
  engine::Ref<engine::Transform> bone;
  engine::Ref<engine::SkinnedMeshRenderer> skin;
  std::shared_ptr<engine::Mesh> mesh;
};

inline std::shared_ptr<engine::Mesh> SmallMesh() {
  using engine::Vector3;
  auto mesh = engine::Mesh::Create("small");
  mesh->set_vertices({Vector3(-0.1F, 0.1F, 0), Vector3(0.1F, 0.1F, 0), Vector3(0, 0.3F, 0), Vector3(0, 0.2F, 0.05F)});
  mesh->SetTriangles({0, 1, 2, 0, 2, 3}, 0);
  mesh->set_bindposes({engine::Matrix4x4::identity});
  mesh->SetBoneWeights({1, 1, 1, 1}, {{1, 0}, {1, 0}, {1, 0}, {1, 0}});
  auto lift = [&](int vertex) {
    std::vector<Vector3> d(4, Vector3::zero);
    d[static_cast<std::size_t>(vertex)] = Vector3(0, 0.1F, 0);
    return d;
  };
  mesh->AddBlendShapeFrame("mouth_open", 100.0F, lift(0));
  mesh->AddBlendShapeFrame("blink", 100.0F, lift(1));
  mesh->AddBlendShapeFrame("smile", 100.0F, lift(2));
  mesh->AddBlendShapeFrame("two_frames", 50.0F, lift(3));
  mesh->AddBlendShapeFrame("two_frames", 100.0F, lift(3));
  return mesh;
}

inline SmallModel BuildSmallModel() {
  SmallModel model;
  model.root = engine::GameObject::Create("OxuRoot");
  model.root->AddComponent<engine::Animator>();
  auto skeleton = engine::GameObject::Create("Skeleton");
  skeleton->transform()->SetParent(model.root->transform(), false);
  auto bone = engine::GameObject::Create("Bone");
  bone->transform()->SetParent(skeleton->transform(), false);
  model.bone = bone->transform();
  auto meshObject = engine::GameObject::Create("OxuMesh");
  meshObject->transform()->SetParent(model.root->transform(), false);
  model.skin = meshObject->AddComponent<engine::SkinnedMeshRenderer>();
  model.mesh = SmallMesh();
  model.skin->set_sharedMesh(model.mesh);
  model.skin->set_bones({model.bone});
  return model;
}

// The fixture asset bound to the small model: mouth "mouth_open", eyelids "blink", expression
// "smile" on "smile".
inline std::shared_ptr<OxuCharacterAsset> SmallAsset(const engine::Ref<engine::GameObject>& prefab) {
  auto asset = std::make_shared<OxuCharacterAsset>(ValidAsset(prefab));
  return asset;
}

}  // namespace oxu::pet::testing
