/*
 * Splits an address into its parts in a single pass from left to right, giving nothing at the
 * first rule it breaks. Each step cuts its part off the front: scheme, authority, then path, query
 * and fragment. The authority is split again into user info, host and port.
 */
#include "pet/realtime/transport/gateway_endpoint.h"

#include <cctype>

namespace oxu::realtime {
namespace {

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

std::optional<GatewayEndpoint> GatewayEndpoint::Parse(std::string_view text) {
  for (char c : text) {
    const auto u = static_cast<unsigned char>(c);
    // Refuses controls, space, DEL and all bytes outside ASCII, so the later character tests see
    // plain ASCII.
    if (u <= 0x20 || u >= 0x7F) return std::nullopt;
  }
  const std::size_t colon = text.find(':');
  if (colon == std::string_view::npos || colon == 0 || !std::isalpha(static_cast<unsigned char>(text[0]))) return std::nullopt;
  for (std::size_t i = 1; i < colon; ++i) {
    const char c = text[i];
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') return std::nullopt;
  }
  GatewayEndpoint endpoint;
  endpoint.Scheme = Lower(text.substr(0, colon));
  std::string_view rest = text.substr(colon + 1);
  if (!rest.starts_with("//")) return std::nullopt;
  rest.remove_prefix(2);

  const std::size_t authorityEnd = rest.find_first_of("/?#");
  // With no delimiter the position is npos, and the whole remainder is the authority.
  std::string_view authority = rest.substr(0, authorityEnd);
  rest = authorityEnd == std::string_view::npos ? std::string_view() : rest.substr(authorityEnd);

  // The last '@' splits, so "a@b@host" gives user info "a@b" and host "host".
  if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos) {
    endpoint.HasUserInfo = true;
    endpoint.UserInfo = std::string(authority.substr(0, at));
    authority.remove_prefix(at + 1);
  }
  std::string_view portText;
  // Brackets are handled first because the colons inside them do not start a port: "[::1]:8080"
  // gives host "[::1]" and port 8080.
  if (authority.starts_with('[')) {
    const std::size_t close = authority.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    endpoint.Host = Lower(authority.substr(0, close + 1));
    const std::string_view after = authority.substr(close + 1);
    if (!after.empty()) {
      if (after[0] != ':') return std::nullopt;
      portText = after.substr(1);
      endpoint.PortWritten = true;
    }
  } else {
    const std::size_t portColon = authority.find(':');
    endpoint.Host = Lower(authority.substr(0, portColon));
    if (portColon != std::string_view::npos) {
      portText = authority.substr(portColon + 1);
      endpoint.PortWritten = true;
    }
  }
  if (endpoint.Host.empty()) return std::nullopt;
  if (endpoint.Scheme == "ws") endpoint.Port = 80;
  if (endpoint.Scheme == "wss") endpoint.Port = 443;
  // A bare "host:" counts as a written port but keeps the scheme's default.
  if (!portText.empty()) {
    // Five digits keep the sum at 99999 or less, so it cannot overflow before the range check.
    if (portText.size() > 5) return std::nullopt;
    int port = 0;
    for (char c : portText) {
      if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
      port = port * 10 + (c - '0');
    }
    if (port > 65535) return std::nullopt;
    endpoint.Port = port;
  }

  const std::size_t queryAt = rest.find('?');
  const std::size_t fragmentAt = rest.find('#');
  // npos is the largest value, so the minimum also works when one mark is absent. In "/p#a?b" the
  // '?' comes after the '#', so it belongs to the fragment and HasQuery stays false.
  const std::size_t pathEnd = std::min(queryAt, fragmentAt);
  endpoint.Path = std::string(rest.substr(0, pathEnd));
  if (endpoint.Path.empty()) endpoint.Path = "/";
  endpoint.HasQuery = queryAt != std::string_view::npos && queryAt < fragmentAt;
  endpoint.HasFragment = fragmentAt != std::string_view::npos;
  return endpoint;
}

}  // namespace oxu::realtime
