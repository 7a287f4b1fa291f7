#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/base/errors.h"
#include "tests/platform/engine/core/engine_test_support.h"

namespace oxu::engine::testing {
namespace {

void ExpectNear(const Vector3& actual, const Vector3& expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-5F) << actual.ToString() << " vs " << expected.ToString();
  EXPECT_NEAR(actual.y, expected.y, 1e-5F) << actual.ToString() << " vs " << expected.ToString();
  EXPECT_NEAR(actual.z, expected.z, 1e-5F) << actual.ToString() << " vs " << expected.ToString();
}

class TransformTest : public EngineTest {
 protected:
  // A parent at (1, 2, 3), turned 90 degrees about +y (its +x points to world -z), scaled by 2.
  TransformTest() : parent_(Make("Parent")), child_(Make("Child", parent_)) {
    parent_->transform()->SetPositionAndRotation({1, 2, 3}, Quaternion::Euler(0, 90, 0));
    parent_->transform()->set_localScale({2, 2, 2});
    child_->transform()->set_localPosition({1, 0, 0});
    child_->transform()->set_localScale({1, 3, 1});
  }
  Ref<GameObject> parent_;
  Ref<GameObject> child_;
};

TEST_F(TransformTest, WorldPoseComposesThroughParentsWithRotationAndScale) {
  const auto child = child_->transform();
  ExpectNear(child->position(), {1, 2, 1});
  ExpectNear(child->forward(), {1, 0, 0});
  ExpectNear(child->right(), {0, 0, -1});
  ExpectNear(child->lossyScale(), {2, 6, 2});
  ExpectNear(child->TransformPoint({0, 1, 0}), {1, 8, 1});
  ExpectNear(child->InverseTransformPoint({1, 8, 1}), {0, 1, 0});
  ExpectNear(child->TransformDirection({0, 1, 0}), {0, 1, 0});
  ExpectNear(child->TransformVector({0, 1, 0}), {0, 6, 0});
  ExpectNear(child->InverseTransformVector({0, 6, 0}), {0, 1, 0});
  ExpectNear(child->InverseTransformDirection({1, 0, 0}), {0, 0, 1});
  ExpectNear(child->worldToLocalMatrix().MultiplyPoint3x4(child->localToWorldMatrix().MultiplyPoint3x4({4, 5, 6})),
             {4, 5, 6});

  child->set_position({1, 2, 5});
  ExpectNear(child->localPosition(), {-1, 0, 0});
  child->set_rotation(Quaternion::identity);
  ExpectNear(child->localEulerAngles(), {0, 270, 0});
}

TEST_F(TransformTest, SetParentKeepsTheWorldPoseOrTheLocalPoseAsAsked) {
  auto holder = Make("Holder");
  holder->transform()->set_position({0, 0, 10});
  holder->transform()->set_localScale({4, 4, 4});
  const auto child = child_->transform();
  const Vector3 worldPosition = child->position();
  const Vector3 worldForward = child->forward();
  const Vector3 worldScale = child->lossyScale();

  child->SetParent(holder->transform(), true);
  ExpectNear(child->position(), worldPosition);
  ExpectNear(child->forward(), worldForward);
  ExpectNear(child->lossyScale(), worldScale);
  ExpectNear(child->localPosition(), {0.25F, 0.5F, -2.25F});

  child->SetParent(parent_->transform(), false);
  ExpectNear(child->localPosition(), {0.25F, 0.5F, -2.25F});
  ExpectNear(child->position(), parent_->transform()->TransformPoint({0.25F, 0.5F, -2.25F}));

  const Vector3 scaleUnderParent = child->lossyScale();
  child->SetParent(nullptr, true);
  ExpectNear(child->localScale(), scaleUnderParent);
  EXPECT_TRUE(child->parent() == nullptr);
}

TEST_F(TransformTest, ChildrenKeepSiblingOrderAndPathLookUpFindsInactiveChildren) {
  const auto root = parent_->transform();
  auto second = Make("Second", parent_);
  auto third = Make("Third", parent_);
  auto leaf = Make("Leaf", third);
  third->SetActive(false);
  const auto names = [&] {
    std::vector<std::string> out;
    for (int i = 0; i < root->childCount(); ++i) out.push_back(root->GetChild(i)->name());
    return out;
  };
  EXPECT_EQ(names(), (std::vector<std::string>{"Child", "Second", "Third"}));
  third->transform()->SetSiblingIndex(0);
  child_->transform()->SetSiblingIndex(99);
  EXPECT_EQ(names(), (std::vector<std::string>{"Third", "Second", "Child"}));
  EXPECT_EQ(child_->transform()->GetSiblingIndex(), 2);
  second->transform()->SetAsFirstSibling();
  EXPECT_EQ(names(), (std::vector<std::string>{"Second", "Third", "Child"}));

  EXPECT_TRUE(root->Find("Third/Leaf") == leaf->transform());
  EXPECT_FALSE(root->Find("Third/Missing"));
  EXPECT_FALSE(root->Find("Leaf"));
  EXPECT_TRUE(leaf->transform()->root() == root);
  EXPECT_TRUE(leaf->transform()->IsChildOf(root));
  EXPECT_THROW((void)root->GetChild(3), ArgumentOutOfRangeException);
  EXPECT_THROW((void)root->GetChild(-1), ArgumentOutOfRangeException);
  EXPECT_THROW(root->SetParent(leaf->transform()), ArgumentException);
  EXPECT_THROW(root->SetParent(root), ArgumentException);
  EXPECT_TRUE(root->parent() == nullptr);
}

// The world values kept between reads must follow every change that moves a transform: each case
// reads every transform of a small tree (so that all are kept), makes one change, and compares
// every read with the same values composed afresh from the local poses.
struct WorldReading {
  Vector3 position;
  Quaternion rotation;
  Vector3 lossyScale;
  Vector3 point;
  Vector3 inversePoint;
  Vector3 forward;
};

Matrix4x4 Composed(const Transform& transform) {
  const Matrix4x4 local = Matrix4x4::TRS(transform.localPosition(), transform.localRotation(), transform.localScale());
  return transform.ParentRaw() != nullptr ? Composed(*transform.ParentRaw()) * local : local;
}

Quaternion ComposedRotation(const Transform& transform) {
  return transform.ParentRaw() != nullptr ? ComposedRotation(*transform.ParentRaw()) * transform.localRotation()
                                          : transform.localRotation();
}

WorldReading Read(const Transform& transform) {
  return {transform.position(), transform.rotation(), transform.lossyScale(), transform.TransformPoint({0.3F, -0.2F, 0.7F}),
          transform.InverseTransformPoint({0.5F, 1.5F, -2.0F}), transform.forward()};
}

WorldReading Recomposed(const Transform& transform) {
  const Matrix4x4 world = Composed(transform);
  const Vector3 origin = transform.ParentRaw() != nullptr ? Composed(*transform.ParentRaw()).MultiplyPoint3x4(transform.localPosition())
                                                          : transform.localPosition();
  const Quaternion turn = ComposedRotation(transform);
  const auto column = [&](int i) {
    const Vector4 c = world.GetColumn(i);
    return Vector3(c.x, c.y, c.z);
  };
  return {origin, turn,
          {Vector3::Dot(turn * Vector3::right, column(0)), Vector3::Dot(turn * Vector3::up, column(1)),
           Vector3::Dot(turn * Vector3::forward, column(2))},
          world.MultiplyPoint3x4({0.3F, -0.2F, 0.7F}), world.inverse().MultiplyPoint3x4({0.5F, 1.5F, -2.0F}),
          turn * Vector3::forward};
}

void ExpectCurrent(const Transform& transform) {
  SCOPED_TRACE(transform.name());
  const WorldReading read = Read(transform);
  const WorldReading fresh = Recomposed(transform);
  ExpectNear(read.position, fresh.position);
  EXPECT_NEAR(Quaternion::Angle(read.rotation, fresh.rotation), 0.0F, 0.05F);
  ExpectNear(read.lossyScale, fresh.lossyScale);
  ExpectNear(read.point, fresh.point);
  ExpectNear(read.inversePoint, fresh.inversePoint);
  ExpectNear(read.forward, fresh.forward);
}

TEST_F(TransformTest, KeptWorldValuesFollowEveryChangeAboveAndBelow) {
  // Parent -> Child -> Grandchild, and a second root to move things under.
  auto grandchild = Make("Grandchild", child_);
  grandchild->transform()->set_localPosition({0, 0.5F, 0.25F});
  grandchild->transform()->set_localRotation(Quaternion::Euler(30, 0, 10));
  auto other = Make("Other");
  other->transform()->SetPositionAndRotation({-2, 0, 4}, Quaternion::Euler(0, 0, 45));
  const auto parent = parent_->transform();
  const auto child = child_->transform();
  const auto leaf = grandchild->transform();

  struct Change {
    const char* name;
    std::function<void()> apply;
  };
  const std::vector<Change> changes = {
      {"move the root", [&] { parent->set_localPosition({4, -1, 2}); }},
      {"turn the root", [&] { parent->set_localRotation(Quaternion::Euler(10, -60, 5)); }},
      {"scale the root", [&] { parent->set_localScale({1, 0.5F, 3}); }},
      {"scale the middle", [&] { child->set_localScale({2, 2, 0.5F}); }},
      {"move the root in world space", [&] { parent->Translate({0, 1, 0}, Space::World); }},
      {"rotate the middle about itself", [&] { child->Rotate({0, 20, 0}); }},
      {"euler angles on the middle", [&] { child->set_localEulerAngles({5, 5, 5}); }},
      {"world pose of the middle", [&] { child->SetPositionAndRotation({0, 3, 0}, Quaternion::Euler(0, 180, 0)); }},
      {"local pose of the middle", [&] { child->SetLocalPositionAndRotation({1, 1, 1}, Quaternion::identity); }},
      {"look at from the middle", [&] { child->LookAt({5, 5, 5}); }},
      {"reparent the middle keeping the world pose", [&] { child->SetParent(other->transform(), true); }},
      {"move the new parent", [&] { other->transform()->set_position({1, 1, -1}); }},
      {"reparent the middle keeping the local pose", [&] { child->SetParent(parent, false); }},
      {"the middle becomes a root", [&] { child->SetParent(nullptr, true); }},
      {"and goes back", [&] { child->SetParent(parent, true); }},
      {"detach the root's children", [&] { parent->DetachChildren(); }},
      {"the leaf under the other root", [&] { leaf->SetParent(other->transform(), false); }},
      {"turn the other root", [&] { other->transform()->set_rotation(Quaternion::Euler(90, 0, 0)); }},
  };
  const auto same = [](const WorldReading& a, const WorldReading& b) {
    return a.position.Equals(b.position) && a.rotation.Equals(b.rotation) && a.lossyScale.Equals(b.lossyScale) &&
           a.point.Equals(b.point) && a.inversePoint.Equals(b.inversePoint) && a.forward.Equals(b.forward);
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.name);
    std::vector<std::pair<WorldReading, std::uint64_t>> seen;
    for (const auto& each : {parent, child, leaf, other->transform()}) {
      seen.emplace_back(Read(*each), each->ChainRevision());
    }
    const auto before = Transform::GeometryRevision();
    change.apply();
    EXPECT_GT(Transform::GeometryRevision(), before) << "readers of derived geometry would miss this change";
    const auto after = Transform::GeometryRevision();
    std::size_t i = 0;
    for (const auto& each : {parent, child, leaf, other->transform()}) {
      ExpectCurrent(*each);
      const auto& [reading, chain] = seen[i++];
      if (!same(Read(*each), reading)) {
        EXPECT_GT(each->ChainRevision(), chain) << each->name() << ": a reader of its chain would miss this change";
      }
    }
    EXPECT_EQ(Transform::GeometryRevision(), after) << "reading is not a change";
  }
}

