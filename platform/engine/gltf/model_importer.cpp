#include "platform/engine/gltf/model_importer.h"

#include <tiny_gltf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <map>

#include "platform/engine/animation/animator.h"
#include "platform/engine/base/errors.h"
#include "platform/engine/mesh/skinned_mesh_renderer.h"
#include "platform/engine/ui/shader.h"
#include "platform/engine/ui/texture2d.h"

namespace oxu::engine {
namespace {

namespace fs = std::filesystem;

[[noreturn]] void Fail(const std::string& what) { throw InvalidDataException("GLTF_" + what); }

// File access confined to one folder.
struct Confinement {
  fs::path folder;

  [[nodiscard]] bool Inside(const std::string& file) const {
    std::error_code error;
    const fs::path resolved = fs::weakly_canonical(fs::path(file), error);
    if (error) return false;
    const auto relative = resolved.lexically_relative(folder);
    return !relative.empty() && *relative.begin() != ".." && !relative.is_absolute();
  }
};

bool FileExists(const std::string& file, void* user) {
  const auto* confinement = static_cast<const Confinement*>(user);
  std::error_code error;
  return confinement->Inside(file) && fs::is_regular_file(file, error);
}

std::string ExpandFilePath(const std::string& file, void* /*user*/) { return file; }

bool ReadWholeFile(std::vector<unsigned char>* out, std::string* err, const std::string& file, void* user) {
  const auto* confinement = static_cast<const Confinement*>(user);
  if (!confinement->Inside(file)) {
    if (err != nullptr) *err += "refused a file outside the model folder: " + file + "\n";
    return false;
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    if (err != nullptr) *err += "cannot read " + file + "\n";
    return false;
  }
  out->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

bool WriteWholeFile(std::string* err, const std::string& /*file*/, const std::vector<unsigned char>& /*data*/, void* /*user*/) {
  if (err != nullptr) *err += "the importer writes nothing\n";
  return false;
}

Vector3 MirrorX(float x, float y, float z) { return {-x, y, z}; }

// Reads an accessor as floats (count * components), honouring stride, normalisation and sparse
// substitution; every range is checked against its buffer.
class AccessorReader {
 public:
  explicit AccessorReader(const tinygltf::Model& model) : model_(model) {}

  std::vector<float> Read(int index, int components) const {
    if (index < 0 || static_cast<std::size_t>(index) >= model_.accessors.size()) Fail("ACCESSOR_MISSING");
    const auto& accessor = model_.accessors[static_cast<std::size_t>(index)];
    if (tinygltf::GetNumComponentsInType(static_cast<std::uint32_t>(accessor.type)) != components) Fail("ACCESSOR_TYPE");
    if (accessor.count > 1U << 24) Fail("ACCESSOR_TOO_LARGE");
    std::vector<float> values(accessor.count * static_cast<std::size_t>(components), 0.0F);
    if (accessor.bufferView >= 0) {
      ReadInto(values, accessor.bufferView, accessor.byteOffset, accessor.count, components, accessor.componentType,
               accessor.normalized);
    }
    if (accessor.sparse.isSparse) {
      const auto& sparse = accessor.sparse;
      if (sparse.count < 0 || static_cast<std::size_t>(sparse.count) > accessor.count) Fail("SPARSE_COUNT");
      const auto count = static_cast<std::size_t>(sparse.count);
      std::vector<float> indices(count);
      ReadInto(indices, sparse.indices.bufferView, static_cast<std::size_t>(sparse.indices.byteOffset), count, 1,
               sparse.indices.componentType, false);
      std::vector<float> substitutes(count * static_cast<std::size_t>(components));
      ReadInto(substitutes, sparse.values.bufferView, static_cast<std::size_t>(sparse.values.byteOffset), count, components,
               accessor.componentType, accessor.normalized);
      for (std::size_t i = 0; i < count; ++i) {
        const auto at = static_cast<std::size_t>(indices[i]);
        if (!(indices[i] >= 0.0F) || at >= accessor.count) Fail("SPARSE_INDEX");
        for (int c = 0; c < components; ++c) values[at * static_cast<std::size_t>(components) + static_cast<std::size_t>(c)] = substitutes[i * static_cast<std::size_t>(components) + static_cast<std::size_t>(c)];
      }
    }
    return values;
  }

 private:
  void ReadInto(std::vector<float>& into, int viewIndex, std::size_t offset, std::size_t count, int components,
                int componentType, bool normalized) const {
    if (viewIndex < 0 || static_cast<std::size_t>(viewIndex) >= model_.bufferViews.size()) Fail("BUFFER_VIEW_MISSING");
    const auto& view = model_.bufferViews[static_cast<std::size_t>(viewIndex)];
    if (view.buffer < 0 || static_cast<std::size_t>(view.buffer) >= model_.buffers.size()) Fail("BUFFER_MISSING");
    const auto& data = model_.buffers[static_cast<std::size_t>(view.buffer)].data;
    const int size = tinygltf::GetComponentSizeInBytes(static_cast<std::uint32_t>(componentType));
    if (size <= 0) Fail("COMPONENT_TYPE");
    const std::size_t element = static_cast<std::size_t>(size) * static_cast<std::size_t>(components);
    const std::size_t stride = view.byteStride != 0 ? view.byteStride : element;
    if (count == 0) return;
    const std::size_t span = offset + (count - 1) * stride + element;
    if (view.byteOffset > data.size() || view.byteLength > data.size() - view.byteOffset || span > view.byteLength) Fail("BUFFER_RANGE");
    const unsigned char* base = data.data() + view.byteOffset + offset;
    for (std::size_t i = 0; i < count; ++i) {
      for (int c = 0; c < components; ++c) {
        const unsigned char* p = base + i * stride + static_cast<std::size_t>(c * size);
        into[i * static_cast<std::size_t>(components) + static_cast<std::size_t>(c)] = Component(p, componentType, normalized);
      }
    }
  }

  static float Component(const unsigned char* p, int type, bool normalized) {
    switch (type) {
      case TINYGLTF_COMPONENT_TYPE_FLOAT: {
        float v = 0.0F;
        std::memcpy(&v, p, 4);
        return v;
      }
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: return normalized ? static_cast<float>(*p) / 255.0F : static_cast<float>(*p);
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
        std::uint16_t v = 0;
        std::memcpy(&v, p, 2);
        return normalized ? static_cast<float>(v) / 65535.0F : static_cast<float>(v);
      }
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
        std::uint32_t v = 0;
        std::memcpy(&v, p, 4);
        return static_cast<float>(v);
      }
      default: Fail("COMPONENT_TYPE");
    }
  }

