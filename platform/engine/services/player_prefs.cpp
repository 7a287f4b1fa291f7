#include "platform/engine/services/player_prefs.h"

#include <memory>
#include <mutex>
#include <utility>

#include "platform/engine/services/application.h"
#include "platform/engine/services/preference_store.h"

namespace oxu::engine {
namespace {

struct Shared {
  std::mutex mutex;
  std::shared_ptr<PreferenceStore> store;
  PreferenceFaults faults;
};

Shared& Instance() {
  static Shared shared;
  return shared;
}

// The store of the current persistent data folder, opened on demand. The caller works on it outside
// the lock, so a fault hook may run without holding it.
std::shared_ptr<PreferenceStore> Current() {
  auto& shared = Instance();
  const std::filesystem::path file = std::filesystem::path(Application::persistentDataPath()) / PlayerPrefs::FileName;
  const std::lock_guard lock(shared.mutex);
  if (!shared.store || shared.store->FilePath() != file) {
    shared.store = std::make_shared<PreferenceStore>(file);
    shared.store->SetFaults(shared.faults);
  }
  return shared.store;
}

}  // namespace

void PlayerPrefs::SetString(std::string_view key, std::string_view value) { Current()->SetString(key, value); }
void PlayerPrefs::SetInt(std::string_view key, std::int32_t value) { Current()->SetInt(key, value); }
void PlayerPrefs::SetFloat(std::string_view key, float value) { Current()->SetFloat(key, value); }
std::string PlayerPrefs::GetString(std::string_view key, std::string_view fallback) {
  return Current()->GetString(key, fallback);
}
std::int32_t PlayerPrefs::GetInt(std::string_view key, std::int32_t fallback) { return Current()->GetInt(key, fallback); }
float PlayerPrefs::GetFloat(std::string_view key, float fallback) { return Current()->GetFloat(key, fallback); }
bool PlayerPrefs::HasKey(std::string_view key) { return Current()->HasKey(key); }
void PlayerPrefs::DeleteKey(std::string_view key) { Current()->DeleteKey(key); }
void PlayerPrefs::DeleteAll() { Current()->DeleteAll(); }
void PlayerPrefs::Save() { Current()->Save(); }
std::filesystem::path PlayerPrefs::FilePath() { return Current()->FilePath(); }
std::string PlayerPrefs::LoadFailure() { return Current()->LoadFailure(); }

void PlayerPrefs::Reload() {
  auto& shared = Instance();
  const std::lock_guard lock(shared.mutex);
  shared.store.reset();
}

void PlayerPrefs::SetFaults(PreferenceFaults faults) {
  auto& shared = Instance();
  const std::lock_guard lock(shared.mutex);
  shared.faults = std::move(faults);
  if (shared.store) shared.store->SetFaults(shared.faults);
}

}  // namespace oxu::engine
