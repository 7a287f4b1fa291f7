#include "platform/engine/services/preference_store.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/engine/base/errors.h"
#include "platform/engine/base/log.h"
#include "platform/engine/services/file_system.h"
#include "tests/platform/engine/services/scratch_folder.h"

namespace oxu::engine {
namespace {

using testing::ReadBytes;
using testing::ScratchFolder;
using testing::WriteBytes;

class PreferenceStoreTest : public ::testing::Test {
 protected:
  ScratchFolder scratch_;
  std::filesystem::path file_ = scratch_ / "prefs/oxu-preferences.json";
};

TEST_F(PreferenceStoreTest, ValuesSurviveSaveAndReopenWithTheirTypes) {
  {
    PreferenceStore store(file_);
    EXPECT_EQ(store.LoadFailure(), "");
    store.SetString("OxuMockWorkspace.LayoutSettings.v1", R"({"schemaVersion":2,"leftInsetDegrees":30.0})");
    store.SetString("empty", "");
    store.SetString("unicode", "布局设置 · \"quoted\"\n");
    store.SetInt("int.min", std::numeric_limits<std::int32_t>::min());
    store.SetInt("int.max", std::numeric_limits<std::int32_t>::max());
    store.SetFloat("float.tenth", 0.1f);
    store.SetFloat("float.nan", std::numeric_limits<float>::quiet_NaN());
    store.SetFloat("float.negInf", -std::numeric_limits<float>::infinity());
    store.SetFloat("float.max", std::numeric_limits<float>::max());
    store.SetString("retyped", "text");
    store.SetInt("retyped", 7);
    store.Save();
  }
  PreferenceStore reopened(file_);
  EXPECT_EQ(reopened.LoadFailure(), "");
  EXPECT_EQ(reopened.GetString("OxuMockWorkspace.LayoutSettings.v1"), R"({"schemaVersion":2,"leftInsetDegrees":30.0})");
  EXPECT_TRUE(reopened.HasKey("empty"));
  EXPECT_EQ(reopened.GetString("empty", "fallback"), "");
  EXPECT_EQ(reopened.GetString("unicode"), "布局设置 · \"quoted\"\n");
  EXPECT_EQ(reopened.GetInt("int.min"), std::numeric_limits<std::int32_t>::min());
  EXPECT_EQ(reopened.GetInt("int.max"), std::numeric_limits<std::int32_t>::max());
  EXPECT_EQ(reopened.GetFloat("float.tenth"), 0.1f);
  EXPECT_TRUE(std::isnan(reopened.GetFloat("float.nan")));
  EXPECT_EQ(reopened.GetFloat("float.negInf"), -std::numeric_limits<float>::infinity());
  EXPECT_EQ(reopened.GetFloat("float.max"), std::numeric_limits<float>::max());
  EXPECT_EQ(reopened.GetInt("retyped"), 7);

  // A value read as another type gives the fallback; so does a missing key.
  EXPECT_EQ(reopened.GetString("retyped", "fallback"), "fallback");
  EXPECT_EQ(reopened.GetFloat("int.max", 2.5f), 2.5f);
  EXPECT_EQ(reopened.GetInt("missing", -3), -3);
  EXPECT_FALSE(reopened.HasKey("missing"));
}

TEST_F(PreferenceStoreTest, OnlySavedChangesReachTheFile) {
  {
    PreferenceStore store(file_);
    store.SetString("kept", "a");
    store.SetString("deleted", "b");
    store.Save();
    store.DeleteKey("deleted");
    store.SetString("unsaved", "c");
    EXPECT_FALSE(store.HasKey("deleted"));
  }
  {
    PreferenceStore store(file_);
    EXPECT_TRUE(store.HasKey("deleted")) << "the delete was never saved";
    EXPECT_FALSE(store.HasKey("unsaved"));
    store.DeleteKey("deleted");
    store.Save();
  }
  {
    PreferenceStore store(file_);
    EXPECT_FALSE(store.HasKey("deleted"));
    EXPECT_EQ(store.GetString("kept"), "a");
    store.DeleteAll();
    store.Save();
  }
  EXPECT_FALSE(PreferenceStore(file_).HasKey("kept"));
}

TEST_F(PreferenceStoreTest, AFailedSaveKeepsThePreviousFileAndTheValuesInMemory) {
  PreferenceStore store(file_);
  store.SetString("key", "old");
  store.Save();
  const std::string before = ReadBytes(file_);

  store.SetString("key", "new");
  int failuresLeft = 1;
  store.SetFaults(PreferenceFaults::OnSave([&] {
    if (failuresLeft-- > 0) throw IOException("disk full");
  }));
  EXPECT_THROW(store.Save(), IOException);
  EXPECT_EQ(ReadBytes(file_), before);
  EXPECT_FALSE(std::filesystem::exists(FileSystem::PendingPath(file_)));
  EXPECT_EQ(store.GetString("key"), "new");
  EXPECT_EQ(PreferenceStore(file_).GetString("key"), "old");

  store.Save();  // the fault has run its course
  EXPECT_EQ(PreferenceStore(file_).GetString("key"), "new");
}

TEST_F(PreferenceStoreTest, ValueStoreFaultsSurfaceToTheCaller) {
  PreferenceStore store(file_);
  store.SetString("key", "old");

  store.SetFaults(PreferenceFaults::OnSet([](std::string_view) { throw InvalidOperationException("store refused"); }));
  EXPECT_THROW(store.SetString("key", "new"), InvalidOperationException);
  EXPECT_THROW(store.DeleteKey("key"), InvalidOperationException);
  EXPECT_THROW(store.DeleteAll(), InvalidOperationException);

  store.SetFaults(PreferenceFaults::OnGet([](std::string_view) { throw IOException("store unreadable"); }));
  EXPECT_THROW((void)store.HasKey("key"), IOException);
  EXPECT_THROW((void)store.GetString("key"), IOException);

  store.SetFaults(PreferenceFaults::DropWrites());
  store.SetString("key", "new");
  store.SetInt("other", 1);
  store.DeleteKey("key");

  store.SetFaults({});
  EXPECT_EQ(store.GetString("key"), "old");
  EXPECT_FALSE(store.HasKey("other"));
}

TEST_F(PreferenceStoreTest, TextThatCannotBeWrittenIsRefusedWhenSet) {
  PreferenceStore store(file_);
  EXPECT_THROW(store.SetString("key", "\xff\xfe"), ArgumentException);
  EXPECT_THROW(store.SetInt("bad\xc0key", 1), ArgumentException);
  EXPECT_FALSE(store.HasKey("key"));
  store.Save();
  EXPECT_EQ(PreferenceStore(file_).LoadFailure(), "");
}

TEST_F(PreferenceStoreTest, ABadFileIsSetAsideAndTheStoreStartsEmpty) {
  struct Case {
    const char* name;
    std::string contents;
    const char* failure;
  };
  const Case cases[] = {
      {"empty file", "", "PREFERENCES_FILE_CORRUPT: "},
      {"not JSON", "garbage\x01", "PREFERENCES_FILE_CORRUPT: "},
      {"truncated", R"({"format":1,"entries":{"a":{"type":"string","value":"x"})", "PREFERENCES_FILE_CORRUPT: "},
      {"other format", R"({"format":2,"entries":{}})", "PREFERENCES_FILE_CORRUPT: "},
      {"array", "[]", "PREFERENCES_FILE_CORRUPT: "},
      {"unknown type", R"({"format":1,"entries":{"a":{"type":"bool","value":true}}})", "PREFERENCES_FILE_CORRUPT: "},
      {"int out of range", R"({"format":1,"entries":{"a":{"type":"int","value":2147483648}}})",
       "PREFERENCES_FILE_CORRUPT: "},
      {"float out of range", R"({"format":1,"entries":{"a":{"type":"float","value":1e39}}})",
       "PREFERENCES_FILE_CORRUPT: "},
      {"mismatched value", R"({"format":1,"entries":{"a":{"type":"string","value":1}}})",
       "PREFERENCES_FILE_CORRUPT: "},
      {"oversize", std::string(PreferenceStore::MaxFileBytes + 1, ' '), "PREFERENCES_FILE_UNREADABLE: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchFolder scratch;
    const auto file = scratch / "oxu-preferences.json";
    auto aside = file;
    aside += ".corrupt";
    WriteBytes(file, c.contents);

    ScopedLogCapture log;
    PreferenceStore store(file);
    EXPECT_EQ(store.LoadFailure().rfind(c.failure, 0), 0u) << store.LoadFailure();
    EXPECT_FALSE(store.HasKey("a"));
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_EQ(ReadBytes(aside), c.contents);
    EXPECT_TRUE(log.Contains("[Oxu Preferences] PREFERENCES_FILE_"));

    store.SetString("a", "fresh");
    store.Save();
    EXPECT_EQ(PreferenceStore(file).GetString("a"), "fresh");
    EXPECT_EQ(ReadBytes(aside), c.contents) << "the bad file stays aside";
  }
}

}  // namespace
}  // namespace oxu::engine
