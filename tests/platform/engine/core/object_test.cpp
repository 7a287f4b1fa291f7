#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "platform/engine/base/errors.h"
#include "platform/engine/base/log.h"
#include "tests/platform/engine/core/engine_test_support.h"

namespace oxu::engine::testing {
namespace {

using Lines = std::vector<std::string>;
using ObjectTest = EngineTest;

TEST_F(ObjectTest, DestroyWhilePlayingWaitsForTheEndOfTheFrameThenHandlesReadAsMissing) {
  auto parent = Make("Parent");
  auto child = Make("Child", parent);
  auto parentProbe = parent->AddComponent<Probe>(journal_, "parent");
  auto childProbe = child->AddComponent<Probe>(journal_, "child");
  const Ref<Transform> childTransform = child->transform();
  parentProbe->onUpdate = [&] { Object::Destroy(parent); };
  journal_.Take();

  engine_.Step(0.25);
  EXPECT_EQ(journal_.Take(), (Lines{"parent.Start", "child.Start", "parent.Update", "child.Update",
                                    "parent.LateUpdate", "child.LateUpdate", "parent.OnDisable", "child.OnDisable",
                                    "parent.OnDestroy", "child.OnDestroy"}));
  for (const bool missing : {!parent, !child, !parentProbe, !childProbe, !childTransform}) EXPECT_TRUE(missing);
  EXPECT_TRUE(childProbe == nullptr);
  EXPECT_FALSE(GameObject::Find("Child"));
  EXPECT_THROW((void)parent->name(), ObjectDisposedException);
  engine_.Step(0.25);
  EXPECT_TRUE(journal_.Take().empty());
}

TEST_F(ObjectTest, DestroyingAnAssetEndsItAtTheEndOfTheFrameWhilePlaying) {
  // An asset: an engine object outside the world's tree, like a texture.
  struct Asset final : Object {};
  const auto asset = std::make_shared<Asset>();
  const Ref<Asset> handle(asset);
  Object::Destroy(handle);
  EXPECT_TRUE(handle) << "deferred while playing";
  engine_.Step(0.25);
  EXPECT_FALSE(handle);
  const auto other = std::make_shared<Asset>();
  Object::DestroyImmediate(Ref<Asset>(other));
  EXPECT_FALSE(Ref<Asset>(other));
}

TEST_F(ObjectTest, DestroyIsImmediateOutsidePlayAndDestroyImmediateIsImmediateAlways) {
  auto object = Make("A");
  auto probe = object->AddComponent<Probe>(journal_, "a");
  journal_.Take();
  Object::DestroyImmediate(probe);
  EXPECT_EQ(journal_.Take(), (Lines{"a.OnDisable", "a.OnDestroy"}));
  EXPECT_FALSE(probe);
  EXPECT_TRUE(object);
  EXPECT_FALSE(object->GetComponent<Probe>());

  engine_.Shutdown();
  EXPECT_FALSE(object);
  EXPECT_FALSE(engine_.isPlaying());
  auto edit = Make("Edit");  // not playing: Destroy acts at once
  Object::Destroy(edit);
  EXPECT_FALSE(edit);
}

TEST_F(ObjectTest, OnDestroyRunsOnlyForBehavioursThatAwokeAndTransformsCannotBeDestroyedAlone) {
  auto dormant = Make("Dormant");
  dormant->SetActive(false);
  dormant->AddComponent<Probe>(journal_, "dormant");
  Object::DestroyImmediate(dormant);
  EXPECT_TRUE(journal_.Take().empty());

  auto object = Make("Kept");
  ScopedLogCapture log;
  Object::DestroyImmediate(object->transform());
  EXPECT_TRUE(object->transform());
  EXPECT_TRUE(log.Contains("Can't destroy Transform component"));
}

TEST_F(ObjectTest, InstanceIdentifiersAreUniqueAndSurviveAsIdentityOnly) {
  std::set<int> ids;
  auto a = Make("A");
  auto b = Make("B");
  for (const int id : {a->GetInstanceID(), b->GetInstanceID(), a->transform()->GetInstanceID()}) ids.insert(id);
  EXPECT_EQ(ids.size(), 3U);
  const Ref<Object> asObject = a;
  EXPECT_TRUE(asObject == a);
  EXPECT_FALSE(asObject == b);
  Object::DestroyImmediate(a);
  EXPECT_TRUE(asObject == nullptr);
}

class Tagged : public Cloneable<Tagged, MonoBehaviour> {
 public:
  explicit Tagged(std::string tag) : tag_(std::move(tag)) {}
  std::string tag_;
  Ref<Transform> target;
  void RemapReferences(const CloneMap& clones) override { target = clones.Remap(target); }

