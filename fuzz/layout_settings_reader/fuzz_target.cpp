// The stored layout settings text is outside input: any bytes must give a record or a refusal
// code, never a crash, and an accepted record must survive its own save and read back unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "view/settings/layout_settings.h"
#include "view/settings/layout_settings_record_shape.h"
#include "view/settings/layout_settings_store.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::int32_t schema = 0;
  std::string shapeFailure;
  const bool shaped = oxu::OxuLayoutSettingsRecordShape::TryValidate(text, schema, shapeFailure);
  if (shaped != shapeFailure.empty()) std::abort();

  oxu::OxuWorkspaceLayoutSettings settings;
  std::string failure;
  if (!oxu::OxuWorkspaceLayoutSettingsStore::TryReadRecord(text, settings, failure)) {
    if (failure.empty()) std::abort();
    return 0;
  }
  if (!shaped || !failure.empty() || settings.Validate()) std::abort();
  oxu::OxuWorkspaceLayoutSettings again;
  const std::string saved = oxu::OxuWorkspaceLayoutSettingsStore::Serialize(settings);
  if (!oxu::OxuWorkspaceLayoutSettingsStore::TryReadRecord(saved, again, failure) || again.DiffersFrom(settings)) {
    std::abort();
  }
  return 0;
}