  const tinygltf::Model& model_;
};

std::shared_ptr<Shader> ShaderNamed(const std::string& name) {
  if (auto shader = Shader::Find(name)) return shader;
  return Shader::Register(name, {{"_Color", ShaderPropertyType::Color},
                                 {"_Cutoff", ShaderPropertyType::Range},
                                 {"_MainTex", ShaderPropertyType::Texture}});
}

class Builder {
 public:
  Builder(const tinygltf::Model& model) : model_(model), reader_(model) {}

  ImportedModel Build() {
    if (model_.scenes.empty()) Fail("SCENE_MISSING");
    const int sceneIndex = model_.defaultScene >= 0 ? model_.defaultScene : 0;
    if (static_cast<std::size_t>(sceneIndex) >= model_.scenes.size()) Fail("SCENE_MISSING");
    const auto& scene = model_.scenes[static_cast<std::size_t>(sceneIndex)];
    if (scene.nodes.size() != 1) Fail("SCENE_NEEDS_ONE_ROOT");
    BuildTextures();
    BuildMaterials();
    const int rootNode = scene.nodes.front();
    CheckNode(rootNode);
    result_.prefab = GameObject::CreatePrefab(model_.nodes[static_cast<std::size_t>(rootNode)].name);
    objects_.assign(model_.nodes.size(), {});
    paths_.assign(model_.nodes.size(), {});
    Place(rootNode, result_.prefab, "", 0);
    for (std::size_t n = 0; n < model_.nodes.size(); ++n) {
      if (objects_[n] && model_.nodes[n].mesh >= 0) BuildMesh(n);
    }
    BuildClips();
    result_.prefab->AddComponent<Animator>();
    return std::move(result_);
  }

