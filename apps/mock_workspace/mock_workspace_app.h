#pragma once
// The mock workspace program: loads the workspace scene, runs the start-up hooks and plays a
// session file headless into a persistent data folder, then writes the session summary there.
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "platform/xr/scripted/target_resolver.h"

namespace oxu {

struct MockWorkspaceOptions {
  std::string session;
  std::string assets;
  std::string out;
  // Where keyframes that name a target ("button:recenter") find it, asked in order; the
  // workspace view supplies one once it exists.
  std::vector<std::shared_ptr<const xr::TargetResolver>> resolvers;
  // When set, a PNG of what the user sees when the session ends.
  std::string snapshot{};
  // Session times (seconds) at which "snapshot-<time>.png" of what the user sees is written into
  // the output folder, beside the report.
  std::vector<double> snapshotTimes{};
  // The generated pet model folder (pet definition, expression library and model files).
  std::string petModel{};
};

// The program's main: `--session FILE --assets DIR --out DIR` (each defaulting to `defaults`),
// `--snapshot PNG`, `--snapshot-at SECONDS` (repeatable), `--pet-model DIR`, `--help`. Prints where its outputs are to `out` and problems to `err`. Returns 0 on success, 2
// for bad arguments or a bad session or scene file, 1 when playing failed.
int RunMockWorkspace(const std::vector<std::string>& args, const MockWorkspaceOptions& defaults, std::ostream& out,
                     std::ostream& err);

}  // namespace oxu
