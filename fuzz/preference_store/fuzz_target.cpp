// The preference store's file loading: whatever the file holds, the store starts (empty, with the
// bad file set aside, when it cannot understand it) and never throws. What it loads it can save and
// load again unchanged.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/engine/base/log.h"
#include "platform/engine/services/preference_store.h"

namespace {

namespace fs = std::filesystem;
using oxu::engine::PreferenceStore;

// One folder per fuzzing process, made once and removed at exit; in memory where there is such a
// file system, since every save flushes to disk. Never destroyed, so the exit handler can use it.
const fs::path& Folder() {
  static const fs::path* const folder = [] {
    std::error_code error;
    const fs::path base = fs::is_directory("/dev/shm", error) ? fs::path("/dev/shm") : fs::temp_directory_path();
    auto* made = new fs::path(base / ("oxu-fuzz-preferences-" + std::to_string(::getpid())));
    fs::create_directories(*made);
    // Refused files are logged as warnings; thousands of them a second would drown the fuzzer's output.
    oxu::engine::Log::SetSink([](oxu::engine::LogLevel, std::string_view) {});
    return made;
  }();
  static const bool cleanup = std::atexit([] {
    std::error_code ignored;
    fs::remove_all(*folder, ignored);
  }) == 0;
  (void)cleanup;
  return *folder;
}

std::string Slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fs::path file = Folder() / "prefs.json";
  std::error_code ignored;
  fs::remove(fs::path(file).concat(PreferenceStore::CorruptSuffix), ignored);
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  PreferenceStore store(file);
  if (!store.LoadFailure().empty()) {
    // Set aside, never overwritten: the next save starts a fresh file.
    if (fs::exists(file)) __builtin_trap();
    return 0;
  }
  (void)store.GetString("key");
  (void)store.GetInt("key");
  (void)store.GetFloat("key");
  store.Save();
  const std::string saved = Slurp(file);
  PreferenceStore reloaded(file);
  if (!reloaded.LoadFailure().empty()) __builtin_trap();
  reloaded.Save();
  if (Slurp(file) != saved) __builtin_trap();
  return 0;
}