 private:
  void CheckNode(int node) const {
    if (node < 0 || static_cast<std::size_t>(node) >= model_.nodes.size()) Fail("NODE_MISSING");
  }

  void Place(int nodeIndex, const Ref<GameObject>& object, const std::string& path, int depth) {
    if (depth > 128) Fail("NODE_DEPTH");
    const auto n = static_cast<std::size_t>(nodeIndex);
    if (objects_[n]) Fail("NODE_REUSED");
    objects_[n] = object;
    paths_[n] = path;
    const auto& node = model_.nodes[n];
    auto transform = object->transform();
    if (node.translation.size() == 3) {
      transform->set_localPosition(MirrorX(static_cast<float>(node.translation[0]), static_cast<float>(node.translation[1]),
                                           static_cast<float>(node.translation[2])));
    }
    if (node.rotation.size() == 4) {
      transform->set_localRotation(Quaternion(static_cast<float>(node.rotation[0]), -static_cast<float>(node.rotation[1]),
                                              -static_cast<float>(node.rotation[2]), static_cast<float>(node.rotation[3])));
    }
    if (node.scale.size() == 3) {
      transform->set_localScale(Vector3(static_cast<float>(node.scale[0]), static_cast<float>(node.scale[1]), static_cast<float>(node.scale[2])));
    }
    if (!node.matrix.empty()) Fail("NODE_MATRIX_UNSUPPORTED");
    for (const int child : node.children) {
      CheckNode(child);
      auto childObject = GameObject::Create(model_.nodes[static_cast<std::size_t>(child)].name);
      childObject->transform()->SetParent(transform, false);
      const std::string& name = model_.nodes[static_cast<std::size_t>(child)].name;
      Place(child, childObject, path.empty() ? name : path + "/" + name, depth + 1);
    }
  }

