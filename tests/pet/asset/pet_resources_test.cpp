// The generated model and its two resources load, meet the model contract and validate.
#include <gtest/gtest.h>

#include "pet/asset/eyelid_compatibility.h"
#include "pet/asset/pet_resources.h"
#include "platform/engine/base/errors.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/mesh/skinned_mesh_renderer.h"
#include "platform/engine/services/resources.h"

namespace oxu::pet {
namespace {

// Loads the generated model folder through the real readers and checks that the definition, the
// expression library and the mesh agree with each other. The fixture starts an engine before each
// test body runs. The first test follows the data from loading through mesh, materials and clips
// to registration, while the second feeds the readers small JSON strings to separate what they
// refuse themselves from what they leave to validation.
class PetResourcesTest : public ::testing::Test {
 protected:
  PetResourcesTest() { engine_.Play(); }
  engine::Engine engine_;
};

TEST_F(PetResourcesTest, GeneratedResourcesValidateAndMeetTheModelContract) {
  const PetResources resources = LoadPetResources(OXU_PET_MODEL_DIR);
  std::string reason = "unset";
  EXPECT_TRUE(resources.definition->ValidateDefinition(reason)) << reason;
  EXPECT_NO_THROW(resources.expressions->Validate());
  // Both resources carry the same manifest hash, so a library generated from another manifest
  // fails here even if it validates by itself.
  EXPECT_EQ(resources.expressions->sourceManifestSHA256, *resources.definition->manifestSHA256);

  const auto root = resources.model.prefab;
  ASSERT_TRUE(root);
  EXPECT_EQ(root->name(), "OxuRoot");
  auto meshNode = root->transform()->Find("OxuMesh");
  ASSERT_TRUE(meshNode);
  auto skin = meshNode->GetComponent<engine::SkinnedMeshRenderer>();
  ASSERT_TRUE(skin);
  const auto& mesh = *skin->sharedMesh();
  // Indices 222 and 223 hold the two correctives, so they close the list of 224. The partition
  // shapes checked further down start at 138.
  ASSERT_EQ(mesh.blendShapeCount(), 224);
  EXPECT_EQ(mesh.GetBlendShapeIndex("oxu_compat_eyelid_surprise_blue_v1"), 222);
  EXPECT_EQ(mesh.GetBlendShapeIndex("oxu_compat_eyelid_surprise_gold_v1"), 223);
  EXPECT_LT(mesh.GetBlendShapeIndex("oxu_mouth_open"), OxuEyelidCompatibility::OriginalShapeCount);
  for (int s = 0; s < mesh.blendShapeCount(); ++s) {
    ASSERT_EQ(mesh.GetBlendShapeFrameCount(s), 1);
    // With a single frame at 100, a renderer weight of 100 means the full shape.
    EXPECT_EQ(mesh.GetBlendShapeFrameWeight(s, 0), 100.0F);
  }
  const auto& library = *resources.expressions;
  for (std::size_t i = 0; i < library.sourceNames.size(); ++i) {
    EXPECT_EQ(mesh.GetBlendShapeIndex(library.sourceNames[i]), library.shapes[i]->sourceIndex);
    // Each source takes three consecutive places. Source 0 has its mouth at 138 and source 27 at
    // 219, which leaves 220 and 221 before the first corrective at 222.
    EXPECT_EQ(mesh.GetBlendShapeIndex(library.shapes[i]->mouth), 138 + 3 * static_cast<int>(i));
  }
  EXPECT_GT(mesh.subMeshCount(), 10) << "the eyes' submesh the correctives name";
  // Bone paths as the rig writes them, the model root's own name dropped.
  for (const char* path : {"Skeleton/全ての親/センター/グルーブ/腰/上半身/上半身3/上半身2/首/頭", "Skeleton/全ての親/センター/グルーブ/腰/上半身"}) {
    EXPECT_TRUE(root->transform()->Find(path)) << path;
  }
  for (const auto& material : skin->sharedMaterials()) {
    ASSERT_TRUE(material);
    EXPECT_EQ(material->shader()->name(), "Oxu/CandidateBuiltInLit");
    EXPECT_TRUE(material->HasProperty("_Cutoff"));
    ASSERT_TRUE(material->mainTexture());
  }
  // One fully transparent texel in the first material's texture is enough to show that the alpha
  // channel survived loading.
  const auto pixels = skin->sharedMaterials().front()->mainTexture()->GetPixels32();
  EXPECT_TRUE(std::any_of(pixels.begin(), pixels.end(), [](const engine::Color32& c) { return c.a == 0; })) << "cut-out texels";
  struct ClipCase {
    const char* id;
    bool loop;
  };
  for (const auto& c : {ClipCase{"oxu_idle", true}, ClipCase{"oxu_poke_cheek", false}, ClipCase{"oxu_poke_belly", false},
                        ClipCase{"oxu_head_pat", false}, ClipCase{"oxu_head_stroke", true}, ClipCase{"oxu_speaking", true}}) {
    auto clip = resources.model.FindClip(c.id);
    ASSERT_TRUE(clip) << c.id;
    EXPECT_EQ(clip->isLooping(), c.loop) << c.id;
    EXPECT_GT(clip->length(), 0.0F) << c.id;
  }
  // Registration must hand back the very objects that were loaded, so pointers are compared. The
  // registry is reached through static calls and outlives this test's locals, hence the Clear at
  // the end.
  RegisterPetResources(resources);
  EXPECT_EQ(engine::Resources::Load<OxuCharacterAsset>(kDefinitionResource), resources.definition);
  EXPECT_EQ(engine::Resources::Load<OxuExpressionLibrary>(kExpressionsResource), resources.expressions);
  engine::Resources::Clear();
}

TEST_F(PetResourcesTest, ReadersRefuseMalformedDataAndLeaveAbsentValuesToValidation) {
  // A value of the wrong JSON type makes the reader throw: an array as the document, a number for
  // the mouth, a number as a source name.
  EXPECT_THROW((void)ReadCharacterDefinition("[1]", nullptr), engine::InvalidDataException);
  EXPECT_THROW((void)ReadCharacterDefinition(R"({"mouth":7})", nullptr), engine::InvalidDataException);
  EXPECT_THROW((void)ReadExpressionLibrary(R"({"sourceNames":[1]})"), engine::InvalidDataException);
  // A null list is read as absent and leaves the optional empty without throwing. The
  // importVerified flag does not suffice by itself, since validation still answers
  // ASSET_NOT_VERIFIED.
  const auto bare = ReadCharacterDefinition(R"({"importVerified":true,"motions":null})", nullptr);
  std::string reason;
  EXPECT_FALSE(bare->ValidateDefinition(reason));
  EXPECT_EQ(reason, "ASSET_NOT_VERIFIED");
  EXPECT_FALSE(bare->motions.has_value());
  // A path that climbs out of the model folder gives an empty name instead of an exception, so
  // callers have to test for empty.
  EXPECT_EQ(DefinitionModelFile(R"({"modelPrefab":"../elsewhere/model.gltf"})"), "");
  EXPECT_EQ(DefinitionModelFile(R"({"modelPrefab":"model.gltf"})"), "model.gltf");
}

}  // namespace
}  // namespace oxu::pet
