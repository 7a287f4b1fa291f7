#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "apps/mock_workspace/mock_workspace_app.h"
#include "apps/mock_workspace/workspace_target_resolver.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  const std::vector<std::shared_ptr<const oxu::xr::TargetResolver>> resolvers{
      std::make_shared<oxu::OxuWorkspaceTargetResolver>()};
  return oxu::RunMockWorkspace(args, {OXU_DEFAULT_SESSION, OXU_DEFAULT_ASSETS, OXU_DEFAULT_OUT, resolvers}, std::cout,
                               std::cerr);
}
