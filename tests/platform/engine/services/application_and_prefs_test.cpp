#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/engine/base/errors.h"
#include "platform/engine/services/application.h"
#include "platform/engine/services/player_prefs.h"
#include "tests/platform/engine/services/scratch_folder.h"

namespace oxu::engine {
namespace {

using testing::ScratchFolder;

class ApplicationTest : public ::testing::Test {
 protected:
  void TearDown() override {
    ::unsetenv("OXU_PERSISTENT_DATA_PATH");
    Application::RestoreDefaults();
    PlayerPrefs::ClearFaults();
    PlayerPrefs::Reload();
  }
};

TEST_F(ApplicationTest, SettableValuesReturnToTheirDefaults) {
  ::setenv("OXU_PERSISTENT_DATA_PATH", "/data/oxu", 1);
  Application::RestoreDefaults();
  EXPECT_EQ(Application::persistentDataPath(), "/data/oxu");
  const std::string version = Application::version();
  EXPECT_FALSE(version.empty());
  EXPECT_FALSE(Application::engineVersion().empty());
#ifdef NDEBUG
  EXPECT_FALSE(Application::isDebugBuild());
#else
  EXPECT_TRUE(Application::isDebugBuild());
#endif
  EXPECT_EQ(RuntimePlatformName(Application::platform()), "LinuxPlayer");

  Application::set_persistentDataPath("/tmp/other");
  Application::set_streamingAssetsPath("/tmp/assets");
  Application::set_version("9.9.9");
  Application::set_isDebugBuild(false);
  Application::set_platform(RuntimePlatform::Android);
  EXPECT_EQ(Application::persistentDataPath(), "/tmp/other");
  EXPECT_EQ(Application::streamingAssetsPath(), "/tmp/assets");
  EXPECT_EQ(Application::version(), "9.9.9");
  EXPECT_FALSE(Application::isDebugBuild());
  EXPECT_EQ(RuntimePlatformName(Application::platform()), "Android");

  Application::RestoreDefaults();
  EXPECT_EQ(Application::persistentDataPath(), "/data/oxu");
  EXPECT_EQ(Application::version(), version);
}

TEST_F(ApplicationTest, PlayerPrefsLiveInThePersistentDataFolder) {
  ScratchFolder first;
  ScratchFolder second;
  Application::set_persistentDataPath(first.path().string());
  EXPECT_EQ(PlayerPrefs::FilePath(), first / "oxu-preferences.json");
  PlayerPrefs::SetString("Oxu.Mock.BackgroundOrder.v1", R"({"schema":1})");
  PlayerPrefs::SetInt("count", 3);
  PlayerPrefs::Save();
  PlayerPrefs::SetFloat("unsaved", 1.5f);

  PlayerPrefs::Reload();
  EXPECT_EQ(PlayerPrefs::GetString("Oxu.Mock.BackgroundOrder.v1"), R"({"schema":1})");
  EXPECT_EQ(PlayerPrefs::GetInt("count"), 3);
  EXPECT_FALSE(PlayerPrefs::HasKey("unsaved"));

  // Another folder is another store.
  Application::set_persistentDataPath(second.path().string());
  EXPECT_FALSE(PlayerPrefs::HasKey("count"));
  Application::set_persistentDataPath(first.path().string());
  EXPECT_EQ(PlayerPrefs::GetInt("count"), 3);
}

TEST_F(ApplicationTest, PlayerPrefsFaultsHoldOnlyForTheirScope) {
  ScratchFolder folder;
  Application::set_persistentDataPath(folder.path().string());
  PlayerPrefs::SetString("key", "old");
  PlayerPrefs::Save();
  {
    ScopedPreferenceFaults faults(PreferenceFaults::OnSave([] { throw IOException("disk full"); }));
    PlayerPrefs::SetString("key", "new");
    EXPECT_THROW(PlayerPrefs::Save(), IOException);
    PlayerPrefs::Reload();  // faults carry over to the reopened store
    EXPECT_EQ(PlayerPrefs::GetString("key"), "old");
    EXPECT_THROW(PlayerPrefs::Save(), IOException);
  }
  PlayerPrefs::SetString("key", "new");
  PlayerPrefs::Save();
  PlayerPrefs::Reload();
  EXPECT_EQ(PlayerPrefs::GetString("key"), "new");
}

}  // namespace
}  // namespace oxu::engine
