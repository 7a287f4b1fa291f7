// oxu-realtime-gateway: the loopback speech gateway on 127.0.0.1 until interrupted.
//   --port N         listen port (default 0: any free port; the address is printed)
//   --reply FILE     the reply, raw 24000 Hz mono PCM16 (default: a synthesized 1.5 s tone)
//   --turn-ms N      input audio of one turn before the reply (default 600)
//   --replies N      replies per connection (default 1)
//   --fault NAME     none, delay, drop-confirmation, malformed, oversized, duplicate-ids, early-close,
//                    service-error, wrong-protocol
//   --delay-ms N     with --fault delay: the wait before every event
//   --seconds N      stop after N seconds instead of waiting for a signal
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <map>
#include <string>
#include <thread>

#include "platform/realtime_loopback/loopback_speech_gateway.h"

namespace {

volatile std::sig_atomic_t stopRequested = 0;
void OnSignal(int) { stopRequested = 1; }

int Usage(const char* message) {
  std::cerr << "oxu-realtime-gateway: " << message << "\n"
            << "usage: oxu-realtime-gateway [--port N] [--reply FILE] [--turn-ms N] [--replies N] [--fault NAME]"
               " [--delay-ms N] [--seconds N]\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  using oxu::loopback::GatewayFault;
  const std::map<std::string, GatewayFault> faults = {
      {"none", GatewayFault::None},
      {"delay", GatewayFault::Delay},
      {"drop-confirmation", GatewayFault::DropConfirmation},
      {"malformed", GatewayFault::MalformedEvent},
      {"oversized", GatewayFault::OversizedEvent},
      {"duplicate-ids", GatewayFault::DuplicateEventIds},
      {"early-close", GatewayFault::EarlyClose},
      {"service-error", GatewayFault::ServiceError},
      {"wrong-protocol", GatewayFault::WrongProtocol},
  };
  oxu::loopback::GatewayOptions options;
  int port = 0;
  double seconds = 0;
  std::string reply;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (i + 1 >= argc) return Usage(("missing value for " + arg).c_str());
    const std::string value = argv[++i];
    if (arg == "--port") {
      port = std::atoi(value.c_str());
    } else if (arg == "--reply") {
      reply = value;
    } else if (arg == "--turn-ms") {
      options.TurnMilliseconds = std::atoi(value.c_str());
    } else if (arg == "--replies") {
      options.MaximumReplies = std::atoi(value.c_str());
    } else if (arg == "--fault") {
      const auto fault = faults.find(value);
      if (fault == faults.end()) return Usage(("unknown fault " + value).c_str());
      options.Fault = fault->second;
    } else if (arg == "--delay-ms") {
      options.DelayMs = std::atoi(value.c_str());
    } else if (arg == "--seconds") {
      seconds = std::atof(value.c_str());
    } else {
      return Usage(("unknown option " + arg).c_str());
    }
  }
  options.ReplyPcm = reply.empty() ? oxu::loopback::SynthesizeReply(1500) : oxu::loopback::ReadPcmFile(reply);
  if (options.ReplyPcm.empty()) return Usage(("cannot read " + reply).c_str());

  oxu::loopback::LoopbackSpeechGateway gateway(options);
  try {
    gateway.Start(port);
  } catch (const std::exception& error) {
    std::cerr << "oxu-realtime-gateway: cannot listen on 127.0.0.1:" << port << ": " << error.what() << "\n";
    return 1;
  }
  std::cout << gateway.Endpoint() << std::endl;
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  for (double waited = 0; !stopRequested && (seconds <= 0 || waited < seconds); waited += 0.05) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  gateway.Stop();
  const auto stats = gateway.Stats();
  std::cout << "connections " << stats.AcceptedConnections << ", appends " << stats.Appends << ", replies "
            << stats.RepliesSent << std::endl;
  return 0;
}
