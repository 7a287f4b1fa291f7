#pragma once
// The stylised pet the generator writes: parts (one submesh each), a bone chain, blend shapes and
// body motion clips, all in the engine's space (left-handed, +y up, the face towards +z, metres).
#include <array>
#include <string>
#include <vector>

#include "platform/engine/math/quaternion.h"
#include "platform/engine/math/vector2.h"
#include "platform/engine/math/vector3.h"

namespace oxu::petmodel {

using engine::Quaternion;
using engine::Vector2;
using engine::Vector3;

struct Bone {
  std::string name;
  int parent = -1;      // index into the bone list, -1 for the skeleton's root
  Vector3 position;     // world position in the bind pose (bones are not rotated there)
};

struct Part {
  std::string name;
  int material = 0;
  int bone = 0;
  std::vector<Vector3> vertices;
  std::vector<Vector3> normals;
  std::vector<Vector2> uv;
  std::vector<int> triangles;  // clockwise seen from outside, as the engine winds them
};

// One blend shape: per part a delta per vertex (empty where the shape leaves the part alone).
struct Shape {
  std::string name;
  std::vector<std::vector<Vector3>> deltas;
};

struct RotationKey {
  float time = 0.0F;
  Quaternion rotation;
};

struct Channel {
  int bone = 0;
  std::vector<RotationKey> keys;
};

struct Motion {
  std::string id;
  bool loop = false;
  float length = 0.0F;
  std::vector<Channel> channels;
};

struct Material {
  std::string name;
  std::array<float, 4> color{1, 1, 1, 1};
};

struct Figure {
  std::vector<Bone> bones;
  std::vector<Part> parts;
  std::vector<Shape> shapes;
  std::vector<Material> materials;
  std::vector<Motion> motions;
  int textureSize = 64;
  std::vector<unsigned char> texture;  // RGBA rows, top row first (as image files hold them)

  [[nodiscard]] std::string BonePath(int bone) const;  // "Skeleton/…/name"
};

// The 28 expression sources in channel order.
[[nodiscard]] const std::vector<std::string>& SourceNames();
// Shape index constants of the face mesh layout.
inline constexpr int kOriginalShapeCount = 138;
inline constexpr int kMouthOpenShape = 28;

[[nodiscard]] Figure BuildFigure();

}  // namespace oxu::petmodel
