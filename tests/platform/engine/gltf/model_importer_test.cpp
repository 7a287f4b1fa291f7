// The importer's handling of what a model file may do: confined external files, bounds-checked
// buffers, coordinate mirroring, morph targets as blend shapes at frame weight 100.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/engine/core/engine.h"
#include "platform/engine/gltf/model_importer.h"
#include "platform/engine/mesh/skinned_mesh_renderer.h"

namespace oxu::engine {
namespace {

namespace fs = std::filesystem;

// One triangle with one morph target, its buffer given as a URI.
std::string Triangle(const std::string& bufferUri, int byteLength = 72) {
  return R"({"asset":{"version":"2.0"},"scene":0,"scenes":[{"nodes":[0]}],
  "nodes":[{"name":"Root","children":[1]},{"name":"Tri","mesh":0,"translation":[1,0,0]}],
  "meshes":[{"primitives":[{"attributes":{"POSITION":0},"targets":[{"POSITION":1}]}],"extras":{"targetNames":["lift"]}}],
  "buffers":[{"uri":")" + bufferUri + R"(","byteLength":)" + std::to_string(byteLength) + R"(}],
  "bufferViews":[{"buffer":0,"byteOffset":0,"byteLength":36},{"buffer":0,"byteOffset":36,"byteLength":36}],
  "accessors":[{"bufferView":0,"componentType":5126,"count":3,"type":"VEC3","min":[0,0,0],"max":[1,1,0]},
               {"bufferView":1,"componentType":5126,"count":3,"type":"VEC3","min":[0,0,0],"max":[0,1,0]}]})";
}

class ModelImporterTest : public ::testing::Test {
 protected:
  ModelImporterTest() {
    engine_.Play();
    root_ = fs::temp_directory_path() / ("oxu-gltf-" + std::to_string(::getpid()));
    fs::create_directories(root_ / "model");
    const float data[18] = {0, 0, 0, 1, 0, 0, 0, 1, 0, /* deltas */ 0, 0, 0, 0, 0, 0, 0, 1, 0};
    for (const fs::path& where : {root_ / "model" / "tri.bin", root_ / "outside.bin"}) {
      std::ofstream out(where, std::ios::binary);
      out.write(reinterpret_cast<const char*>(data), sizeof(data));
    }
  }
  ~ModelImporterTest() override { fs::remove_all(root_); }

  Engine engine_;
  fs::path root_;
};

TEST_F(ModelImporterTest, MirrorsIntoEngineSpaceAndMakesBlendShapesAtFrameWeightHundred) {
  const ImportedModel model = ModelImporter::ImportText(Triangle("tri.bin"), root_ / "model");
  ASSERT_TRUE(model.prefab);
  EXPECT_EQ(model.prefab->name(), "Root");
  auto node = model.prefab->transform()->Find("Tri");
  ASSERT_TRUE(node);
  EXPECT_EQ(node->localPosition().x, -1.0F);
  auto skin = node->GetComponent<SkinnedMeshRenderer>();
  ASSERT_TRUE(skin);
  const auto& mesh = *skin->sharedMesh();
  ASSERT_EQ(mesh.vertexCount(), 3);
  EXPECT_EQ(mesh.vertices()[1].x, -1.0F);
  ASSERT_EQ(mesh.blendShapeCount(), 1);
  EXPECT_EQ(mesh.GetBlendShapeName(0), "lift");
  EXPECT_EQ(mesh.GetBlendShapeFrameCount(0), 1);
  EXPECT_EQ(mesh.GetBlendShapeFrameWeight(0, 0), 100.0F);
  // Winding reversed with the mirror: 0, 2, 1.
  EXPECT_EQ(mesh.GetTriangles(0), (std::vector<int>{0, 2, 1}));
}

TEST_F(ModelImporterTest, RefusesFilesOutsideTheModelFolderAndBuffersTooShort) {
  struct Case {
    const char* name;
    std::string text;
  };
  const Case cases[] = {
      {"parent folder", Triangle("../outside.bin")},
      {"absolute path", Triangle((root_ / "outside.bin").string())},
      {"declared longer than the file", Triangle("tri.bin", 4096)},
      {"no scene", R"({"asset":{"version":"2.0"}})"},
      {"not json", "{"},
  };
  for (const auto& c : cases) {
    try {
      (void)ModelImporter::ImportText(c.text, root_ / "model");
      ADD_FAILURE() << c.name << " was accepted";
    } catch (const InvalidDataException& error) {
      EXPECT_EQ(std::string(error.what()).rfind("GLTF_", 0), 0U) << c.name << ": " << error.what();
    }
  }
}

}  // namespace
}  // namespace oxu::engine