 protected:
  void Awake() override { awokeWithChild = static_cast<bool>(transform()->Find("Part")); }

 public:
  bool awokeWithChild = false;
};

class Uncloneable : public MonoBehaviour {};

TEST_F(ObjectTest, InstantiateClonesAPrefabTreeRemapsInnerReferencesAndAwakesTheFinishedTree) {
  auto outside = Make("Outside");
  auto prefab = GameObject::CreatePrefab("Card");
  auto part = GameObject::Create("Part");
  part->transform()->SetParent(prefab->transform(), false);
  part->transform()->set_localPosition({0, 1, 0});
  auto tagged = prefab->AddComponent<Tagged>("card");
  tagged->target = part->transform();
  auto external = part->AddComponent<Tagged>("part");
  external->target = outside->transform();
  prefab->AddComponent<Uncloneable>();

  EXPECT_FALSE(prefab->activeInHierarchy());
  EXPECT_FALSE(tagged->awokeWithChild);
  EXPECT_FALSE(Object::FindObjectOfType<Tagged>(true));
  EXPECT_FALSE(GameObject::Find("Part"));

  auto parent = Make("Slot");
  parent->transform()->set_position({10, 0, 0});
  ScopedLogCapture log;
  auto clone = Object::Instantiate(prefab, parent->transform());
  EXPECT_EQ(clone->name(), "Card(Clone)");
  EXPECT_TRUE(clone->activeInHierarchy());
  EXPECT_TRUE(clone->transform()->parent() == parent->transform());
  auto clonedPart = clone->transform()->Find("Part");
  ASSERT_TRUE(clonedPart);
  EXPECT_TRUE(clonedPart->position() == Vector3(10, 1, 0));

  auto cloneTagged = clone->GetComponent<Tagged>();
  ASSERT_TRUE(cloneTagged);
  EXPECT_EQ(cloneTagged->tag_, "card");
  EXPECT_TRUE(cloneTagged->awokeWithChild);
  EXPECT_TRUE(cloneTagged->target == clonedPart);
  EXPECT_TRUE(clonedPart->GetComponent<Tagged>()->target == outside->transform());
  EXPECT_FALSE(clone->GetComponent<Uncloneable>());
  EXPECT_TRUE(log.Contains("has no clone hook"));
  EXPECT_EQ(Object::FindObjectsOfType<Tagged>().size(), 2U);

  auto cloneOfComponent = Object::Instantiate(tagged);
  ASSERT_TRUE(cloneOfComponent);
  EXPECT_FALSE(cloneOfComponent == tagged);
  EXPECT_TRUE(cloneOfComponent->transform()->parent() == nullptr);
  EXPECT_THROW(Object::Instantiate(Ref<GameObject>{}), ArgumentException);
}

TEST_F(ObjectTest, FindAndTypedLookUpsHonourActivity) {
  auto root = Make("Root");
  auto panel = Make("Panel", root);
  auto label = Make("Label", panel);
  auto labelProbe = label->AddComponent<Probe>(journal_, "label");
  auto rootProbe = root->AddComponent<Probe>(journal_, "root");

  EXPECT_TRUE(GameObject::Find("Label") == label);
  EXPECT_TRUE(GameObject::Find("Root/Panel/Label") == label);
  EXPECT_TRUE(GameObject::Find("/Root/Panel") == panel);
  EXPECT_FALSE(GameObject::Find("Panel/Label"));
  EXPECT_TRUE(root->GetComponentInChildren<Probe>() == rootProbe);
  EXPECT_TRUE(label->GetComponentInParent<Probe>() == labelProbe);
  EXPECT_TRUE(panel->GetComponentInParent<Probe>() == rootProbe);

  panel->SetActive(false);
  EXPECT_FALSE(GameObject::Find("Label"));
  EXPECT_EQ(root->GetComponentsInChildren<Probe>().size(), 1U);
  EXPECT_EQ(root->GetComponentsInChildren<Probe>(true).size(), 2U);
  EXPECT_EQ(Object::FindObjectsOfType<Probe>().size(), 1U);
  EXPECT_EQ(Object::FindObjectsOfType<Probe>(true).size(), 2U);
  EXPECT_TRUE(label->GetComponentInChildren<Probe>(true) == labelProbe);
}

}  // namespace
}  // namespace oxu::engine::testing
