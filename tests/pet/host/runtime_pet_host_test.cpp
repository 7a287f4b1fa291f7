// The pet host bound to a real, initialised workspace view: its refusals, the optional visible
// surface, the probes it makes from hand samples and what it consumes.
#include "pet/host/runtime_pet_host.h"

#include <gtest/gtest.h>

#include "pet/asset/pet_resources.h"
#include "platform/engine/base/errors.h"
#include "platform/engine/services/resources.h"
#include "tests/view/view_test_support.h"

namespace oxu::pet {
namespace {

// Bind finds the pet's definition and expressions by name in the engine's resource registry, so
// they are registered after the view is set up and taken out again afterwards, leaving no entries
// for the next test.
class PetHostTest : public oxu::testing::InitializedViewTest {
 protected:
  void SetUp() override {
    InitializedViewTest::SetUp();
    resources_ = LoadPetResources(OXU_PET_MODEL_DIR);
    RegisterPetResources(resources_);
  }
  void TearDown() override {
    engine::Resources::Unregister(kDefinitionResource);
    engine::Resources::Unregister(kExpressionsResource);
  }
  engine::Ref<OxuRuntimePetHost> Host() { return engine::GameObject::Create("host")->AddComponent<OxuRuntimePetHost>(); }
  // Turns a refusal into its message, with an empty string for success. Exceptions of other types
  // are not caught and fail the test.
  static std::string BindError(OxuRuntimePetHost& host, OxuMockWorkspaceView* view) {
    try {
      host.Bind(view);
    } catch (const engine::InvalidOperationException& error) {
      return error.what();
    }
    return "";
  }
  // Counts rigs throughout the engine rather than asking the host, so a pet left behind by a
  // refused bind is found even though the host no longer refers to it.
  static int PetObjects() {
    int count = 0;
    for (const auto& rig : engine::Object::FindObjectsOfType<OxuPetRig>(true)) count += rig ? 1 : 0;
    return count;
  }
  // Marks the hand and its index finger reliable and leaves the other fields at their defaults; a
  // test that needs a flag such as systemGesture sets it on the returned copy.
  OxuWorkspaceHandSample Hand(const engine::Vector3& tip) const {
    OxuWorkspaceHandSample sample;
    sample.reliable = sample.indexReliable = true;
    sample.indexTip = tip;
    return sample;
  }

