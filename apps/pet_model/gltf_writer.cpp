#include "apps/pet_model/gltf_writer.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/engine/render/png_file.h"

namespace oxu::petmodel {
namespace {

using nlohmann::json;

constexpr int kFloat = 5126;
constexpr int kUnsignedShort = 5123;
constexpr int kUnsignedInt = 5125;
constexpr int kArrayBuffer = 34962;
constexpr int kElementArrayBuffer = 34963;

Vector3 Mirror(const Vector3& v) { return {-v.x, v.y, v.z}; }

class BufferBuilder {
 public:
  explicit BufferBuilder(json& root) : root_(root) {}

  // A buffer view over the bytes (padded to 4).
  int View(const void* data, std::size_t size, int target = 0, int stride = 0) {
    Pad();
    json view = {{"buffer", 0}, {"byteOffset", bytes_.size()}, {"byteLength", size}};
    if (target != 0) view["target"] = target;
    if (stride != 0) view["byteStride"] = stride;
    const auto* p = static_cast<const unsigned char*>(data);
    bytes_.insert(bytes_.end(), p, p + size);
    root_["bufferViews"].push_back(view);
    return static_cast<int>(root_["bufferViews"].size()) - 1;
  }

  int Accessor(json accessor) {
    root_["accessors"].push_back(std::move(accessor));
    return static_cast<int>(root_["accessors"].size()) - 1;
  }

  int Vec3(const std::vector<Vector3>& values, bool bounds, int target = kArrayBuffer) {
    std::vector<float> flat;
    for (const auto& v : values) flat.insert(flat.end(), {v.x, v.y, v.z});
    json accessor = {{"bufferView", View(flat.data(), flat.size() * sizeof(float), target)}, {"componentType", kFloat},
                     {"count", values.size()}, {"type", "VEC3"}};
    if (bounds) AddBounds(accessor, values);
    return Accessor(accessor);
  }

  static void AddBounds(json& accessor, const std::vector<Vector3>& values) {
    Vector3 lo = values.empty() ? Vector3::zero : values.front();
    Vector3 hi = lo;
    for (const auto& v : values) {
      lo = Vector3::Min(lo, v);
      hi = Vector3::Max(hi, v);
    }
    accessor["min"] = {lo.x, lo.y, lo.z};
    accessor["max"] = {hi.x, hi.y, hi.z};
  }

  [[nodiscard]] const std::vector<unsigned char>& bytes() const { return bytes_; }

