// The JSON layer's strict and lenient readers on a declared record, the workspace scene
// description. Either reader may refuse the text with a ReadError, nothing else; and they must
// agree: a record the strict reader accepts reads the same leniently, and whatever the lenient
// reader makes is complete, so its own text reads back strictly to the same values. (Values, not
// text: -0 is written as "-0", which JSON readers take for the integer 0.)
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "apps/mock_workspace/workspace_scene.h"
#include "platform/json/record_io.h"

namespace {

using oxu::WorkspaceSceneDescription;
namespace json = oxu::json;

constexpr json::ParseLimits kLimits{.maxBytes = 64 * 1024};

template <class Read>
std::optional<WorkspaceSceneDescription> Attempt(Read read) {
  try {
    return read();
  } catch (const json::ReadError&) {
    return std::nullopt;
  }
}

bool SameValues(const WorkspaceSceneDescription& a, const WorkspaceSceneDescription& b) {
  const auto& p = a.cameraRig.position;
  const auto& q = b.cameraRig.position;
  return a.scene == b.scene && a.cameraRig.name == b.cameraRig.name && p.x == q.x && p.y == q.y && p.z == q.z &&
         a.cameraRig.yawDegrees == b.cameraRig.yawDegrees && a.headsetManager == b.headsetManager &&
         a.handSkeleton == b.handSkeleton && a.leftHandTemplate == b.leftHandTemplate &&
         a.rightHandTemplate == b.rightHandTemplate;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto strict = Attempt([&] { return json::ReadStrict<WorkspaceSceneDescription>(text, kLimits); });
  const auto lenient = Attempt([&] { return json::FromJson<WorkspaceSceneDescription>(text, kLimits); });
  if (strict && (!lenient || json::ToJson(*strict) != json::ToJson(*lenient))) __builtin_trap();
  if (lenient) {
    const std::string written = json::ToJson(*lenient);
    const auto reread = Attempt([&] { return json::ReadStrict<WorkspaceSceneDescription>(written); });
    if (!reread || !SameValues(*reread, *lenient)) __builtin_trap();
  }
  return 0;
}
