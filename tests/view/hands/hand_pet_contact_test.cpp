// The limiter's pet mode against stand-in pet surfaces (a plane and a thin slab), so each case says
// exactly where the pet's skin is: entry and the wrist push, the direction-change and
// conflicting-contact releases, the reliable-exit rule and the grant bookkeeping.
#include <gtest/gtest.h>

#include <cmath>

#include "hand_limiter_fixture.h"
#include "platform/engine/core/time.h"

namespace oxu::testing {
namespace {

// A pet skin made of planes: the nearest of them answers, its normal pointing out.
class PlanesSurface final : public OxuPetVisibleSurfaceService {
 public:
  // A plane patch: only points within 2 cm of its point in x see it.
  struct Plane {
    Vector3 point;
    Vector3 normal;
    bool patch = false;
  };
  std::vector<Plane> planes{{Vector3(0, 0, kPanelZ), Vector3(0, 0, -1)}};
  bool visible = true;

  [[nodiscard]] std::string Identity() const override { return "pet-visible:test"; }
  [[nodiscard]] bool Available() const override { return visible && sampled_ == engine::Time::frameCount(); }
  bool SamplePose() override {
    ++report_.poseSnapshots;
    sampled_ = engine::Time::frameCount();
    return visible;
  }
  bool ClosestSurfacePoint(const Vector3& p, OxuPetSurfaceHit& hit, float maxDistance) override {
    hit = {};
    bool found = false;
    float best = maxDistance > 0 ? maxDistance : 1e9F;
    for (const Plane& plane : planes) {
      if (plane.patch && std::fabs(p.x - plane.point.x) > 0.02F) continue;
      const float s = Vector3::Dot(p - plane.point, plane.normal);
      if (std::fabs(s) > best) continue;
      best = std::fabs(s);
      hit = {p - plane.normal * s, plane.normal, best};
      found = true;
    }
    return found;
  }
  [[nodiscard]] const OxuPetVisibleSurfaceDiagnostics& Report() const override { return report_; }

 private:
  int sampled_ = -1;
  OxuPetVisibleSurfaceDiagnostics report_;
};

class HandPetContactTest : public HandLimiterTest {
 protected:
  HandPetContactTest() {
    pet_ = engine::GameObject::Create("pet")->AddComponent<PlanesSurface>();
    limiter_->SetPetSurface(pet_);
  }
  // One frame with the left hand granted to the pet (or not, with the runtime's reason).
  void PetFrame(const OxuWorkspaceHandSample* left, bool granted = true,
                std::optional<std::string_view> reason = std::nullopt) {
    driver_->step = [&] {
      limiter_->UpdateHand(0, left, {}, false, std::nullopt);
      limiter_->UpdatePetHand(0, left, granted, reason);
      limiter_->UpdateHand(1, nullptr, {}, false, std::nullopt);
      limiter_->UpdatePetHand(1, nullptr, false, std::nullopt);
    };
    engine_.Step(1.0 / 72.0);
    driver_->step = nullptr;
  }
  [[nodiscard]] std::string Released() const { return std::string(limiter_->ReleaseReason(0).value_or("")); }

