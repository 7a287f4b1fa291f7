#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/base/log.h"
#include "platform/engine/core/scene_manager.h"
#include "platform/engine/core/startup_hooks.h"
#include "tests/platform/engine/core/engine_test_support.h"

namespace oxu::engine::testing {
namespace {

using Lines = std::vector<std::string>;

class SceneTest : public EngineTest {
 protected:
  SceneTest() {
    engine_.RegisterScene("Assets/OxuM0.unity", [this] { Make("Workspace scene object"); });
    engine_.RegisterScene("Assets/Other.unity", [this] { Make("Other scene object"); });
  }
};

TEST_F(SceneTest, LoadingReplacesSceneObjectsButKeepsPersistentOnesAndPrefabs) {
  ASSERT_TRUE(SceneManager::LoadScene("Assets/OxuM0.unity"));
  EXPECT_EQ(SceneManager::GetActiveScene().path(), "Assets/OxuM0.unity");
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "OxuM0");

  auto kept = Make("Kept");
  auto keptChild = Make("Kept child", kept);
  auto probe = kept->AddComponent<Probe>(journal_, "kept");
  Object::DontDestroyOnLoad(kept);
  auto notRoot = Make("Not root", Make("Scene root"));
  auto prefab = GameObject::CreatePrefab("Template");
  {
    ScopedLogCapture log;
    Object::DontDestroyOnLoad(notRoot);
    EXPECT_TRUE(log.Contains("DontDestroyOnLoad only works for root GameObjects"));
  }
  EXPECT_EQ(kept->scene().name(), "DontDestroyOnLoad");
  EXPECT_EQ(notRoot->scene().name(), "OxuM0");
  journal_.Take();

  ASSERT_TRUE(SceneManager::LoadScene("Other"));
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "Other");
  EXPECT_TRUE(kept && keptChild && probe && prefab);
  EXPECT_FALSE(notRoot);
  EXPECT_FALSE(GameObject::Find("Workspace scene object"));
  EXPECT_TRUE(GameObject::Find("Other scene object"));
  EXPECT_TRUE(journal_.Take().empty());
}

TEST_F(SceneTest, UnknownSceneIsRefusedWithAnErrorAndChangesNothing) {
  ASSERT_TRUE(engine_.LoadScene("Assets/OxuM0.unity"));
  ScopedLogCapture log;
  EXPECT_FALSE(engine_.LoadScene("Assets/Missing.unity"));
  EXPECT_TRUE(log.Contains("Scene 'Assets/Missing.unity' couldn't be loaded"));
  EXPECT_EQ(engine_.activeScene().name(), "OxuM0");
  EXPECT_TRUE(GameObject::Find("Workspace scene object"));
}

TEST_F(SceneTest, LoadAskedForDuringAFrameHappensAfterTheFrameEnds) {
  engine_.LoadScene("Assets/OxuM0.unity");
  auto loader = Make("Loader")->AddComponent<Probe>(journal_, "loader");
  loader->onUpdate = [] { SceneManager::LoadScene("Assets/Other.unity"); };
  journal_.Take();
  engine_.Step(0.25);
  EXPECT_EQ(journal_.Take(), (Lines{"loader.Start", "loader.Update", "loader.LateUpdate", "loader.OnDisable",
                                    "loader.OnDestroy"}));
  EXPECT_EQ(engine_.activeScene().name(), "Other");
}

TEST_F(SceneTest, StartupHooksRunOnceAfterTheFirstSceneHasLoaded) {
  std::vector<std::string> seen;
  StartupHook global("workspace", [&] {
    seen.push_back("global in " + SceneManager::GetActiveScene().name() + " sees " +
                   (GameObject::Find("Workspace scene object") ? "scene" : "nothing"));
  });
  engine_.AddStartupHook([&] { seen.push_back("engine hook"); });
  engine_.LoadScene("Assets/OxuM0.unity");
  engine_.LoadScene("Assets/Other.unity");
  engine_.Step(0.25);
  EXPECT_EQ(seen, (std::vector<std::string>{"global in OxuM0 sees scene", "engine hook"}));
}

TEST(SceneName, IsTheFileNameWithoutFolderOrExtension) {
  const struct {
    const char* path;
    const char* name;
  } cases[] = {{"Assets/OxuM0.unity", "OxuM0"}, {"OxuM0", "OxuM0"}, {"Assets/Scenes/a.b.unity", "a.b"},
               {"Assets/.hidden", ".hidden"}};
  for (const auto& c : cases) EXPECT_EQ(Scene::NameOfPath(c.path), c.name) << c.path;
}

}  // namespace
}  // namespace oxu::engine::testing
