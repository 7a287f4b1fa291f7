#include <iostream>
#include <string>
#include <vector>

#include "apps/mock_workspace/mock_workspace_app.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  oxu::MockWorkspaceOptions defaults{OXU_DEFAULT_SESSION, OXU_DEFAULT_ASSETS, OXU_DEFAULT_OUT, {}};
  defaults.petModel = OXU_DEFAULT_PET_MODEL;
  return oxu::RunMockWorkspace(args, defaults, std::cout, std::cerr);
}
