// oxu-pet-model <folder>: writes the pet's model (glTF), its texture, the import manifest, the
// character definition and the expression library into <folder>. The output depends on nothing
// but this program, so a rebuild writes the same bytes.
#include <cstdio>
#include <exception>

#include "apps/pet_model/gltf_writer.h"
#include "apps/pet_model/pet_resources_writer.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: oxu-pet-model <output folder>\n");
    return 2;
  }
  try {
    const std::filesystem::path folder = argv[1];
    const auto figure = oxu::petmodel::BuildFigure();
    const auto model = oxu::petmodel::WriteGltf(figure, folder, "oxu_pet");
    const std::string digest = oxu::petmodel::WritePetResources(figure, model, folder);
    std::printf("[oxu-pet-model] %s (manifest %s)\n", model.gltf.string().c_str(), digest.c_str());
    return 0;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "[oxu-pet-model] %s\n", error.what());
    return 1;
  }
}