// Each world value is kept on its own: a transform whose only kept value is one of them must still
// drop it when an ancestor changes, however stale the rest of it is.
TEST_F(TransformTest, AWorldValueReadAloneFollowsTheNextChangeAbove) {
  auto leaf = Make("Leaf", child_);
  leaf->transform()->SetLocalPositionAndRotation({0, 1, 2}, Quaternion::Euler(0, 0, 30));
  struct Reader {
    const char* name;
    std::function<Vector3(const Transform&)> read;
  };
  const Reader readers[] = {
      {"position", [](const Transform& t) { return t.position(); }},
      {"forward", [](const Transform& t) { return t.forward(); }},
      {"point", [](const Transform& t) { return t.TransformPoint({1, 1, 1}); }},
      {"inverse point", [](const Transform& t) { return t.InverseTransformPoint({1, 1, 1}); }},
  };
  const std::function<void()> changes[] = {
      [&] { parent_->transform()->set_localPosition({-3, 0, 1}); },
      [&] { parent_->transform()->set_localRotation(Quaternion::Euler(0, -45, 20)); },
      [&] { child_->transform()->set_localPosition({0, 4, 0}); },
      [&] { leaf->transform()->SetParent(parent_->transform(), false); },
  };
  for (const auto& reader : readers) {
    SCOPED_TRACE(reader.name);
    float scale = 1.0F;
    for (const auto& change : changes) {
      // A change above first, so that nothing of the leaf is kept but the one value read.
      scale += 0.5F;
      parent_->transform()->set_localScale({scale, scale, scale});
      (void)reader.read(*leaf->transform());
      change();
      ExpectCurrent(*leaf->transform());
    }
  }
}

