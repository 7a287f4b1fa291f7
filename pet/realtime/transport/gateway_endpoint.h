#pragma once
// The parts of an absolute WebSocket address, read strictly: ASCII without spaces or controls, a
// scheme, "//", an authority and an optional path, query and fragment.
#include <optional>
#include <string>
#include <string_view>

namespace oxu::realtime {

struct GatewayEndpoint {
  std::string Scheme;  // lower case
  std::string UserInfo;
  std::string Host;    // lower case; IPv6 literals keep their brackets
  int Port = 0;        // the scheme's default (ws 80, wss 443) when none is written
  bool PortWritten = false;
  std::string Path;    // "/" when empty
  bool HasUserInfo = false;
  bool HasQuery = false;
  bool HasFragment = false;

  // Nothing when the text is not an absolute address with an authority.
  [[nodiscard]] static std::optional<GatewayEndpoint> Parse(std::string_view text);
};

}  // namespace oxu::realtime
