#pragma once
// The mock workspace program: loads the workspace scene, runs the start-up hooks and plays a
// session file headless into a persistent data folder, then writes the session summary there.
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "apps/mock_workspace/output_folder.h"
#include "platform/xr/scripted/target_resolver.h"

namespace oxu {

struct MockWorkspaceOptions {
  std::string session;
  std::string assets;
  std::string out;
  // Where keyframes that name a target find it, asked in order before the workspace view's own
  // (WorkspaceTargetResolver, which the program always adds).
  std::vector<std::shared_ptr<const xr::TargetResolver>> resolvers;
  // When set, a PNG of what the user sees when the session ends.
  std::string snapshot{};
  // Session times (seconds) at which "snapshot-<time>.png" of what the user sees is written into
  // the output folder, beside the report.
  std::vector<double> snapshotTimes{};
  // Fails writes into the output folder, the report writer's included (tests of a failing disk).
  OutputFolder::WriteFault writeFault{};
  // The generated pet model folder (pet definition, expression library and model files); empty:
  // the one this build generated.
  std::string petModel{};
  // The loopback speech gateway the pet may talk to ("ws://127.0.0.1:PORT"); empty: the pet stays
  // silent. Only this option starts a conversation.
  std::string conversationGateway{};
  // The microphone's recording for that conversation (raw 16000 Hz mono PCM16); empty: silence.
  std::string conversationCapture{};
  // Called once the workspace runs, just before the session's first frame (a benchmark adds its
  // frame probes there).
  std::function<void()> beforeFirstFrame{};
};

// Exit statuses of the program.
inline constexpr int kStatusPlayFailed = 1;         // playing stopped with an error
inline constexpr int kStatusBadInput = 2;           // bad arguments, session or scene file, or an unusable --out
inline constexpr int kStatusOutputsIncomplete = 3;  // the session played, but an output could not be written

// The program's main: `--session FILE --assets DIR --out DIR` (each defaulting to `defaults`),
// `--snapshot PNG`, `--snapshot-at SECONDS` (repeatable), `--pet-model DIR`, `--conversation-gateway URL`,
// `--conversation-capture FILE`, `--help`. Prints the outputs it wrote to
// `out` (a report only when it holds the run's last state) and every problem to `err`, naming the
// file. Returns 0 when everything was written, else one of the statuses above; an unusable --out
// folder is refused before anything plays.
int RunMockWorkspace(const std::vector<std::string>& args, const MockWorkspaceOptions& defaults, std::ostream& out,
                     std::ostream& err);

}  // namespace oxu