  void BuildTextures() {
    for (const auto& texture : model_.textures) {
      if (texture.source < 0 || static_cast<std::size_t>(texture.source) >= model_.images.size()) Fail("IMAGE_MISSING");
      const auto& image = model_.images[static_cast<std::size_t>(texture.source)];
      if (image.width <= 0 || image.height <= 0 || image.component != 4 || image.bits != 8 ||
          image.image.size() != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4U) {
        Fail("IMAGE_FORMAT");
      }
      auto result = Texture2D::Create(image.width, image.height, TextureFormat::RGBA32, false);
      result->set_name(image.name.empty() ? image.uri : image.name);
      std::vector<Color32> pixels(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height));
      for (int y = 0; y < image.height; ++y) {
        const int from = image.height - 1 - y;  // stored bottom row first
        for (int x = 0; x < image.width; ++x) {
          const unsigned char* p = &image.image[(static_cast<std::size_t>(from) * static_cast<std::size_t>(image.width) + static_cast<std::size_t>(x)) * 4U];
          pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) + static_cast<std::size_t>(x)] = Color32(p[0], p[1], p[2], p[3]);
        }
      }
      result->SetPixels32(pixels);
      if (texture.sampler >= 0 && static_cast<std::size_t>(texture.sampler) < model_.samplers.size()) {
        const auto& sampler = model_.samplers[static_cast<std::size_t>(texture.sampler)];
        result->set_filterMode(sampler.magFilter == TINYGLTF_TEXTURE_FILTER_NEAREST ? FilterMode::Point : FilterMode::Bilinear);
        result->set_wrapMode(sampler.wrapS == TINYGLTF_TEXTURE_WRAP_CLAMP_TO_EDGE ? TextureWrapMode::Clamp
                             : sampler.wrapS == TINYGLTF_TEXTURE_WRAP_MIRRORED_REPEAT ? TextureWrapMode::Mirror
                                                                                      : TextureWrapMode::Repeat);
      }
      result->Apply(false, false);
      textures_.push_back(std::move(result));
    }
  }

  void BuildMaterials() {
    for (const auto& source : model_.materials) {
      std::string shaderName(ModelImporter::kDefaultShader);
      if (source.extras.IsObject() && source.extras.Has("shader") && source.extras.Get("shader").IsString()) {
        shaderName = source.extras.Get("shader").Get<std::string>();
      }
      auto material = Material::Create(ShaderNamed(shaderName));
      material->set_name(source.name);
      const auto& factor = source.pbrMetallicRoughness.baseColorFactor;
      if (factor.size() == 4) {
        material->SetColor("_Color", Color(static_cast<float>(factor[0]), static_cast<float>(factor[1]), static_cast<float>(factor[2]),
                                           static_cast<float>(factor[3])));
      }
      material->SetFloat("_Cutoff", source.alphaMode == "MASK" ? static_cast<float>(source.alphaCutoff) : 0.0F);
      const int texture = source.pbrMetallicRoughness.baseColorTexture.index;
      if (texture >= 0) {
        if (static_cast<std::size_t>(texture) >= textures_.size()) Fail("TEXTURE_MISSING");
        material->SetTexture("_MainTex", textures_[static_cast<std::size_t>(texture)]);
      }
      result_.materials.push_back(std::move(material));
    }
  }

  void BuildMesh(std::size_t nodeIndex) {
    const auto& node = model_.nodes[nodeIndex];
    if (static_cast<std::size_t>(node.mesh) >= model_.meshes.size()) Fail("MESH_MISSING");
    const auto& source = model_.meshes[static_cast<std::size_t>(node.mesh)];
    auto mesh = Mesh::Create(source.name);
    std::vector<Vector3> vertices;
    std::vector<Vector3> normals;
    std::vector<Vector2> uv;
    std::vector<std::vector<int>> submeshes;
    std::vector<std::uint8_t> bonesPerVertex;
    std::vector<BoneWeight1> weights;
    std::vector<std::shared_ptr<Material>> materials;
    const std::size_t targetCount = source.primitives.empty() ? 0 : source.primitives.front().targets.size();
    std::vector<std::vector<Vector3>> deltas(targetCount);
    for (const auto& primitive : source.primitives) {
      if (primitive.mode != TINYGLTF_MODE_TRIANGLES && primitive.mode != -1) Fail("PRIMITIVE_MODE");
      if (primitive.targets.size() != targetCount) Fail("TARGET_COUNT");
      const auto attribute = [&](const char* name) {
        const auto found = primitive.attributes.find(name);
        return found == primitive.attributes.end() ? -1 : found->second;
      };
      if (attribute("POSITION") < 0) Fail("POSITION_MISSING");
      const std::vector<float> positions = reader_.Read(attribute("POSITION"), 3);
      const std::size_t count = positions.size() / 3;
      const int offset = static_cast<int>(vertices.size());
      if (vertices.size() + count > 65535U * 16U) Fail("MESH_TOO_LARGE");
      for (std::size_t i = 0; i < count; ++i) vertices.push_back(MirrorX(positions[i * 3], positions[i * 3 + 1], positions[i * 3 + 2]));
      const std::vector<float> n = attribute("NORMAL") >= 0 ? reader_.Read(attribute("NORMAL"), 3) : std::vector<float>(count * 3, 0.0F);
      const std::vector<float> t = attribute("TEXCOORD_0") >= 0 ? reader_.Read(attribute("TEXCOORD_0"), 2) : std::vector<float>(count * 2, 0.0F);
      if (n.size() != count * 3 || t.size() != count * 2) Fail("ATTRIBUTE_COUNT");
      for (std::size_t i = 0; i < count; ++i) {
        normals.push_back(MirrorX(n[i * 3], n[i * 3 + 1], n[i * 3 + 2]));
        uv.emplace_back(t[i * 2], 1.0F - t[i * 2 + 1]);
      }
      ReadSkin(primitive.attributes, attribute("JOINTS_0"), attribute("WEIGHTS_0"), count, bonesPerVertex, weights);
      std::vector<int> triangles;
      if (primitive.indices >= 0) {
        const std::vector<float> indices = reader_.Read(primitive.indices, 1);
        if (indices.size() % 3 != 0) Fail("INDEX_COUNT");
        for (std::size_t i = 0; i < indices.size(); i += 3) {
          for (const std::size_t k : {i, i + 2, i + 1}) {
            if (!(indices[k] >= 0.0F) || indices[k] >= static_cast<float>(count)) Fail("INDEX_RANGE");
            triangles.push_back(offset + static_cast<int>(indices[k]));
          }
        }
      } else {
        for (std::size_t i = 0; i + 2 < count; i += 3) triangles.insert(triangles.end(), {offset + static_cast<int>(i), offset + static_cast<int>(i + 2), offset + static_cast<int>(i + 1)});
      }
      submeshes.push_back(std::move(triangles));
      materials.push_back(primitive.material >= 0 && static_cast<std::size_t>(primitive.material) < result_.materials.size()
                              ? result_.materials[static_cast<std::size_t>(primitive.material)]
                              : nullptr);
      for (std::size_t target = 0; target < targetCount; ++target) {
        const auto found = primitive.targets[target].find("POSITION");
        if (found == primitive.targets[target].end()) {
          deltas[target].resize(deltas[target].size() + count, Vector3::zero);
          continue;
        }
        const std::vector<float> d = reader_.Read(found->second, 3);
        if (d.size() != count * 3) Fail("TARGET_COUNT");
        for (std::size_t i = 0; i < count; ++i) deltas[target].push_back(MirrorX(d[i * 3], d[i * 3 + 1], d[i * 3 + 2]));
      }
    }
    mesh->set_vertices(std::move(vertices));
    mesh->set_normals(std::move(normals));
    mesh->set_uv(std::move(uv));
    mesh->set_subMeshCount(static_cast<int>(submeshes.size()));
    for (std::size_t s = 0; s < submeshes.size(); ++s) mesh->SetTriangles(std::move(submeshes[s]), static_cast<int>(s));
    if (!weights.empty()) mesh->SetBoneWeights(std::move(bonesPerVertex), std::move(weights));
    const auto names = TargetNames(source, targetCount);
    for (std::size_t target = 0; target < targetCount; ++target) mesh->AddBlendShapeFrame(names[target], 100.0F, std::move(deltas[target]));
    mesh->RecalculateBounds();

    auto renderer = objects_[nodeIndex]->AddComponent<SkinnedMeshRenderer>();
    if (node.skin >= 0) {
      if (static_cast<std::size_t>(node.skin) >= model_.skins.size()) Fail("SKIN_MISSING");
      const auto& skin = model_.skins[static_cast<std::size_t>(node.skin)];
      std::vector<Ref<Transform>> bones;
      for (const int joint : skin.joints) {
        CheckNode(joint);
        if (!objects_[static_cast<std::size_t>(joint)]) Fail("JOINT_OUTSIDE_SCENE");
        bones.push_back(objects_[static_cast<std::size_t>(joint)]->transform());
      }
      std::vector<Matrix4x4> bindposes(bones.size(), Matrix4x4::identity);
      if (skin.inverseBindMatrices >= 0) {
        const std::vector<float> m = reader_.Read(skin.inverseBindMatrices, 16);
        if (m.size() != bones.size() * 16) Fail("BIND_POSE_COUNT");
        for (std::size_t b = 0; b < bones.size(); ++b) {
          Matrix4x4 bind;
          for (int i = 0; i < 16; ++i) bind[i] = m[b * 16 + static_cast<std::size_t>(i)];
          // Mirror along x on both sides: S * M * S.
          for (int i = 0; i < 4; ++i) {
            bind(0, i) = -bind(0, i);
            bind(i, 0) = -bind(i, 0);
          }
          bindposes[b] = bind;
        }
      }
      mesh->set_bindposes(std::move(bindposes));
      renderer->set_bones(std::move(bones));
      if (!renderer->bones().empty()) renderer->set_rootBone(renderer->bones().front());
    }
    renderer->set_sharedMesh(mesh);
    renderer->set_sharedMaterials(std::move(materials));
    result_.meshes.push_back(std::move(mesh));
  }

  void ReadSkin(const std::map<std::string, int>& /*attributes*/, int joints, int weightsAccessor, std::size_t count,
                std::vector<std::uint8_t>& bonesPerVertex, std::vector<BoneWeight1>& weights) const {
    if (joints < 0 || weightsAccessor < 0) {
      if (!weights.empty()) Fail("SKIN_ATTRIBUTES");
      return;
    }
    const std::vector<float> j = reader_.Read(joints, 4);
    const std::vector<float> w = reader_.Read(weightsAccessor, 4);
    if (j.size() != count * 4 || w.size() != count * 4) Fail("SKIN_ATTRIBUTES");
    for (std::size_t v = 0; v < count; ++v) {
      std::vector<BoneWeight1> influences;
      for (std::size_t k = 0; k < 4; ++k) {
        const float joint = j[v * 4 + k];
        if (!(joint >= 0.0F && joint < 65536.0F)) Fail("JOINT_INDEX");
        if (w[v * 4 + k] != 0.0F) influences.push_back({w[v * 4 + k], static_cast<int>(joint)});
      }
      std::stable_sort(influences.begin(), influences.end(), [](const BoneWeight1& a, const BoneWeight1& b) { return a.weight > b.weight; });
      bonesPerVertex.push_back(static_cast<std::uint8_t>(influences.size()));
      weights.insert(weights.end(), influences.begin(), influences.end());
    }
  }

  static std::vector<std::string> TargetNames(const tinygltf::Mesh& mesh, std::size_t count) {
    std::vector<std::string> names;
    if (mesh.extras.IsObject() && mesh.extras.Has("targetNames")) {
      const auto& list = mesh.extras.Get("targetNames");
      for (std::size_t i = 0; list.IsArray() && i < list.ArrayLen(); ++i) {
        names.push_back(list.Get(static_cast<int>(i)).IsString() ? list.Get(static_cast<int>(i)).Get<std::string>() : std::string());
      }
    }
    names.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
      if (names[i].empty()) names[i] = "target" + std::to_string(i);
    }
    return names;
  }

  void BuildClips() {
    for (const auto& animation : model_.animations) {
      auto clip = AnimationClip::Create(animation.name);
      if (animation.extras.IsObject() && animation.extras.Has("loop") && animation.extras.Get("loop").IsBool()) {
        clip->set_looping(animation.extras.Get("loop").Get<bool>());
      }
      for (const auto& channel : animation.channels) {
        if (channel.sampler < 0 || static_cast<std::size_t>(channel.sampler) >= animation.samplers.size()) Fail("SAMPLER_MISSING");
        CheckNode(channel.target_node);
        if (!objects_[static_cast<std::size_t>(channel.target_node)]) Fail("CHANNEL_OUTSIDE_SCENE");
        const auto& sampler = animation.samplers[static_cast<std::size_t>(channel.sampler)];
        if (sampler.interpolation == "CUBICSPLINE") Fail("CUBICSPLINE_UNSUPPORTED");
        const bool step = sampler.interpolation == "STEP";
        const std::vector<float> times = reader_.Read(sampler.input, 1);
        const std::string& path = paths_[static_cast<std::size_t>(channel.target_node)];
        struct Target {
          const char* property;
          int components;
          int component;
          float sign;
        };
        std::vector<Target> targets;
        if (channel.target_path == "translation") {
          targets = {{"m_LocalPosition.x", 3, 0, -1}, {"m_LocalPosition.y", 3, 1, 1}, {"m_LocalPosition.z", 3, 2, 1}};
        } else if (channel.target_path == "rotation") {
          targets = {{"m_LocalRotation.x", 4, 0, 1}, {"m_LocalRotation.y", 4, 1, -1}, {"m_LocalRotation.z", 4, 2, -1}, {"m_LocalRotation.w", 4, 3, 1}};
        } else if (channel.target_path == "scale") {
          targets = {{"m_LocalScale.x", 3, 0, 1}, {"m_LocalScale.y", 3, 1, 1}, {"m_LocalScale.z", 3, 2, 1}};
        } else {
          continue;  // morph weights are driven by code, not by clips
        }
        const std::vector<float> values = reader_.Read(sampler.output, targets.front().components);
        if (values.size() != times.size() * static_cast<std::size_t>(targets.front().components)) Fail("SAMPLER_COUNT");
        for (const auto& target : targets) {
          std::vector<Keyframe> keys;
          for (std::size_t k = 0; k < times.size(); ++k) {
            keys.emplace_back(times[k], target.sign * values[k * static_cast<std::size_t>(target.components) + static_cast<std::size_t>(target.component)]);
          }
          for (std::size_t k = 0; k + 1 < keys.size(); ++k) {
            const float span = keys[k + 1].time - keys[k].time;
            const float slope = step ? std::numeric_limits<float>::infinity() : span > 0.0F ? (keys[k + 1].value - keys[k].value) / span : 0.0F;
            keys[k].outTangent = slope;
            keys[k + 1].inTangent = slope;
          }
          clip->SetCurve(path, target.property, AnimationCurve(std::move(keys)));
        }
      }
      result_.clips.push_back(std::move(clip));
    }
  }

  const tinygltf::Model& model_;
  AccessorReader reader_;
  ImportedModel result_;
  std::vector<std::shared_ptr<Texture2D>> textures_;
  std::vector<Ref<GameObject>> objects_;
  std::vector<std::string> paths_;
};

