#include "apps/pet_model/pet_figure.h"

#include <cmath>
#include <numbers>

namespace oxu::petmodel {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

enum BoneIndex { kRootBone, kCenter, kGroove, kWaist, kUpperBody, kUpperBody3, kUpperBody2, kNeck, kHead, kArmL, kArmR, kLegL, kLegR };
enum PartIndex { kBody, kHeadPart, kHair, kArmLPart, kArmRPart, kLegLPart, kLegRPart, kMouth, kBlushL, kBlushR, kEyes, kPartCount };
enum MaterialIndex { kSkin, kCloth, kHairMaterial, kFace };
// Atlas cells along the texture's top band, 8 texels each.
enum Cell { kSkinCell, kClothCell, kHairCell, kEyeCell, kMouthCell, kBlushCell, kWhiteCell, kFringeCell };

const Vector3 kHeadCentre(0.0F, 0.66F, 0.0F);
constexpr float kHeadRadius = 0.235F;
constexpr float kFaceLift = 0.004F;  // features float this far over the skin so they draw in front
const Vector3 kMouthCentre(0.0F, 0.57F, 0.0F);
constexpr float kEyeX = 0.085F;
constexpr float kEyeY = 0.69F;
constexpr float kEyeRx = 0.032F;
constexpr float kEyeRy = 0.045F;
constexpr int kEyeRing = 24;  // vertices of one eye: centre + ring

Vector2 CellUv(int cell, float u = 0.5F, float v = 0.5F) {
  const float size = 64.0F;
  const float x = static_cast<float>(cell) * 8.0F + 1.0F + u * 6.0F;
  const float yTop = 1.0F + (1.0F - v) * 6.0F;
  return {x / size, 1.0F - yTop / size};
}

void Orient(Part& part, const Vector3& inside, std::size_t firstTriangleIndex) {
  auto& t = part.triangles;
  for (std::size_t i = firstTriangleIndex; i + 2 < t.size(); i += 3) {
    const Vector3 a = part.vertices[static_cast<std::size_t>(t[i])];
    const Vector3 b = part.vertices[static_cast<std::size_t>(t[i + 1])];
    const Vector3 c = part.vertices[static_cast<std::size_t>(t[i + 2])];
    const Vector3 n = Vector3::Cross(b - a, c - a);
    if (Vector3::Dot(n, (a + b + c) / 3.0F - inside) < 0.0F) std::swap(t[i + 1], t[i + 2]);
  }
}

// An ellipsoid (or its cap down to maxPolar radians from the top), its uv from the cell.
void AddEllipsoid(Part& part, const Vector3& centre, const Vector3& radii, int rings, int segments, int cell,
                  float maxPolar = kPi) {
  const std::size_t firstTriangle = part.triangles.size();
  const int base = static_cast<int>(part.vertices.size());
  const bool closed = maxPolar >= kPi;
  auto add = [&](float polar, float azimuth, float v) {
    const Vector3 unit(std::sin(polar) * std::sin(azimuth), std::cos(polar), std::sin(polar) * std::cos(azimuth));
    part.vertices.push_back(centre + Vector3::Scale(unit, radii));
    part.normals.push_back(Vector3(unit.x / radii.x, unit.y / radii.y, unit.z / radii.z).normalized());
    part.uv.push_back(CellUv(cell, azimuth / (2.0F * kPi), v));
  };
  add(0.0F, 0.0F, 1.0F);
  const int lastRing = closed ? rings - 1 : rings;
  for (int r = 1; r <= lastRing; ++r) {
    const float polar = maxPolar * static_cast<float>(r) / static_cast<float>(rings);
    for (int s = 0; s < segments; ++s) add(polar, 2.0F * kPi * static_cast<float>(s) / static_cast<float>(segments), 1.0F - static_cast<float>(r) / static_cast<float>(rings));
  }
  auto ringVertex = [&](int r, int s) { return base + 1 + (r - 1) * segments + (s % segments); };
  for (int s = 0; s < segments; ++s) part.triangles.insert(part.triangles.end(), {base, ringVertex(1, s), ringVertex(1, s + 1)});
  for (int r = 1; r < lastRing; ++r) {
    for (int s = 0; s < segments; ++s) {
      part.triangles.insert(part.triangles.end(), {ringVertex(r, s), ringVertex(r + 1, s), ringVertex(r + 1, s + 1)});
      part.triangles.insert(part.triangles.end(), {ringVertex(r, s), ringVertex(r + 1, s + 1), ringVertex(r, s + 1)});
    }
  }
  if (closed) {
    add(kPi, 0.0F, 0.0F);
    const int bottom = static_cast<int>(part.vertices.size()) - 1;
    for (int s = 0; s < segments; ++s) part.triangles.insert(part.triangles.end(), {bottom, ringVertex(lastRing, s + 1), ringVertex(lastRing, s)});
  }
  Orient(part, centre, firstTriangle);
}

// A flat feature (eye, mouth, blush) lying on the head's front: a centre and a ring.
void AddFaceDisc(Part& part, float cx, float cy, float rx, float ry, int segments, int cell) {
  const std::size_t firstTriangle = part.triangles.size();
  const int base = static_cast<int>(part.vertices.size());
  const float radius = kHeadRadius + kFaceLift;
  auto add = [&](float x, float y) {
    const float dx = x - kHeadCentre.x;
    const float dy = y - kHeadCentre.y;
    const float z = std::sqrt(std::max(0.0F, radius * radius - dx * dx - dy * dy));
    const Vector3 p(x, y, kHeadCentre.z + z);
    part.vertices.push_back(p);
    part.normals.push_back((p - kHeadCentre).normalized());
    part.uv.push_back(CellUv(cell));
  };
  add(cx, cy);
  for (int s = 0; s < segments; ++s) {
    const float a = 2.0F * kPi * static_cast<float>(s) / static_cast<float>(segments);
    add(cx + rx * std::cos(a), cy + ry * std::sin(a));
  }
  for (int s = 0; s < segments; ++s) part.triangles.insert(part.triangles.end(), {base, base + 1 + s, base + 1 + (s + 1) % segments});
  Orient(part, kHeadCentre, firstTriangle);
}

// Moves the vertex nearest to `seed` onto it, so touch zones find a vertex where the rig expects.
void Snap(Part& part, const Vector3& seed) {
  std::size_t best = 0;
  float bestDistance = INFINITY;
  for (std::size_t i = 0; i < part.vertices.size(); ++i) {
    const float d = (part.vertices[i] - seed).sqrMagnitude();
    if (d < bestDistance) {
      bestDistance = d;
      best = i;
    }
  }
  part.vertices[best] = seed;
}

Part MakePart(std::string name, int material, int bone) {
  Part part;
  part.name = std::move(name);
  part.material = material;
  part.bone = bone;
  return part;
}

std::vector<Part> BuildParts() {
  std::vector<Part> parts;
  parts.push_back(MakePart("body", kCloth, kUpperBody));
  AddEllipsoid(parts.back(), Vector3(0.0F, 0.40F, 0.0F), Vector3(0.17F, 0.20F, 0.145F), 16, 28, kClothCell);
  Snap(parts.back(), Vector3(0.0F, 0.42039168F, 0.14314024F));
  parts.push_back(MakePart("head", kSkin, kHead));
  AddEllipsoid(parts.back(), kHeadCentre, Vector3(kHeadRadius, kHeadRadius, kHeadRadius), 16, 28, kSkinCell);
  Snap(parts.back(), Vector3(0.0F, 0.89529395F, 0.01947215F));
  Snap(parts.back(), Vector3(0.14102717F, 0.6640137F, 0.18632542F));
  parts.push_back(MakePart("hair", kHairMaterial, kHead));
  AddEllipsoid(parts.back(), kHeadCentre + Vector3(0.0F, 0.004F, -0.004F), Vector3(0.248F, 0.248F, 0.248F), 8, 28,
               kFringeCell, 1.12F);
  parts.push_back(MakePart("arm_l", kSkin, kArmL));
  AddEllipsoid(parts.back(), Vector3(0.19F, 0.40F, 0.02F), Vector3(0.045F, 0.10F, 0.045F), 10, 16, kSkinCell);
  parts.push_back(MakePart("arm_r", kSkin, kArmR));
  AddEllipsoid(parts.back(), Vector3(-0.19F, 0.40F, 0.02F), Vector3(0.045F, 0.10F, 0.045F), 10, 16, kSkinCell);
  parts.push_back(MakePart("leg_l", kCloth, kLegL));
  AddEllipsoid(parts.back(), Vector3(0.075F, 0.12F, 0.0F), Vector3(0.055F, 0.12F, 0.055F), 10, 16, kClothCell);
  parts.push_back(MakePart("leg_r", kCloth, kLegR));
  AddEllipsoid(parts.back(), Vector3(-0.075F, 0.12F, 0.0F), Vector3(0.055F, 0.12F, 0.055F), 10, 16, kClothCell);
  parts.push_back(MakePart("mouth", kFace, kHead));
  AddFaceDisc(parts.back(), kMouthCentre.x, kMouthCentre.y, 0.05F, 0.012F, 24, kMouthCell);
  parts.push_back(MakePart("blush_l", kFace, kHead));
  AddFaceDisc(parts.back(), 0.13F, 0.615F, 0.035F, 0.018F, 16, kBlushCell);
  parts.push_back(MakePart("blush_r", kFace, kHead));
  AddFaceDisc(parts.back(), -0.13F, 0.615F, 0.035F, 0.018F, 16, kBlushCell);
  parts.push_back(MakePart("eyes", kFace, kHead));
  AddFaceDisc(parts.back(), kEyeX, kEyeY, kEyeRx, kEyeRy, kEyeRing, kEyeCell);
  AddFaceDisc(parts.back(), -kEyeX, kEyeY, kEyeRx, kEyeRy, kEyeRing, kEyeCell);
  return parts;
}

std::vector<Bone> BuildBones() {
  return {
      {"全ての親", -1, Vector3(0.0F, 0.0F, 0.0F)},  {"センター", 0, Vector3(0.0F, 0.30F, 0.0F)},
      {"グルーブ", 1, Vector3(0.0F, 0.30F, 0.0F)},  {"腰", 2, Vector3(0.0F, 0.30F, 0.0F)},
      {"上半身", 3, Vector3(0.0F, 0.34F, 0.0F)},   {"上半身3", 4, Vector3(0.0F, 0.40F, 0.0F)},
      {"上半身2", 5, Vector3(0.0F, 0.46F, 0.0F)},  {"首", 6, Vector3(0.0F, 0.52F, 0.0F)},
      {"頭", 7, Vector3(0.0F, 0.55F, 0.0F)},       {"左腕", 6, Vector3(0.15F, 0.48F, 0.0F)},
      {"右腕", 6, Vector3(-0.15F, 0.48F, 0.0F)},   {"左足", 3, Vector3(0.075F, 0.24F, 0.0F)},
      {"右足", 3, Vector3(-0.075F, 0.24F, 0.0F)},
  };
}

// Shape builders: a delta list for one part.
using Deltas = std::vector<Vector3>;

Deltas MouthScale(const Part& mouth, float kx, float ky, float drop) {
  Deltas d;
  for (const auto& v : mouth.vertices) d.emplace_back((v.x - kMouthCentre.x) * (kx - 1.0F), (v.y - kMouthCentre.y) * (ky - 1.0F) + drop, 0.0F);
  return d;
}

// Eye 0 lies at +x (the character's left), eye 1 at -x. `close` 1 folds the eye to a lid line,
// a negative value widens it; `lift` moves it up.
Deltas EyeShape(const Part& eyes, std::array<float, 2> close, float lift = 0.0F) {
  Deltas d;
  const auto perEye = static_cast<std::size_t>(kEyeRing + 1);
  for (std::size_t i = 0; i < eyes.vertices.size(); ++i) {
    const std::size_t eye = i / perEye;
    const Vector3 v = eyes.vertices[i];
    const float k = close[eye];
    float dy = 0.0F;
    float dx = 0.0F;
    if (k >= 0.0F) {
      const float lid = kEyeY - 0.3F * kEyeRy + (v.y - kEyeY) * 0.08F;
      dy = (lid - v.y) * k;
    } else {
      const float cx = eye == 0 ? kEyeX : -kEyeX;
      dy = (v.y - kEyeY) * -k * 0.35F;
      dx = (v.x - cx) * -k * 0.35F;
    }
    d.emplace_back(dx, dy + lift, 0.0F);
  }
  return d;
}

Deltas Grow(const Part& part, float k) {
  Vector3 centre = part.vertices.front();
  Deltas d;
  for (const auto& v : part.vertices) d.emplace_back((v.x - centre.x) * k, (v.y - centre.y) * k, 0.0F);
  return d;
}

struct SourceSpec {
  const char* name;
  float mouthKx = 1, mouthKy = 1, mouthDrop = 0;
  std::array<float, 2> eyes{0, 0};
  float eyeLift = 0;
  float blush = 0;
};

const std::vector<SourceSpec>& SourceSpecs() {
  static const std::vector<SourceSpec> specs = {
      {"あ", 1.0F, 3.0F, -0.006F}, {"い", 1.3F, 0.6F, 0.0F}, {"う", 0.6F, 1.4F, 0.0F}, {"え", 1.2F, 2.0F, -0.004F},
      {"お", 0.8F, 2.6F, -0.006F}, {"ワ", 1.15F, 3.5F, -0.008F}, {"ω", 1.2F, 1.5F, 0.0F},
      {"にやり", 1.3F, 1.2F, 0.003F}, {"にやり２", 1.4F, 1.1F, 0.004F}, {"ぺろっ", 1.0F, 2.0F, -0.005F},
      {"まばたき", 1, 1, 0, {1, 1}}, {"oxu_blink_safe", 1, 1, 0, {1, 1}}, {"ウィンク", 1, 1, 0, {1, 0}},
      {"ウィンク右", 1, 1, 0, {0, 1}}, {"ウィンク２", 1, 1, 0, {0.8F, 0}}, {"ウィンク２右", 1, 1, 0, {0, 0.8F}},
      {"笑い", 1.2F, 1.3F, 0.0F, {0.85F, 0.85F}}, {"なごみ", 1, 1, 0, {0.6F, 0.6F}}, {"じと目", 1, 1, 0, {0.45F, 0.45F}},
      {"はぅ", 1, 1, 0, {0.9F, 0.9F}, 0, 0.3F}, {"びっくり", 0.7F, 1.8F, -0.003F, {-1, -1}},
      {"怒り", 1, 1, 0, {0.25F, 0.25F}, -0.006F}, {"困る", 1, 1, 0, {0.15F, 0.15F}, 0.004F},
      {"上", 1, 1, 0, {0, 0}, 0.01F}, {"下", 1, 1, 0, {0, 0}, -0.01F}, {"真面目", 0.9F, 1, 0, {0.2F, 0.2F}},
      {"照れ", 1, 1, 0, {0.3F, 0.3F}, 0, 0.6F}, {"にこり", 1.1F, 1.2F, 0.002F, {0.5F, 0.5F}, 0, 0.2F},
  };
  return specs;
}

Shape EmptyShape(std::string name) {
  Shape shape;
  shape.name = std::move(name);
  shape.deltas.resize(kPartCount);
  return shape;
}

std::vector<Shape> BuildShapes(const std::vector<Part>& parts) {
  std::vector<Shape> sources;
  for (const auto& spec : SourceSpecs()) {
    Shape shape = EmptyShape(spec.name);
    if (spec.mouthKx != 1.0F || spec.mouthKy != 1.0F || spec.mouthDrop != 0.0F) {
      shape.deltas[kMouth] = MouthScale(parts[kMouth], spec.mouthKx, spec.mouthKy, spec.mouthDrop);
    }
    if (spec.eyes[0] != 0.0F || spec.eyes[1] != 0.0F || spec.eyeLift != 0.0F) {
      shape.deltas[kEyes] = EyeShape(parts[kEyes], spec.eyes, spec.eyeLift);
    }
    if (spec.blush != 0.0F) {
      shape.deltas[kBlushL] = Grow(parts[kBlushL], spec.blush);
      shape.deltas[kBlushR] = Grow(parts[kBlushR], spec.blush);
    }
    sources.push_back(std::move(shape));
  }
  std::vector<Shape> shapes = sources;
  Shape mouthOpen = EmptyShape("oxu_mouth_open");
  mouthOpen.deltas[kMouth] = MouthScale(parts[kMouth], 1.0F, 4.0F, -0.01F);
  shapes.push_back(std::move(mouthOpen));
  for (int i = static_cast<int>(shapes.size()); i < kOriginalShapeCount; ++i) {
    char name[32];
    std::snprintf(name, sizeof(name), "oxu_base_%03d", i);
    shapes.push_back(EmptyShape(name));
  }
  // Each source split into its mouth, eye and remaining regions.
  for (const auto& source : sources) {
    Shape mouth = EmptyShape(source.name + ".mouth");
    Shape eyes = EmptyShape(source.name + ".eyes");
    Shape other = EmptyShape(source.name + ".other");
    for (int p = 0; p < kPartCount; ++p) {
      Shape& into = p == kMouth ? mouth : p == kEyes ? eyes : other;
      into.deltas[static_cast<std::size_t>(p)] = source.deltas[static_cast<std::size_t>(p)];
    }
    shapes.push_back(std::move(mouth));
    shapes.push_back(std::move(eyes));
    shapes.push_back(std::move(other));
  }
  // Correctives pull the lid of one eye back while surprise and a blink or wink meet.
  Shape blue = EmptyShape("oxu_compat_eyelid_surprise_blue_v1");
  blue.deltas[kEyes] = EyeShape(parts[kEyes], {0.0F, 0.3F});
  Shape gold = EmptyShape("oxu_compat_eyelid_surprise_gold_v1");
  gold.deltas[kEyes] = EyeShape(parts[kEyes], {0.3F, 0.0F});
  shapes.push_back(std::move(blue));
  shapes.push_back(std::move(gold));
  return shapes;
}

Quaternion Euler(float x, float y, float z) { return Quaternion::Euler(x, y, z); }

Motion Sway(std::string id, bool loop, float length, std::vector<Channel> channels) {
  return Motion{std::move(id), loop, length, std::move(channels)};
}

Channel Keys(int bone, std::vector<std::pair<float, Quaternion>> keys) {
  Channel channel;
  channel.bone = bone;
  for (auto& [t, q] : keys) channel.keys.push_back({t, q});
  return channel;
}

std::vector<Motion> BuildMotions() {
  const Quaternion rest = Quaternion::identity;
  std::vector<Motion> motions;
  motions.push_back(Sway("oxu_idle", true, 2.4F,
                         {Keys(kUpperBody, {{0.0F, rest}, {0.6F, Euler(0, 0, 2.5F)}, {1.2F, rest}, {1.8F, Euler(0, 0, -2.5F)}, {2.4F, rest}}),
                          Keys(kHead, {{0.0F, rest}, {1.2F, Euler(2, 0, 0)}, {2.4F, rest}})}));
  motions.push_back(Sway("oxu_poke_cheek", false, 0.8F,
                         {Keys(kHead, {{0.0F, rest}, {0.2F, Euler(0, -8, 10)}, {0.8F, rest}})}));
  motions.push_back(Sway("oxu_poke_belly", false, 0.8F,
                         {Keys(kUpperBody, {{0.0F, rest}, {0.2F, Euler(-8, 0, 0)}, {0.8F, rest}}),
                          Keys(kArmL, {{0.0F, rest}, {0.2F, Euler(0, 0, 20)}, {0.8F, rest}}),
                          Keys(kArmR, {{0.0F, rest}, {0.2F, Euler(0, 0, -20)}, {0.8F, rest}})}));
  motions.push_back(Sway("oxu_head_pat", false, 1.2F,
                         {Keys(kHead, {{0.0F, rest}, {0.3F, Euler(8, 0, 0)}, {0.6F, rest}, {0.9F, Euler(8, 0, 0)}, {1.2F, rest}})}));
  motions.push_back(Sway("oxu_head_stroke", true, 2.0F,
                         {Keys(kHead, {{0.0F, rest}, {0.5F, Euler(0, 0, 6)}, {1.0F, rest}, {1.5F, Euler(0, 0, -6)}, {2.0F, rest}})}));
  motions.push_back(Sway("oxu_speaking", true, 1.6F,
                         {Keys(kHead, {{0.0F, rest}, {0.4F, Euler(2, 0, 0)}, {0.8F, rest}, {1.2F, Euler(2, 0, 0)}, {1.6F, rest}}),
                          Keys(kArmL, {{0.0F, rest}, {0.8F, Euler(0, 0, 8)}, {1.6F, rest}})}));
  return motions;
}

std::vector<unsigned char> BuildTexture(int size) {
  const unsigned char colours[8][4] = {
      {255, 226, 204, 255}, {122, 170, 232, 255}, {118, 82, 64, 255}, {40, 30, 44, 255},
      {176, 52, 66, 255},   {255, 150, 164, 255}, {255, 255, 255, 255}, {118, 82, 64, 255},
  };
  std::vector<unsigned char> pixels(static_cast<std::size_t>(size * size * 4), 255);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      unsigned char* p = &pixels[static_cast<std::size_t>((y * size + x) * 4)];
      if (y >= 8) continue;
      const int cell = x / 8;
      for (int c = 0; c < 4; ++c) p[c] = colours[cell][c];
      // The hair's lower band is cut into a fringe: every other texel column is transparent.
      if (cell == kFringeCell && y >= 5 && (x % 2) == 0) p[3] = 0;
    }
  }
  return pixels;
}

}  // namespace

const std::vector<std::string>& SourceNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> list;
    for (const auto& spec : SourceSpecs()) list.emplace_back(spec.name);
    return list;
  }();
  return names;
}

std::string Figure::BonePath(int bone) const {
  std::string path;
  for (int b = bone; b >= 0; b = bones[static_cast<std::size_t>(b)].parent) path = "/" + bones[static_cast<std::size_t>(b)].name + path;
  return "Skeleton" + path;
}

Figure BuildFigure() {
  Figure figure;
  figure.bones = BuildBones();
  figure.parts = BuildParts();
  figure.shapes = BuildShapes(figure.parts);
  figure.materials = {{"OxuPetSkin", {1, 1, 1, 1}}, {"OxuPetCloth", {1, 1, 1, 1}}, {"OxuPetHair", {1, 1, 1, 1}}, {"OxuPetFace", {1, 1, 1, 1}}};
  figure.motions = BuildMotions();
  figure.texture = BuildTexture(figure.textureSize);
  return figure;
}

}  // namespace oxu::petmodel
