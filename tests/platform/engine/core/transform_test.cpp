#include <gtest/gtest.h>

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

}  // namespace
}  // namespace oxu::engine::testing