ImportedModel Load(const std::string& text, const fs::path& folder) {
  std::error_code error;
  Confinement confinement{fs::weakly_canonical(folder, error)};
  if (error) Fail("FOLDER_MISSING: " + folder.string());
  tinygltf::TinyGLTF loader;
  loader.SetFsCallbacks(tinygltf::FsCallbacks{&FileExists, &ExpandFilePath, &ReadWholeFile, &WriteWholeFile, &confinement});
  tinygltf::Model model;
  std::string err;
  std::string warn;
  const std::string base = confinement.folder.string();
  if (!loader.LoadASCIIFromString(&model, &err, &warn, text.data(), static_cast<unsigned int>(text.size()), base)) {
    Fail("LOAD_FAILED: " + err);
  }
  return Builder(model).Build();
}

}  // namespace

std::shared_ptr<AnimationClip> ImportedModel::FindClip(std::string_view name) const {
  for (const auto& clip : clips) {
    if (clip && clip->name() == name) return clip;
  }
  return nullptr;
}

ImportedModel ModelImporter::Import(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) Fail("FILE_MISSING: " + file.string());
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return Load(text, file.parent_path().empty() ? fs::path(".") : file.parent_path());
}

ImportedModel ModelImporter::ImportText(std::string_view text, const std::filesystem::path& folder) {
  return Load(std::string(text), folder);
}

}  // namespace oxu::engine