// The chain revision moves for the transform's own changes and its ancestors', never for a
// sibling's or a descendant's, so a reader of one chain is not woken by the rest of the scene.
TEST_F(TransformTest, ChainRevisionFollowsOnlyTheTransformAndItsAncestors) {
  auto sibling = Make("Sibling", parent_);
  auto leaf = Make("Leaf", child_);
  const auto child = child_->transform();
  struct Change {
    const char* name;
    std::function<void()> apply;
    bool advances;
  };
  const std::vector<Change> changes = {
      {"its own position", [&] { child->set_localPosition({0, 2, 0}); }, true},
      {"its parent's rotation", [&] { parent_->transform()->set_localRotation(Quaternion::Euler(0, 30, 0)); }, true},
      {"its own scale", [&] { child->set_localScale({2, 2, 2}); }, true},
      {"a sibling moved", [&] { sibling->transform()->set_localPosition({1, 0, 0}); }, false},
      {"a child moved", [&] { leaf->transform()->set_localPosition({0, 0, 1}); }, false},
      {"a component added to it", [&] { child_->AddComponent<Probe>(journal_, "child"); }, true},
      {"a component added to its parent", [&] { parent_->AddComponent<Probe>(journal_, "parent"); }, true},
      {"reparented", [&] { child->SetParent(sibling->transform(), true); }, true},
      {"its old parent moved", [&] { parent_->transform()->set_localPosition({0, 0, 5}); }, true},
      {"a read of its world pose", [&] { (void)child->position(); }, false},
  };
  for (const Change& change : changes) {
    const auto chain = child->ChainRevision();
    change.apply();
    if (change.advances) {
      EXPECT_GT(child->ChainRevision(), chain) << change.name;
    } else {
      EXPECT_EQ(child->ChainRevision(), chain) << change.name;
    }
  }
}

