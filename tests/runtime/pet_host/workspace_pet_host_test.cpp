// The pet host without the pet runtime, and the host's fixed rules around a rig it is given.
#include "runtime/pet_host/workspace_pet_host.h"

#include <gtest/gtest.h>

#include "platform/engine/base/errors.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/game_object.h"

namespace oxu {
namespace {

class FakeRig final : public OxuPetRigService {
 public:
  void SetSampledHeadReference(const engine::Vector3&) override {}
  void InterruptTouch() override { ++interrupts; }
  [[nodiscard]] engine::Ref<OxuPetCharacterService> Actor() const override { return {}; }
  [[nodiscard]] bool FinalBoundsFit() const override { return true; }
  [[nodiscard]] std::string Diagnostic() const override { return "READY"; }
  int interrupts = 0;
};

// A host bound to a rig that consumes every granted hand.
class RiggedHost final : public OxuWorkspacePetHost {
 public:
  [[nodiscard]] engine::Ref<OxuPetRigService> Rig() const override { return rig; }
  engine::Ref<FakeRig> rig;

 protected:
  void ConsumeTouch(const Sample&, const Sample&, double, bool, bool leftGranted, bool rightGranted, bool& left,
                    bool& right) override {
    left = leftGranted;
    right = rightGranted;
  }
};

class PetHostTest : public ::testing::Test {
 protected:
  void SetUp() override { engine_.Play(); }
  engine::Engine engine_;
  OxuWorkspaceHandSample left_;
  OxuWorkspaceHandSample right_;
};

TEST_F(PetHostTest, AnUnboundHostConsumesNothingAndReportsUnbound) {
  auto host = engine::GameObject::Create("host")->AddComponent<OxuWorkspacePetHost>();
  bool leftConsumed = true;
  bool rightConsumed = true;
  host->ConsumeSampledFrame(left_, right_, 1.0, true, true, true, leftConsumed, rightConsumed);
  EXPECT_FALSE(leftConsumed);
  EXPECT_FALSE(rightConsumed);
  EXPECT_EQ(host->Diagnostic(), "UNBOUND");
  EXPECT_FALSE(host->Rig());
  EXPECT_FALSE(host->VisibleSurface());
  host->InterruptTouch();
  host->Interrupt();

  const OxuReportPetReading reading = host->ReadPetForReport();
  EXPECT_FALSE(reading.rigExists);
  EXPECT_EQ(reading.hostDiagnostic, "UNBOUND");
  EXPECT_FALSE(reading.conversationDiagnostic.has_value());
}

TEST_F(PetHostTest, BindingNeedsAViewAndThenThePetRuntime) {
  auto host = engine::GameObject::Create("host")->AddComponent<OxuWorkspacePetHost>();
  try {
    host->Bind(nullptr);
    FAIL() << "bound without a view";
  } catch (const engine::InvalidOperationException& error) {
    EXPECT_STREQ(error.what(), "PET_HOST_VIEW_REQUIRED");
  }
}

TEST_F(PetHostTest, AHostThatIsNotActiveAndEnabledInterruptsTheRigInsteadOfLettingItConsume) {
  auto object = engine::GameObject::Create("host");
  auto host = object->AddComponent<RiggedHost>();
  host->rig = engine::GameObject::Create("rig")->AddComponent<FakeRig>();
  bool left = false;
  bool right = false;
  host->ConsumeSampledFrame(left_, right_, 1.0, true, true, false, left, right);
  EXPECT_TRUE(left);
  EXPECT_FALSE(right);
  EXPECT_EQ(host->Diagnostic(), "READY");

  host->set_enabled(false);
  host->ConsumeSampledFrame(left_, right_, 1.1, true, true, true, left, right);
  EXPECT_FALSE(left);
  EXPECT_FALSE(right);
  EXPECT_EQ(host->rig->interrupts, 1);

  const OxuReportPetReading reading = host->ReadPetForReport();
  EXPECT_TRUE(reading.rigExists);
  EXPECT_TRUE(reading.finalBoundsFit);
  EXPECT_FALSE(reading.characterExists);
}

}  // namespace
}  // namespace oxu
