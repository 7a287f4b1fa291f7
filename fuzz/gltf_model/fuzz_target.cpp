// The glTF importer on arbitrary text: external files resolve in an empty folder of its own, and
// only the importer's refusal may escape.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string_view>

#include "platform/engine/base/errors.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/gltf/model_importer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static oxu::engine::Engine engine;
  static const std::filesystem::path folder = [] {
    auto path = std::filesystem::temp_directory_path() / "oxu-fuzz-gltf";
    std::filesystem::create_directories(path);
    return path;
  }();
  try {
    const auto model = oxu::engine::ModelImporter::ImportText(std::string_view(reinterpret_cast<const char*>(data), size), folder);
    if (model.prefab) oxu::engine::Object::DestroyImmediate(model.prefab);
  } catch (const oxu::engine::InvalidDataException&) {
  }
  return 0;
}