TEST_F(TransformTest, ClonesAndDestroyedTreesComposeFromTheirOwnHierarchy) {
  auto grandchild = Make("Grandchild", child_);
  grandchild->transform()->set_localPosition({0, 1, 0});
  (void)grandchild->transform()->position();

  // A clone under another parent composes through that parent, and later moves of the original's
  // parent leave it alone.
  auto holder = Make("Holder");
  holder->transform()->SetPositionAndRotation({0, 0, 10}, Quaternion::Euler(0, 45, 0));
  auto clone = Object::Instantiate(child_, holder->transform());
  const auto cloneLeaf = clone->transform()->GetChild(0);
  ExpectCurrent(*cloneLeaf);
  const auto middle = child_->transform();
  const Matrix4x4 middleLocal = Matrix4x4::TRS(middle->localPosition(), middle->localRotation(), middle->localScale());
  ExpectNear(cloneLeaf->position(), holder->transform()->TransformPoint(middleLocal.MultiplyPoint3x4({0, 1, 0})));
  const Vector3 cloneAt = cloneLeaf->position();
  parent_->transform()->set_position({7, 7, 7});
  ExpectNear(cloneLeaf->position(), cloneAt);
  ExpectCurrent(*grandchild->transform());
  // A root clone takes the original's world pose.
  auto rootClone = Object::Instantiate(child_);
  ExpectNear(rootClone->transform()->position(), child_->transform()->position());
  ExpectCurrent(*rootClone->transform()->GetChild(0));

  // Destroying the middle cuts the kept leaf loose: what is still held of it reads its local pose.
  const auto kept = grandchild->transform().Lock();
  (void)kept->position();
  Object::DestroyImmediate(child_);
  ExpectNear(kept->position(), kept->localPosition());
  ExpectCurrent(*kept);
}

}  // namespace
}  // namespace oxu::engine::testing
