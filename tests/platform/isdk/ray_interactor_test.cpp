#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/engine/core/clock.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/game_object.h"
#include "platform/isdk/ray/ray_interactable.h"
#include "platform/isdk/ray/ray_interactor.h"
#include "platform/isdk/plane_surfaces.h"
#include "platform/isdk/tag_set.h"

namespace oxu::isdk {
namespace {

using engine::Vector3;

// A playing engine; targets are square panels facing a viewer at the origin looking along +z.
class RayInteractorTest : public ::testing::Test {
 protected:
  RayInteractorTest() : engine_(clock_) { engine_.Play(); }

  // A panel at depth z, its bounded region `size` wide around (x, y), tagged `tag`.
  engine::Ref<RayInteractable> Panel(const std::string& name, float x, float y, float z, float size,
                                     const std::string& tag, int score = 0) {
    auto object = engine::GameObject::Create(name);
    object->transform()->set_position({x, y, z});
    auto plane = object->AddComponent<PlaneSurface>();  // faces -z, towards the viewer
    auto clipper = object->AddComponent<BoundsClipper>();
    clipper->set_size({size, size, 1.0F});
    auto clipped = object->AddComponent<ClippedPlaneSurface>();
    clipped->Configure(plane, {clipper});
    object->AddComponent<TagSet>()->AddTag(tag);
    auto interactable = object->AddComponent<RayInteractable>();
    interactable->set_surface(clipped.get());
    interactable->set_selectSurface(plane.get());
    interactable->set_tiebreakerScore(score);
    return interactable;
  }

  engine::Ref<RayInteractor> Interactor(const std::string& tag) {
    auto object = engine::GameObject::Create("ray");
    auto interactor = object->AddComponent<RayInteractor>();
    interactor->set_maxRayLength(2.0F);
    auto filter = object->AddComponent<TagSetFilter>();
    filter->set_requireTags({tag});
    interactor->set_interactableFilters({filter.get()});
    return interactor;
  }

  std::shared_ptr<engine::ManualClock> clock_ = std::make_shared<engine::ManualClock>();
  engine::Engine engine_;
};

TEST_F(RayInteractorTest, NearestAdmittedHitWinsAndEqualDistancesGoToTheHigherScoreElseTheEarlier) {
  const auto far = Panel("far", 0, 0, 1.5F, 1.0F, "t");
  const auto near = Panel("near", 0, 0, 1.0F, 1.0F, "t");
  const auto untagged = Panel("other", 0, 0, 0.5F, 1.0F, "u");
  auto ray = Interactor("t");
  ray->Drive();
  ASSERT_EQ(ray->Candidate(), near.get());
  EXPECT_EQ(ray->Interactable(), near.get());
  EXPECT_NEAR(ray->CollisionInfo()->distance, 1.0F, 1e-6F);
  EXPECT_TRUE(ray->CollisionInfo()->normal == Vector3(0, 0, -1));

  struct Case {
    const char* name;
    float secondDepth;
    int secondScore;
    bool secondWins;
  };
  const Case cases[] = {
      {"equal distance, equal score: the earlier registration", 1.0F, 0, false},
      {"within 1 mm, higher score", 1.0009F, 1, true},
      {"within 1 mm nearer, lower score", 0.9991F, -1, false},
      {"just over 1 mm nearer", 0.9985F, -1, true},
      {"just over 1 mm farther, higher score", 1.0015F, 5, false},
  };
  for (const Case& c : cases) {
    auto second = Panel("second", 0, 0, c.secondDepth, 1.0F, "t", c.secondScore);
    ray->Drive();
    EXPECT_EQ(ray->Candidate(), c.secondWins ? second.get() : near.get()) << c.name;
    engine::Object::DestroyImmediate(second->gameObject());
  }
  (void)far;
  (void)untagged;
}

TEST_F(RayInteractorTest, PlanesAreOneSidedAndClippedAndTheRayStopsAtItsLength) {
  const auto panel = Panel("panel", 0, 0, 1.0F, 0.2F, "t");
  auto ray = Interactor("t");
  struct Case {
    const char* name;
    Vector3 origin;
    Vector3 direction;
    bool hits;
  };
  const Case cases[] = {
      {"from the front", {0, 0, 0}, {0, 0, 1}, true},
      {"from behind", {0, 0, 2}, {0, 0, -1}, false},
      {"inside the region's lower edge", {0, -0.1F, 0}, {0, 0, 1}, true},
      {"on the region's upper edge", {0, 0.1F, 0}, {0, 0, 1}, false},
      {"beyond 2 m", {0, 0, -1.01F}, {0, 0, 1}, false},
  };
  for (const Case& c : cases) {
    ray->transform()->SetPositionAndRotation(c.origin, engine::Quaternion::LookRotation(c.direction));
    ray->Drive();
    EXPECT_EQ(ray->Candidate() == panel.get(), c.hits) << c.name;
  }
  // The unbounded plane still catches what the region misses.
  SurfaceHit hit;
  EXPECT_TRUE(panel->RaycastSelect(engine::Ray({0, 0.5F, 0}, {0, 0, 1}), hit, 2.0F));
  EXPECT_FALSE(panel->Raycast(engine::Ray({0, 0.5F, 0}, {0, 0, 1}), hit, 2.0F));
}

TEST_F(RayInteractorTest, RegistryKeepsEnablingOrderAndDisabledInteractablesLeaveIt) {
  const auto first = Panel("a", 0, 0, 1, 1, "t");
  const auto second = Panel("b", 0, 0, 1, 1, "t");
  const auto& registry = RayInteractable::Registry();
  ASSERT_EQ(registry.size(), 2U);
  EXPECT_EQ(registry[0], first.get());
  first->gameObject()->SetActive(false);
  EXPECT_EQ(registry.size(), 1U);
  first->gameObject()->SetActive(true);
  EXPECT_EQ(registry.back(), first.get());
  auto ray = Interactor("t");
  ray->Drive();
  EXPECT_EQ(ray->Candidate(), second.get());  // equal: the older registration
}

TEST_F(RayInteractorTest, AnInactiveStateLeavesNoCandidate) {
  struct Off final : IActiveState {
    [[nodiscard]] bool Active() const override { return false; }
  } off;
  (void)Panel("panel", 0, 0, 1, 1, "t");
  auto ray = Interactor("t");
  ray->set_activeState(&off);
  ray->Drive();
  EXPECT_EQ(ray->Candidate(), nullptr);
  EXPECT_FALSE(ray->CollisionInfo());
  EXPECT_EQ(ray->updates(), 1);
}

}  // namespace
}  // namespace oxu::isdk
