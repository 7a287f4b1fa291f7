#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "apps/mock_workspace/mock_workspace_app.h"
#include "apps/mock_workspace/pet_zone_resolver.h"

namespace {

// Session targets on the pet's contact zones ("pet:head", "pet:cheek", ...).
void AddPetZoneResolver(oxu::MockWorkspaceOptions& options) {
  options.resolvers.push_back(std::make_shared<oxu::PetZoneResolver>());
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  oxu::MockWorkspaceOptions defaults{OXU_DEFAULT_SESSION, OXU_DEFAULT_ASSETS, OXU_DEFAULT_OUT, {}};
  defaults.petModel = OXU_DEFAULT_PET_MODEL;
  AddPetZoneResolver(defaults);
  return oxu::RunMockWorkspace(args, defaults, std::cout, std::cerr);
}