 private:
  void Pad() {
    while (bytes_.size() % 4 != 0) bytes_.push_back(0);
  }
  json& root_;
  std::vector<unsigned char> bytes_;
};

bool AllZero(const std::vector<Vector3>& deltas) {
  return std::all_of(deltas.begin(), deltas.end(), [](const Vector3& d) { return d.x == 0.0F && d.y == 0.0F && d.z == 0.0F; });
}

json Primitive(const Figure& figure, std::size_t p, BufferBuilder& buffer) {
  const Part& part = figure.parts[p];
  std::vector<Vector3> positions;
  std::vector<Vector3> normals;
  for (std::size_t i = 0; i < part.vertices.size(); ++i) {
    positions.push_back(Mirror(part.vertices[i]));
    normals.push_back(Mirror(part.normals[i]));
  }
  std::vector<float> uv;
  for (const auto& t : part.uv) uv.insert(uv.end(), {t.x, 1.0F - t.y});
  std::vector<std::uint16_t> joints;
  std::vector<float> weights;
  for (std::size_t i = 0; i < part.vertices.size(); ++i) {
    joints.insert(joints.end(), {static_cast<std::uint16_t>(part.bone), 0, 0, 0});
    weights.insert(weights.end(), {1.0F, 0.0F, 0.0F, 0.0F});
  }
  std::vector<std::uint16_t> indices;
  for (std::size_t i = 0; i + 2 < part.triangles.size(); i += 3) {
    indices.insert(indices.end(), {static_cast<std::uint16_t>(part.triangles[i]), static_cast<std::uint16_t>(part.triangles[i + 2]),
                                   static_cast<std::uint16_t>(part.triangles[i + 1])});
  }
  const std::size_t count = part.vertices.size();
  json attributes = {
      {"POSITION", buffer.Vec3(positions, true)},
      {"NORMAL", buffer.Vec3(normals, false)},
      {"TEXCOORD_0", buffer.Accessor({{"bufferView", buffer.View(uv.data(), uv.size() * 4, kArrayBuffer)}, {"componentType", kFloat}, {"count", count}, {"type", "VEC2"}})},
      {"JOINTS_0", buffer.Accessor({{"bufferView", buffer.View(joints.data(), joints.size() * 2, kArrayBuffer)}, {"componentType", kUnsignedShort}, {"count", count}, {"type", "VEC4"}})},
      {"WEIGHTS_0", buffer.Accessor({{"bufferView", buffer.View(weights.data(), weights.size() * 4, kArrayBuffer)}, {"componentType", kFloat}, {"count", count}, {"type", "VEC4"}})},
  };
  const int indexAccessor = buffer.Accessor({{"bufferView", buffer.View(indices.data(), indices.size() * 2, kElementArrayBuffer)},
                                             {"componentType", kUnsignedShort}, {"count", indices.size()}, {"type", "SCALAR"}});
  // Targets start from one shared zero view; a shape that moves this part overrides it sparsely.
  const std::vector<float> zeros(count * 3, 0.0F);
  // Several accessors read it, so it states its stride.
  const int zeroView = buffer.View(zeros.data(), zeros.size() * 4, kArrayBuffer, 12);
  json zeroAccessor = {{"bufferView", zeroView}, {"componentType", kFloat}, {"count", count}, {"type", "VEC3"},
                       {"min", {0, 0, 0}}, {"max", {0, 0, 0}}};
  const int sharedZero = buffer.Accessor(zeroAccessor);
  json targets = json::array();
  for (const auto& shape : figure.shapes) {
    const auto& deltas = shape.deltas[p];
    if (deltas.empty() || AllZero(deltas)) {
      targets.push_back({{"POSITION", sharedZero}});
      continue;
    }
    std::vector<std::uint32_t> moved;
    std::vector<float> values;
    std::vector<Vector3> full(count, Vector3::zero);
    for (std::size_t i = 0; i < count; ++i) {
      const Vector3 d = Mirror(deltas[i]);
      if (d.x == 0.0F && d.y == 0.0F && d.z == 0.0F) continue;
      moved.push_back(static_cast<std::uint32_t>(i));
      values.insert(values.end(), {d.x, d.y, d.z});
      full[i] = d;
    }
    json accessor = zeroAccessor;
    BufferBuilder::AddBounds(accessor, full);
    accessor["sparse"] = {{"count", moved.size()},
                          {"indices", {{"bufferView", buffer.View(moved.data(), moved.size() * 4)}, {"componentType", kUnsignedInt}}},
                          {"values", {{"bufferView", buffer.View(values.data(), values.size() * 4)}}}};
    targets.push_back({{"POSITION", buffer.Accessor(accessor)}});
  }
  return {{"attributes", attributes}, {"indices", indexAccessor}, {"material", part.material}, {"mode", 4}, {"targets", targets}};
}

json Animation(const Figure& figure, const Motion& motion, BufferBuilder& buffer) {
  json samplers = json::array();
  json channels = json::array();
  for (const auto& channel : motion.channels) {
    std::vector<float> times;
    std::vector<float> rotations;
    for (const auto& key : channel.keys) {
      times.push_back(key.time);
      rotations.insert(rotations.end(), {key.rotation.x, -key.rotation.y, -key.rotation.z, key.rotation.w});
    }
    const int input = buffer.Accessor({{"bufferView", buffer.View(times.data(), times.size() * 4)}, {"componentType", kFloat},
                                       {"count", times.size()}, {"type", "SCALAR"}, {"min", {times.front()}}, {"max", {times.back()}}});
    const int output = buffer.Accessor({{"bufferView", buffer.View(rotations.data(), rotations.size() * 4)}, {"componentType", kFloat},
                                        {"count", channel.keys.size()}, {"type", "VEC4"}});
    samplers.push_back({{"input", input}, {"output", output}, {"interpolation", "LINEAR"}});
    channels.push_back({{"sampler", samplers.size() - 1}, {"target", {{"node", 3 + channel.bone}, {"path", "rotation"}}}});
  }
  (void)figure;
  return {{"name", motion.id}, {"samplers", samplers}, {"channels", channels}, {"extras", {{"loop", motion.loop}}}};
}

}  // namespace

WrittenModel WriteGltf(const Figure& figure, const std::filesystem::path& folder, const std::string& stem) {
  WrittenModel written{folder / (stem + ".gltf"), folder / (stem + ".bin"), folder / (stem + "_skin.png")};
  json root;
  root["asset"] = {{"version", "2.0"}, {"generator", "oxu-pet-model"}};
  root["scene"] = 0;
  root["scenes"] = json::array({{{"nodes", {0}}}});
  root["bufferViews"] = json::array();
  root["accessors"] = json::array();
  BufferBuilder buffer(root);

  // Nodes: 0 the model root, 1 the mesh, 2 the skeleton's holder, 3… the bones in figure order.
  json nodes = json::array();
  nodes.push_back({{"name", "OxuRoot"}, {"children", {1, 2}}});
  nodes.push_back({{"name", "OxuMesh"}, {"mesh", 0}, {"skin", 0}});
  json skeletonChildren = json::array();
  std::vector<json> bones;
  for (std::size_t b = 0; b < figure.bones.size(); ++b) {
    const Bone& bone = figure.bones[b];
    const Vector3 parent = bone.parent < 0 ? Vector3::zero : figure.bones[static_cast<std::size_t>(bone.parent)].position;
    const Vector3 local = Mirror(bone.position - parent);
    bones.push_back({{"name", bone.name}, {"translation", {local.x, local.y, local.z}}});
    if (bone.parent < 0) skeletonChildren.push_back(3 + static_cast<int>(b));
  }
  for (std::size_t b = 0; b < figure.bones.size(); ++b) {
    const int parent = figure.bones[b].parent;
    if (parent >= 0) bones[static_cast<std::size_t>(parent)]["children"].push_back(3 + static_cast<int>(b));
  }
  nodes.push_back({{"name", "Skeleton"}, {"children", skeletonChildren}});
  for (auto& bone : bones) nodes.push_back(std::move(bone));
  root["nodes"] = nodes;

  std::vector<float> inverseBind;
  json joints = json::array();
  for (std::size_t b = 0; b < figure.bones.size(); ++b) {
    const Vector3 p = Mirror(figure.bones[b].position);
    inverseBind.insert(inverseBind.end(), {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -p.x, -p.y, -p.z, 1});
    joints.push_back(3 + static_cast<int>(b));
  }
  const int ibm = buffer.Accessor({{"bufferView", buffer.View(inverseBind.data(), inverseBind.size() * 4)}, {"componentType", kFloat},
                                   {"count", figure.bones.size()}, {"type", "MAT4"}});
  root["skins"] = json::array({{{"name", "OxuSkin"}, {"joints", joints}, {"inverseBindMatrices", ibm}, {"skeleton", 3}}});

  json primitives = json::array();
  for (std::size_t p = 0; p < figure.parts.size(); ++p) primitives.push_back(Primitive(figure, p, buffer));
  json names = json::array();
  for (const auto& shape : figure.shapes) names.push_back(shape.name);
  root["meshes"] = json::array({{{"name", "OxuMesh"}, {"primitives", primitives}, {"weights", std::vector<float>(figure.shapes.size(), 0.0F)},
                                 {"extras", {{"targetNames", names}}}}});

  json materials = json::array();
  for (const auto& material : figure.materials) {
    materials.push_back({{"name", material.name},
                         {"pbrMetallicRoughness", {{"baseColorFactor", material.color}, {"baseColorTexture", {{"index", 0}}}, {"metallicFactor", 0.0}, {"roughnessFactor", 1.0}}},
                         {"alphaMode", "MASK"}, {"alphaCutoff", 0.5}, {"doubleSided", true},
                         {"extras", {{"shader", "Oxu/CandidateBuiltInLit"}}}});
  }
  root["materials"] = materials;
  root["samplers"] = json::array({{{"magFilter", 9729}, {"minFilter", 9729}, {"wrapS", 33071}, {"wrapT", 33071}}});
  root["images"] = json::array({{{"uri", written.texture.filename().string()}}});
  root["textures"] = json::array({{{"sampler", 0}, {"source", 0}}});

  json animations = json::array();
  for (const auto& motion : figure.motions) animations.push_back(Animation(figure, motion, buffer));
  root["animations"] = animations;

  root["buffers"] = json::array({{{"uri", written.buffer.filename().string()}, {"byteLength", buffer.bytes().size()}}});
  std::filesystem::create_directories(folder);
  {
    std::ofstream out(written.buffer, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(buffer.bytes().data()), static_cast<std::streamsize>(buffer.bytes().size()));
  }
  {
    std::ofstream out(written.gltf, std::ios::trunc);
    out << root.dump(1) << '\n';
  }
  engine::PngImage image{figure.textureSize, figure.textureSize, figure.texture};
  engine::WritePng(written.texture, image);
  return written;
}

}  // namespace oxu::petmodel