  PetResources resources_;
};

TEST_F(PetHostTest, BindingPlacesThePetAndRegistersItsArea) {
  auto host = Host();
  ASSERT_EQ(BindError(*host, &view()), "");
  ASSERT_TRUE(host->PetRig());
  EXPECT_EQ(host->Diagnostic(), "PET_RUNTIME_READY_OFFLINE");
  EXPECT_EQ(host->PetRig()->gameObject()->name(), OxuRuntimePetHost::kPetObjectName);
  EXPECT_EQ(host->PetRig()->transform()->parent(), view().PetReservedRect()->transform());
  ASSERT_TRUE(host->VisibleSurface()) << host->VisibleSurfaceError();
  EXPECT_EQ(host->VisibleSurfaceError(), "");
  EXPECT_EQ(host->Conversation()->Diagnostic(), "UNCONFIGURED_DISABLED");
  EXPECT_TRUE(view().petActivityRegistered);
  EXPECT_NEAR(view().petActivityBoundsMetres.size().x, 0.18F, 1e-4);

  // A second bind gives the same code as a missing view and must leave the first pet in place: the
  // rig is still there and the count stays at one, not two.
  EXPECT_EQ(BindError(*host, &view()), "PET_HOST_VIEW_REQUIRED") << "a second bind";
  EXPECT_TRUE(host->PetRig());
  EXPECT_EQ(PetObjects(), 1);
}

TEST_F(PetHostTest, RefusalsLeaveNoPetBehind) {
  struct Case {
    const char* name;
    std::function<OxuMockWorkspaceView*(OxuMockWorkspaceView&)> arrange;
    const char* error;
  };
  // The cases run in order and their changes are not undone. The uneven scale of the third is
  // still on the view in the fourth, which nevertheless reports missing resources, so that check
  // comes before the scale check. Put a new case where the leftovers of earlier ones do no harm.
  const Case cases[] = {
      {"no view", [](OxuMockWorkspaceView&) -> OxuMockWorkspaceView* { return nullptr; }, "PET_HOST_VIEW_REQUIRED"},
      {"a view without its layout",
       [](OxuMockWorkspaceView&) { return engine::GameObject::Create("bare")->AddComponent<OxuMockWorkspaceView>().get(); },
       "PET_HOST_VIEW_REQUIRED"},
      {"a reservation scaled unevenly",
       [](OxuMockWorkspaceView& v) {
         // Only y differs, by a tenth; x and z stay equal.
         v.PetReservedRect()->transform()->set_localScale(engine::Vector3(0.001F, 0.0011F, 0.001F));
         return &v;
       },
       "PET_RESERVATION_REQUIRES_UNIFORM_SCALE"},
      {"no expression library",
       [](OxuMockWorkspaceView& v) {
         engine::Resources::Unregister(kExpressionsResource);
         return &v;
       },
       "PET_RUNTIME_RESOURCES_MISSING"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto host = Host();
    EXPECT_EQ(BindError(*host, c.arrange(view())), c.error);
    // A step passes before the count, so the result holds for a frame that has run and not just
    // for the moment after the exception.
    engine().Step(1.0F / 72.0F);
    EXPECT_FALSE(host->Rig());
    EXPECT_EQ(host->Diagnostic(), "UNBOUND");
    EXPECT_EQ(PetObjects(), 0);
  }
}

TEST_F(PetHostTest, ASkinTheSurfaceCannotCacheLeavesThePetWithoutAVisibleSurface) {
  // The rig and the bounds guards accept a vertex whose weights sum to 0.9; the surface does not.
  for (const auto& mesh : resources_.model.meshes) {
    // Meshes without bone data are skipped, as they have no first weight to change.
    if (mesh->GetBonesPerVertex().empty()) continue;
    auto weights = mesh->GetAllBoneWeights();
    // Only the first weight of the mesh is cut. For a vertex held by one bone the sum drops from
    // 1.0 to 0.9. This has to happen before Bind, which builds the surface from these meshes.
    weights.front().weight *= 0.9F;
    mesh->SetBoneWeights(mesh->GetBonesPerVertex(), weights);
  }
  auto host = Host();
  ASSERT_EQ(BindError(*host, &view()), "");
  EXPECT_TRUE(host->PetRig());
  EXPECT_FALSE(host->VisibleSurface());
  // A failed surface is reported as exception type and code, while Bind itself succeeds and the
  // pet stays.
  EXPECT_EQ(host->VisibleSurfaceError(), "InvalidOperationException: PET_VISIBLE_NONNORMALIZED_SOURCE_WEIGHT");
}

TEST_F(PetHostTest, OnlyReliableGrantedHandsOnThePetAreConsumed) {
  auto host = Host();
  ASSERT_EQ(BindError(*host, &view()), "");
  view().SetCalibration(true, true, true, 1.0F);  // the pet shows with the calibrated workspace
  engine().Step(1.0F / 72.0F);
  ASSERT_TRUE(host->PetRig()->ContactReady());
  const engine::Vector3 head = host->PetRig()->Anchor(PetZone::Head)->position();
  OxuWorkspaceHandSample gesture = Hand(head);
  gesture.systemGesture = true;
  struct Case {
    const char* name;
    OxuWorkspaceHandSample left;
    bool granted;
    bool consumed;
  };
  const Case cases[] = {
      {"granted on the head", Hand(head), true, true},
      {"not granted", Hand(head), false, false},
      {"in a system gesture", gesture, true, false},
      {"off the pet", Hand(head + engine::Vector3(0, 0.3F, 0)), true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Moves the engine clock on, so successive samples do not carry the time of the same frame.
    engine().Step(1.0F / 72.0F);
    // Both results start opposite to what is expected, so a call that left them unwritten would
    // fail. The right hand is far off at (9, 9, 9) and must come back false throughout.
    bool left = !c.consumed;
    bool right = true;
    host->ConsumeSampledFrame(c.left, Hand(engine::Vector3(9, 9, 9)), engine::Time::realtimeSinceStartupAsDouble(), true,
                              c.granted, true, left, right);
    EXPECT_EQ(left, c.consumed);
    EXPECT_FALSE(right);
  }
  // A missing sample gives an unreliable probe instead of an error.
  EXPECT_FALSE(OxuRuntimePetHost::Probe(nullptr, true).Reliable);

  // A disabled host still writes false to both results, even for hands on the head, and the
  // character's touch is recorded as interrupted.
  host->set_enabled(false);
  bool left = true;
  bool right = true;
  host->ConsumeSampledFrame(Hand(head), Hand(head), engine::Time::realtimeSinceStartupAsDouble(), true, true, true, left, right);
  EXPECT_FALSE(left);
  EXPECT_FALSE(right);
  EXPECT_EQ(host->PetRig()->Character()->TouchEndReason(), CharacterTouchEnd::Interrupted);
}

}  // namespace
}  // namespace oxu::pet
