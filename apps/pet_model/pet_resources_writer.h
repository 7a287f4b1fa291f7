#pragma once
// The data files beside the model: the import manifest (the model files' digests and its shape
// and bone lists), the character definition and the expression library.
#include <filesystem>

#include "apps/pet_model/gltf_writer.h"
#include "apps/pet_model/pet_figure.h"

namespace oxu::petmodel {

// Writes the three files and returns the manifest's SHA-256 (hex).
std::string WritePetResources(const Figure& figure, const WrittenModel& model, const std::filesystem::path& folder);

}  // namespace oxu::petmodel
