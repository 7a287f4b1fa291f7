// The limiter's pet mode against stand-in pet surfaces (a plane and a thin slab), so each case says
// exactly where the pet's skin is: entry only on contact and the wrist push, a granted hand that
// stays on its panel, the direction-change and conflicting-contact releases, the reliable-exit rule
// and the grant bookkeeping.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <optional>
#include <ostream>
#include <string>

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
  std::optional<engine::Bounds> bounds;  // none: the surface offers no bounds

  [[nodiscard]] std::string Identity() const override { return "pet-visible:test"; }
  [[nodiscard]] bool Available() const override { return visible && sampled_ == engine::Time::frameCount(); }
  bool SamplePose() override {
    ++report_.poseSnapshots;
    sampled_ = engine::Time::frameCount();
    return visible;
  }
  [[nodiscard]] bool TryGetWorldBounds(engine::Bounds& box) const override {
    if (bounds) box = *bounds;
    return bounds.has_value();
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
                std::optional<std::string_view> reason = std::nullopt, std::string_view contactKey = {}) {
    driver_->step = [&] {
      limiter_->UpdateHand(0, left, contactKey, false, std::nullopt);
      limiter_->UpdatePetHand(0, left, granted, reason);
      limiter_->UpdateHand(1, nullptr, {}, false, std::nullopt);
      limiter_->UpdatePetHand(1, nullptr, false, std::nullopt);
    };
    engine_.Step(1.0 / 72.0);
    driver_->step = nullptr;
  }
  [[nodiscard]] std::string Released() const { return std::string(limiter_->ReleaseReason(0).value_or("")); }
  [[nodiscard]] int Snapshots() const { return limiter_->Report().petSurface ? limiter_->Report().petSurface->poseSnapshots : 0; }
  // The observation rows of the left hand that name a release reason starting with `prefix`.
  [[nodiscard]] int RowsReleasedFor(std::string_view prefix) const {
    int rows = 0;
    for (const auto& row : limiter_->Report().samples) {
      rows += row.hand == "Left" && row.releaseReason && row.releaseReason->starts_with(prefix) ? 1 : 0;
    }
    return rows;
  }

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

// A granted hand's fingertip comes from 5 cm in front of a panel to 3 cm through it (the palm off
// the panel), with the pet's skin a plane behind the panel: far behind, or 2 cm behind so that the
// pushed tip ends 1 cm inside it.
struct GrantCase {
  const char* name;
  float petBehindPanel;
  bool bounded;  // the pet offers its bounds
  std::string_view mode;
  bool sampled;  // the pet's pose was sampled at all
};

void PrintTo(const GrantCase& c, std::ostream* out) { *out << c.name; }

class GrantedHandTest : public HandPetContactTest, public ::testing::WithParamInterface<GrantCase> {};

TEST_P(GrantedHandTest, EntersThePetOnlyWhereItTouchesItAndElseStaysOnItsPanel) {
  const GrantCase& c = GetParam();
  limiter_->SetSurfaces({OxuHandSurfaceBinding("content:a", AddPanel())});
  const Vector3 skin(0, 0, kPanelZ + c.petBehindPanel);
  pet_->planes = {{skin, Vector3(0, 0, -1)}};
  if (c.bounded) pet_->bounds = engine::Bounds(Vector3(0, 1.2F, skin.z), Vector3(1.0F, 1.0F, 0.01F));
  for (const float depth : {-0.05F, -0.02F, -0.001F, 0.01F, 0.02F, 0.03F, 0.03F, 0.03F}) {
    const auto sample = HandSample(At(-0.2F, 0.5F), At(depth));
    PetFrame(&sample);
  }
  EXPECT_EQ(limiter_->Mode(0), c.mode);
  EXPECT_EQ(Snapshots() > 0, c.sampled);
  const auto& report = limiter_->Report();
  if (c.mode == "index") {
    EXPECT_EQ(limiter_->Key(0), "content:a");
    EXPECT_EQ(report.indexModeFrames, 8);
    EXPECT_EQ(report.releases, 0) << "prewarm to index on one panel, never released";
    EXPECT_EQ(RowsReleasedFor("pet-") + RowsReleasedFor("no-visible-pet"), 0);
    EXPECT_EQ(report.petModeFrames, 0);
  } else {
    EXPECT_GT(report.petModeFrames, 0);
    EXPECT_NEAR(limiter_->Plan(0).offset, 0.012F, 1e-5F) << "the tip 1 cm inside is pushed 2 mm outside";
    EXPECT_EQ(report.releases, 1) << "entered once, from the panel";
    // Pulled back out of the pet: released as a pet hand leaving it, then free of both.
    const auto back = HandSample(At(-0.2F, 0.5F), At(-0.2F));
    PetFrame(&back);
    EXPECT_EQ(limiter_->Mode(0), "free");
    EXPECT_EQ(Released(), "no-visible-pet-contact");
    PetFrame(&back);
    EXPECT_EQ(limiter_->Mode(0), "free");
    EXPECT_EQ(Released(), "no-finite-front-approach");
  }
}

INSTANTIATE_TEST_SUITE_P(
    PetBehindThePanel, GrantedHandTest,
    ::testing::Values(GrantCase{"far, with bounds", 0.5F, true, "index", false},
                      GrantCase{"far, without bounds", 0.5F, false, "index", true},
                      GrantCase{"touched, with bounds", 0.02F, true, "pet", true},
                      GrantCase{"touched, without bounds", 0.02F, false, "pet", true}),
    [](const ::testing::TestParamInfo<GrantCase>& tested) {
      std::string name = tested.param.name;
      std::replace_if(name.begin(), name.end(), [](char ch) { return !std::isalnum(static_cast<unsigned char>(ch)); }, '_');
      return name;
    });

// A hand cut off inside the pet that is granted far beyond the pet's bounds has left it: the pose
// is not sampled for it, and it is limited again when it comes back.
TEST_F(HandPetContactTest, AWaitingHandBeyondThePetsBoundsHasLeftItWithoutASample) {
  pet_->bounds = engine::Bounds(Vector3(0, 1.2F, kPanelZ), Vector3(0.3F, 0.3F, 0.01F));
  const auto inside = HandSample(At(0.010F), At(0.010F));
  PetFrame(&inside);
  PetFrame(&inside, false, "pet-input-priority");
  ASSERT_TRUE(limiter_->Report().samples.back().petRequiresReliableExit);
  const int sampled = Snapshots();
  const auto far = HandSample(At(-0.3F), At(-0.3F));
  PetFrame(&far);
  EXPECT_EQ(Snapshots(), sampled);
  EXPECT_EQ(limiter_->Mode(0), "free");
  PetFrame(&inside);
  EXPECT_EQ(limiter_->Mode(0), "pet");
}

}  // namespace
}  // namespace oxu::testing