  Ref<PlanesSurface> pet_;
};

TEST_F(HandPetContactTest, AHandInThePetIsPushedOutUntilItsDeepestPointIsTwoMillimetresOutside) {
  const auto sample = HandSample(At(0.010F), At(0.004F));  // palm 10 mm inside, tips 4 mm
  PetFrame(&sample);
  ASSERT_EQ(limiter_->Mode(0), "pet");
  EXPECT_EQ(limiter_->Key(0), "pet-visible:test");
  EXPECT_NEAR(limiter_->Plan(0).offset, 0.012F, 1e-5);
  EXPECT_NEAR(limiter_->Plan(0).translation.z, -0.012F, 1e-5);
  EXPECT_TRUE(limiter_->Plan(0).palmInside);
  EXPECT_NEAR(limiter_->Plan(0).palmDepth, 0.010F, 1e-5);
  EXPECT_EQ(limiter_->Report().petModeFrames, 1);
  EXPECT_EQ(limiter_->Report().petLimitedFrames, 1);
  ASSERT_TRUE(limiter_->Report().petSurface.has_value());
  EXPECT_EQ(limiter_->Report().petSurface->poseSnapshots, 1);

  const auto away = HandSample(At(-0.2F), At(-0.2F));
  PetFrame(&away);
  EXPECT_EQ(limiter_->Mode(0), "free");
  EXPECT_EQ(Released(), "no-visible-pet-contact");
}

TEST_F(HandPetContactTest, ReleasesForATurnedNormalAndForContactsFromOppositeSides) {
  struct Case {
    const char* name;
    std::vector<PlanesSurface::Plane> second;
    OxuWorkspaceHandSample sample;
    const char* reason;
  };
  // Second frame: the skin turned by 90 degrees about the hand, or two patches facing each other
  // that the palm and the tips press into from opposite sides.
  const Case cases[] = {
      {"normal turned", {{At(0.0F, 0.01F), Vector3(1, 0, 0)}}, HandSample(At(0.010F), At(0.010F)),
       "pet-visible-contact-direction-changed"},
      {"opposite faces",
       {{Vector3(0, 0, kPanelZ), Vector3(0, 0, -1), true}, {Vector3(0.05F, 0, kPanelZ), Vector3(0, 0, 1), true}},
       HandSample(At(0.001F), At(-0.001F, 0.05F)), "conflicting-pet-visible-contacts"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pet_->planes = {{Vector3(0, 0, kPanelZ), Vector3(0, 0, -1)}};
    const auto inside = HandSample(At(0.010F), At(0.010F));
    PetFrame(&inside);
    ASSERT_EQ(limiter_->Mode(0), "pet");
    pet_->planes = c.second;
    PetFrame(&c.sample);
    EXPECT_EQ(limiter_->Mode(0), "free");
    EXPECT_EQ(Released(), c.reason);
    // Leave the pet reliably so the next case starts clean.
    pet_->planes = {{Vector3(0, 0, kPanelZ), Vector3(0, 0, -1)}};
    const auto away = HandSample(At(-0.1F), At(-0.1F));
    PetFrame(&away);
    PetFrame(&away);
  }
}

TEST_F(HandPetContactTest, AHandCutOffInsideWaitsForAReliableExit) {
  const auto inside = HandSample(At(0.010F), At(0.010F));
  PetFrame(&inside);
  ASSERT_EQ(limiter_->Mode(0), "pet");
  PetFrame(&inside, false, "pet-input-priority");
  EXPECT_EQ(Released(), "pet-input-priority");
  EXPECT_TRUE(limiter_->Report().samples.back().petRequiresReliableExit);
  // Granted again while still inside: entered and released every frame, never limited.
  for (int i = 0; i < 3; ++i) {
    PetFrame(&inside);
    EXPECT_EQ(limiter_->Mode(0), "free");
    EXPECT_EQ(Released(), "pet-awaiting-reliable-exit");
  }
  // 6 mm outside counts as an exit; then the hand is limited again.
  const auto outside = HandSample(At(-0.006F), At(-0.006F));
  PetFrame(&outside);
  EXPECT_EQ(Released(), "pet-awaiting-reliable-exit");
  PetFrame(&inside);
  EXPECT_EQ(limiter_->Mode(0), "pet");
}

TEST_F(HandPetContactTest, UnreliableSamplesAndSurfaceChangesRelease) {
  const auto inside = HandSample(At(0.010F), At(0.010F));
  PetFrame(&inside);
  auto lost = inside;
  lost.reliable = false;
  PetFrame(&lost);
  EXPECT_EQ(Released(), "tracking-unreliable");
  auto gesture = inside;
  gesture.systemGesture = true;
  PetFrame(&gesture);
  EXPECT_EQ(Released(), "system-gesture");

  // Reset the exit requirement by leaving, then change surfaces while limited.
  const auto away = HandSample(At(-0.1F), At(-0.1F));
  PetFrame(&away);
  PetFrame(&away);
  PetFrame(&inside);
  ASSERT_EQ(limiter_->Mode(0), "pet");
  limiter_->SetPetSurface(pet_);
  EXPECT_EQ(limiter_->Mode(0), "pet") << "the same surface changes nothing";
  limiter_->SetPetSurface(nullptr);
  EXPECT_EQ(Released(), "pet-visible-source-changed");
  const auto denied = limiter_->Report().petDeniedFrames;
  PetFrame(&inside);
  EXPECT_EQ(limiter_->Report().petDeniedFrames, denied + 2) << "both hands, without a surface";
  EXPECT_EQ(limiter_->Mode(0), "free");
}

}  // namespace
}  // namespace oxu::testing
