/*
 * Checks how workspace layout settings are read from JSON text, validated, written back and kept
 * in the player preferences. The reader tests call the strict parser directly, the validation
 * tests work on the settings record, and the store tests run the whole path with a scratch folder
 * as data path and injected preference faults. Failures are reported as text codes, often with the
 * name of the field or exception after a colon, and an empty code stands for success. A refused
 * text or a failed save must leave the earlier record in place.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/engine/base/errors.h"
#include "platform/engine/services/application.h"
#include "platform/engine/services/player_prefs.h"
#include "tests/platform/engine/services/scratch_folder.h"
#include "view/settings/layout_settings.h"
#include "view/settings/layout_settings_record_shape.h"
#include "view/settings/layout_settings_store.h"

namespace oxu {
namespace {

using engine::Application;
using engine::PlayerPrefs;
using engine::PreferenceFaults;
using engine::ScopedPreferenceFaults;
using Settings = OxuWorkspaceLayoutSettings;
using Store = OxuWorkspaceLayoutSettingsStore;

constexpr std::string_view kKey = Store::DefaultPreferenceKey;
// The closing brace is left off so that a test can append fields before it adds one.
const std::string kSchemaOne =
    R"({"schemaVersion":1,"leftInsetDegrees":20,"rightInsetDegrees":25,"leftGapMetres":0.1,"rightGapMetres":0.09,)"
    R"("dualGapMetres":0.08,"notificationPetGapMetres":0.03)";
// Ends before the background depth and the brace, so that the missing-field case can close the
// object early.
const std::string kSchemaTwoHead =
    R"({"schemaVersion":2,"leftInsetDegrees":30,"rightInsetDegrees":30,"leftGapMetres":0.08,"rightGapMetres":0.08,)"
    R"("dualGapMetres":0.08,"notificationPetGapMetres":0.04,"notificationDepthOffsetMetres":-0.03,)"
    R"("workspaceDepthOffsetMetres":0.02)";
const std::string kSchemaTwo = kSchemaTwoHead + R"(,"backgroundDepthOffsetMetres":0})";

// Changes the first occurrence only. If the pattern is absent, the expectation fails and replace
// then throws for the npos position, so a row whose pattern no longer fits can't pass as an
// unchanged text.
std::string Replace(std::string text, std::string_view from, std::string_view to) {
  const auto at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  return text.replace(at, from.size(), to);
}

// Stored texts and what the strict reader makes of them: a code, or "" for a record it accepts.
TEST(LayoutSettingsReaderTest, StoredTextsGiveTheirCodes) {
  struct Case {
    std::string name;
    std::string text;
    std::string code;
  };
  // Spaces inside the object keep the JSON valid, so length alone decides: this text is 4096
  // characters longer than the record.
  const std::string longText = Replace(kSchemaTwo, "{", "{" + std::string(4096, ' '));
  // Padding with 4096 minus the record's size gives a total of exactly 4096, the longest text
  // accepted.
  const std::string exactlyLimit = Replace(kSchemaTwo, "{", "{" + std::string(4096 - kSchemaTwo.size(), ' '));
  const Case cases[] = {
      {"schema one", kSchemaOne + "}", ""},
      {"schema one with a depth", kSchemaOne + R"(,"workspaceDepthOffsetMetres":0})",
       "FIELD_NOT_ALLOWED_IN_SCHEMA1:workspaceDepthOffsetMetres"},
      {"schema one missing its last", Replace(kSchemaOne, R"(,"notificationPetGapMetres":0.03)", "") + "}",
       "FIELD_MISSING:notificationPetGapMetres"},
      {"schema two", kSchemaTwo, ""},
      {"whitespace everywhere", " \t\r\n" + Replace(Replace(kSchemaTwo, ":", " : "), ",", " ,\n ") + " \n", ""},
      {"missing background depth", kSchemaTwoHead + "}", "FIELD_MISSING:backgroundDepthOffsetMetres"},
      {"extra key", Replace(kSchemaTwo, "}", R"(,"tilt":1})"), "UNKNOWN_FIELD:tilt"},
      {"repeated key", Replace(kSchemaTwo, "}", R"(,"dualGapMetres":0.08})"), "DUPLICATE_FIELD:dualGapMetres"},
      {"schema three", Replace(kSchemaTwo, R"("schemaVersion":2)", R"("schemaVersion":3)"), "SCHEMA_UNSUPPORTED"},
      {"schema written 2.0", Replace(kSchemaTwo, R"("schemaVersion":2)", R"("schemaVersion":2.0)"), "INVALID_JSON"},
      {"schema with exponent", Replace(kSchemaTwo, R"("schemaVersion":2)", R"("schemaVersion":2e0)"), "INVALID_JSON"},
      {"off step gap", Replace(kSchemaTwo, R"("leftGapMetres":0.08)", R"("leftGapMetres":0.085)"),
       "OFF_STEP:leftGapMetres"},
      {"inset beyond range", Replace(kSchemaTwo, R"("leftInsetDegrees":30)", R"("leftInsetDegrees":46)"),
       "OUT_OF_RANGE:leftInsetDegrees"},
      {"quoted value", Replace(kSchemaTwo, R"("leftInsetDegrees":30)", R"("leftInsetDegrees":"30")"), "INVALID_JSON"},
      {"null value", Replace(kSchemaTwo, R"("leftInsetDegrees":30)", R"("leftInsetDegrees":null)"), "INVALID_JSON"},
      {"trailing comma", Replace(kSchemaTwo, "}", ",}"), "INVALID_JSON"},
      {"second object", kSchemaTwo + "{}", "INVALID_JSON"},
      {"escaped name", Replace(kSchemaTwo, R"("dualGapMetres")", R"("dual\u0047apMetres")"), "INVALID_JSON"},
      {"leading zero", Replace(kSchemaTwo, R"("leftInsetDegrees":30)", R"("leftInsetDegrees":030)"), "INVALID_JSON"},
      {"overflowing float", Replace(kSchemaTwo, R"("leftInsetDegrees":30)", R"("leftInsetDegrees":1e39)"),
       "NON_FINITE:leftInsetDegrees"},
      // Below the smallest float the engine's parser reads 0, which is in range and on step.
      {"underflowing float", Replace(kSchemaTwo, R"("backgroundDepthOffsetMetres":0)",
                                     R"("backgroundDepthOffsetMetres":1e-50)"), ""},
      {"underflowing double", Replace(kSchemaTwo, R"("backgroundDepthOffsetMetres":0)",
                                      R"("backgroundDepthOffsetMetres":-1e-400)"), ""},
      {"too long", longText, "INVALID_JSON"},
      {"exactly the limit", exactlyLimit, ""},
      {"empty object", "{}", "FIELD_MISSING:schemaVersion"},
      {"blank", " \n", "INVALID_JSON"},
      {"array", "[]", "INVALID_JSON"},
      {"no schema", Replace(kSchemaTwo, R"("schemaVersion":2,)", ""), "FIELD_MISSING:schemaVersion"},
  };
  for (const Case& c : cases) {
    Settings read;
    read.leftInsetDegrees = 7.0F;  // unchanged by a refusal
    // The old text proves that an accepted record clears the failure.
    std::string failure = "stale";
    const bool accepted = Store::TryReadRecord(c.text, read, failure);
    EXPECT_EQ(failure, c.code) << c.name;
    EXPECT_EQ(accepted, c.code.empty()) << c.name;
    if (!accepted) {
      // The reader must not fill the caller's record field by field before the whole text has been
      // accepted.
      EXPECT_EQ(read.leftInsetDegrees, 7.0F) << c.name;
    }
  }
  ASSERT_EQ(exactlyLimit.size(), 4096U);
}

TEST(LayoutSettingsReaderTest, SchemaOneLoadsAsSchemaTwoWithZeroDepths) {
  Settings read;
  // A nonzero start shows that the zero found later was set by the reader and not simply left
  // over.
  read.workspaceDepthOffsetMetres = 0.02F;
  std::string failure;
  ASSERT_TRUE(Store::TryReadRecord(kSchemaOne + "}", read, failure)) << failure;
  // The old record is raised on reading, so callers deal with one schema. The depths, which schema
  // one doesn't allow, become zero.
  EXPECT_EQ(read.schemaVersion, 2);
  EXPECT_EQ(read.leftInsetDegrees, 20.0F);
  EXPECT_EQ(read.rightInsetDegrees, 25.0F);
  EXPECT_EQ(read.leftGapMetres, 0.1F);
  EXPECT_EQ(read.notificationPetGapMetres, 0.03F);
  EXPECT_EQ(read.notificationDepthOffsetMetres, 0.0F);
  EXPECT_EQ(read.workspaceDepthOffsetMetres, 0.0F);
  EXPECT_EQ(read.backgroundDepthOffsetMetres, 0.0F);
}

TEST(LayoutSettingsReaderTest, SerializedRecordsReadBackToTheSameValues) {
  Settings settings;
  settings.leftInsetDegrees = 17.0F;
  settings.rightGapMetres = 0.18F;
  settings.dualGapMetres = 0.16F;
  settings.notificationDepthOffsetMetres = -0.06F;
  settings.workspaceDepthOffsetMetres = 0.02F;
  settings.backgroundDepthOffsetMetres = -0.03F;
  const std::string text = Store::Serialize(settings);
  // Field order and number form are fixed: the version comes first, and 17.0 is written as 17.
  EXPECT_EQ(text.rfind(R"({"schemaVersion":2,"leftInsetDegrees":17)", 0), 0U) << text;
  Settings read;
  std::string failure;
  ASSERT_TRUE(Store::TryReadRecord(text, read, failure)) << failure << " " << text;
  EXPECT_FALSE(read.DiffersFrom(settings));
  // Compared exactly, because the written digits must lead back to the same float.
  EXPECT_EQ(read.backgroundDepthOffsetMetres, -0.03F);
}

TEST(LayoutSettingsValidationTest, FirstFailingFieldWins) {
  struct Case {
    // A pointer to a member lets one table reach different fields of the record.
    float Settings::*field;
    float value;
    std::string code;
  };
  // 44.999995 becomes the float just below 45 and still counts as on step, while 44.9999 doesn't.
  // The upper limits differ by field: 0.18 is accepted for the right gap, but 0.17 is already too
  // much for the dual gap. -0.055 lies inside the range and fails because it falls between two
  // steps.
  const Case cases[] = {
      {&Settings::leftInsetDegrees, 45.0F, ""},
      {&Settings::leftInsetDegrees, 44.999995F, ""},    // within the angle tolerance
      {&Settings::leftInsetDegrees, 44.9999F, "OFF_STEP:leftInsetDegrees"},
      {&Settings::rightInsetDegrees, -1.0F, "OUT_OF_RANGE:rightInsetDegrees"},
      {&Settings::rightGapMetres, 0.18F, ""},
      {&Settings::rightGapMetres, 0.19F, "OUT_OF_RANGE:rightGapMetres"},
      {&Settings::dualGapMetres, 0.17F, "OUT_OF_RANGE:dualGapMetres"},
      {&Settings::notificationPetGapMetres, 0.015F, "OUT_OF_RANGE:notificationPetGapMetres"},
      {&Settings::workspaceDepthOffsetMetres, -0.06F, ""},
      {&Settings::workspaceDepthOffsetMetres, -0.055F, "OFF_STEP:workspaceDepthOffsetMetres"},
      {&Settings::backgroundDepthOffsetMetres, 1.0F / 0.0F, "NON_FINITE:backgroundDepthOffsetMetres"},
  };
  for (const Case& c : cases) {
    // The other fields keep their defaults, so these must be valid themselves or the wrong code
    // would appear.
    Settings settings;
    settings.*c.field = c.value;
    std::string failure = "stale";
    EXPECT_EQ(settings.TryValidate(failure), c.code.empty()) << c.code << " " << c.value;
    EXPECT_EQ(failure, c.code) << c.value;
  }
  Settings twoFaults;
  twoFaults.rightInsetDegrees = 50.0F;
  twoFaults.leftGapMetres = 0.085F;
  // The right inset is checked before the left gap, so its code is the one returned although both
  // fields are wrong.
  EXPECT_EQ(twoFaults.Validate().value_or(""), "OUT_OF_RANGE:rightInsetDegrees");
  // The schema version comes before any field: with both other faults still present, its code now
  // wins.
  twoFaults.schemaVersion = 1;
  EXPECT_EQ(twoFaults.Validate().value_or(""), "SCHEMA_UNSUPPORTED");
}

// Points the persistent data path at a scratch folder, so the tests work on preferences of their
// own.
class LayoutSettingsStoreTest : public ::testing::Test {
 protected:
  void SetUp() override { Application::set_persistentDataPath(folder_.path().string()); }
  // Faults are cleared before the reload so that they can't disturb it, and the data path is
  // restored last. Both the preferences and the path are static state that would otherwise carry
  // over into the next test.
  void TearDown() override {
    PlayerPrefs::ClearFaults();
    PlayerPrefs::Reload();
    Application::RestoreDefaults();
  }
  // Writes raw text past the store's validation, which is how corrupt and old records get in.
  // Inside this fixture the name hides the Store alias, so the tests spell out the class name.
  static void Store(std::string_view text) {
    PlayerPrefs::SetString(kKey, text);
    PlayerPrefs::Save();
  }
  engine::testing::ScratchFolder folder_;
};

TEST_F(LayoutSettingsStoreTest, RefusedStoredTextLoadsDefaultsAndStaysStored) {
  const std::string corrupt = Replace(kSchemaTwo, "}", R"(,"tilt":1})");
  Store(corrupt);
  OxuWorkspaceLayoutSettingsStore store{std::string(kKey)};
  std::string failure;
  const Settings loaded = store.Load(failure);
  EXPECT_EQ(failure, "UNKNOWN_FIELD:tilt");
  EXPECT_FALSE(loaded.DiffersFrom(Settings::Defaults()));
  // Loading must not repair or erase a text it refuses, so the stored value is compared after a
  // reload.
  PlayerPrefs::Reload();
  EXPECT_EQ(PlayerPrefs::GetString(kKey), corrupt);

  Settings next;
  next.leftInsetDegrees = 12.0F;
  // A refused load doesn't block saving: a valid record replaces the corrupt text.
  ASSERT_TRUE(store.Save(next, failure)) << failure;
  EXPECT_EQ(store.SaveCount(), 1);
  PlayerPrefs::Reload();
  // A second store has no memory of the save, so the value it loads comes from the preferences.
  OxuWorkspaceLayoutSettingsStore second{std::string(kKey)};
  EXPECT_EQ(second.Load(failure).leftInsetDegrees, 12.0F);
  EXPECT_EQ(failure, "");
}

TEST_F(LayoutSettingsStoreTest, MissingValueLoadsDefaultsAndAReadErrorIsNamed) {
  OxuWorkspaceLayoutSettingsStore store{std::string(kKey)};
  std::string failure = "stale";
  // A missing key is the normal first start: defaults and an empty code, unlike the read error
  // below.
  EXPECT_FALSE(store.Load(failure).DiffersFrom(Settings::Defaults()));
  EXPECT_EQ(failure, "");

  Store(kSchemaTwo);
  // The fault lasts until the end of the test. A valid record is stored by now, so the defaults
  // and the code, which carries the exception's type name, come from the failed read.
  ScopedPreferenceFaults faults(PreferenceFaults::OnGet([](std::string_view) { throw engine::IOException("gone"); }));
  EXPECT_FALSE(store.Load(failure).DiffersFrom(Settings::Defaults()));
  EXPECT_EQ(failure, "PREFERENCE_READ_FAILED:IOException");
}

TEST_F(LayoutSettingsStoreTest, FailedSavesRestoreThePreviousTextAndKeepMemory) {
  Store(kSchemaOne + "}");
  OxuWorkspaceLayoutSettingsStore store{std::string(kKey)};
  std::string failure;
  ASSERT_EQ(store.Load(failure).leftInsetDegrees, 20.0F);
  Settings next;
  next.leftInsetDegrees = 5.0F;

  struct Case {
    std::string name;
    PreferenceFaults faults;
    std::string code;
  };
  int saves = 0;
  // Lets the first write throw and the next one pass, so that the store's attempt to restore the
  // old text can succeed.
  bool failedOnce = false;
  // With dropped writes no exception is raised, so the store has to read the value back to notice
  // the loss, and it reports this as an InvalidOperationException. In the last row the restore
  // fails as well, and both codes are joined by a semicolon.
  const Case cases[] = {
      {"file write fails once", PreferenceFaults::OnSave([&failedOnce] {
         if (failedOnce) return;
         failedOnce = true;
         throw engine::IOException("disk full");
       }),
       "PREFERENCE_WRITE_FAILED:IOException"},
      {"writes silently lost", PreferenceFaults::DropWrites(), "PREFERENCE_WRITE_FAILED:InvalidOperationException"},
      {"restore fails too",
       PreferenceFaults::OnSave([&saves] {
         ++saves;
         throw engine::IOException("disk full");
       }),
       "PREFERENCE_WRITE_FAILED:IOException;RESTORE_FAILED:IOException"},
  };
  for (const Case& c : cases) {
    {
      // The faults end with this block, so the checks after it read the preferences undisturbed.
      ScopedPreferenceFaults faults(c.faults);
      EXPECT_FALSE(store.Save(next, failure)) << c.name;
    }
    EXPECT_EQ(failure, c.code) << c.name;
    // Failed attempts don't count as saves.
    EXPECT_EQ(store.SaveCount(), 0) << c.name;
    EXPECT_EQ(store.Load(failure).leftInsetDegrees, 20.0F) << c.name;
    PlayerPrefs::Reload();
    // The original schema-one text comes back unchanged; it isn't rewritten as schema two.
    EXPECT_EQ(PlayerPrefs::GetString(kKey), kSchemaOne + "}") << c.name;
  }
  EXPECT_EQ(saves, 2);  // the write, then the restore
}

// With nothing stored before, undoing a failed save means having no key at all, not an empty or
// default value under it.
TEST_F(LayoutSettingsStoreTest, FailedFirstSaveDeletesTheKeyAgain) {
  OxuWorkspaceLayoutSettingsStore store{std::string(kKey)};
  std::string failure;
  ScopedPreferenceFaults faults(PreferenceFaults::DropWrites());
  EXPECT_FALSE(store.Save(Settings::Defaults(), failure));
  EXPECT_FALSE(PlayerPrefs::HasKey(kKey));
}

TEST_F(LayoutSettingsStoreTest, InvalidRecordsAndMemoryOnlyStorage) {
  // A store without a key lives in memory: it validates, counts and loads like the other but
  // leaves the preferences alone.
  OxuWorkspaceLayoutSettingsStore memory{std::nullopt};
  std::string failure;
  // A null record is refused with its own code before any field is looked at.
  EXPECT_FALSE(memory.Save(nullptr, failure));
  EXPECT_EQ(failure, "SETTINGS_NULL");
  Settings offStep;
  offStep.dualGapMetres = 0.085F;
  // Memory-only storage validates just as strictly, so an off-step gap is refused here too.
  EXPECT_FALSE(memory.Save(offStep, failure));
  EXPECT_EQ(failure, "OFF_STEP:dualGapMetres");
  Settings next;
  next.rightInsetDegrees = 40.0F;
  EXPECT_TRUE(memory.Save(next, failure));
  EXPECT_EQ(memory.SaveCount(), 1);
  EXPECT_EQ(memory.Load(failure).rightInsetDegrees, 40.0F);
  EXPECT_FALSE(PlayerPrefs::HasKey(kKey));
  EXPECT_FALSE(memory.UsesPersistence());

  // An absent key selects memory-only storage, but a blank one is refused by the constructor.
  // Otherwise a mistaken key could go unnoticed.
  for (const char* blank : {"", "  "}) {
    try {
      OxuWorkspaceLayoutSettingsStore refused{std::string(blank)};
      // Reached only if the constructor didn't throw.
      ADD_FAILURE() << "blank key accepted";
    } catch (const engine::ArgumentException& error) {
      // Looks for the sentence inside the message, so further text around it doesn't matter.
      EXPECT_NE(std::string(error.what()).find("A persistent layout key must be nonempty"), std::string::npos);
    }
  }
}

}  // namespace
}  // namespace oxu
