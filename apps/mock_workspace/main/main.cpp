#include <iostream>
#include <string>
#include <vector>

#include "apps/mock_workspace/mock_workspace_app.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  return oxu::RunMockWorkspace(args, {OXU_DEFAULT_SESSION, OXU_DEFAULT_ASSETS, OXU_DEFAULT_OUT, {}}, std::cout, std::cerr);
}
