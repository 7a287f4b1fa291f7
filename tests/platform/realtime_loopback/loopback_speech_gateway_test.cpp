#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <thread>
#include <nlohmann/json.hpp>

#include "platform/realtime_loopback/loopback_speech_gateway.h"
#include "platform/websocket/websocket_client.h"

namespace oxu::loopback {
namespace {

net::WebSocketOptions Plain(int port, std::string target, std::string subprotocol) {
  net::WebSocketOptions options;
  options.Host = "127.0.0.1";
  options.Port = port;
  options.Target = std::move(target);
  options.Tls = false;
  options.Subprotocol = std::move(subprotocol);
  options.Timeout = std::chrono::milliseconds(2000);
  return options;
}

TEST(LoopbackSpeechGatewayTest, UpgradesOnlyTheFixturePathWithTheRealtimeSubprotocol) {
  LoopbackSpeechGateway gateway(GatewayOptions{});
  const int port = gateway.Start();
  EXPECT_EQ(gateway.Endpoint(), "ws://127.0.0.1:" + std::to_string(port) + "/jevo-loopback-v1");
  struct Case {
    const char* target;
    const char* subprotocol;
    bool upgrades;
  };
  const Case cases[] = {
      {"/jevo-loopback-v1", "jevo.realtime.v1", true},
      {"/other", "jevo.realtime.v1", false},
      {"/jevo-loopback-v1", "chat", false},
  };
  for (const auto& c : cases) {
    net::WebSocketClient client;
    std::mutex mutex;
    std::vector<std::string> received;
    const bool connected = client.Connect(Plain(port, c.target, c.subprotocol),
                                          [&](const std::string&, std::string& text) {
                                            std::lock_guard lock(mutex);
                                            received.push_back(text);
                                          },
                                          [] {});
    EXPECT_EQ(connected, c.upgrades) << c.target << " " << c.subprotocol << ": " << client.LastError();
    if (connected) {
      EXPECT_EQ(client.NegotiatedProtocol(), "jevo.realtime.v1");
      for (int i = 0; i < 200; ++i) {
        {
          std::lock_guard lock(mutex);
          if (!received.empty()) break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
      std::lock_guard lock(mutex);
      ASSERT_FALSE(received.empty());
      const auto created = nlohmann::json::parse(received.front());
      EXPECT_EQ(created["type"], "session.created");
      EXPECT_TRUE(created["event_id"].is_string());
    }
    client.Abort();
  }
  EXPECT_EQ(gateway.Stats().RefusedUpgrades, 2);
}

TEST(LoopbackSpeechGatewayTest, SynthesizedReplyRisesAndFalls) {
  const auto pcm = SynthesizeReply(1000);
  ASSERT_EQ(pcm.size(), 48000u);
  const auto sample = [&](std::size_t i) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(pcm[2 * i] | (pcm[2 * i + 1] << 8)));
  };
  const auto peakAround = [&](std::size_t centre) {
    int peak = 0;
    for (std::size_t i = centre - 200; i < centre + 200; ++i) peak = std::max(peak, std::abs(static_cast<int>(sample(i))));
    return peak;
  };
  EXPECT_LT(peakAround(300), peakAround(12000));
  EXPECT_LT(peakAround(23700), peakAround(12000));
}

}  // namespace
}  // namespace oxu::loopback
