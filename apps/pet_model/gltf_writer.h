#pragma once
// Writes the figure as a glTF 2.0 model: "<stem>.gltf" with its buffer "<stem>.bin" and the
// texture image beside it. glTF is right-handed: positions, normals and rotations are mirrored
// along x on the way out and triangle winding reversed, as the importer undoes.
#include <filesystem>
#include <string>

#include "apps/pet_model/pet_figure.h"

namespace oxu::petmodel {

struct WrittenModel {
  std::filesystem::path gltf;
  std::filesystem::path buffer;
  std::filesystem::path texture;
};

WrittenModel WriteGltf(const Figure& figure, const std::filesystem::path& folder, const std::string& stem);

}  // namespace oxu::petmodel
