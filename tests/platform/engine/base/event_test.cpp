#include "platform/engine/base/event.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/base/errors.h"
#include "platform/engine/base/log.h"

namespace oxu::engine {
namespace {

TEST(Event, RaisesInSubscriptionOrderAndToleratesReentrantUnsubscribe) {
  Event<int> event;
  std::vector<std::string> calls;
  Event<int>::Token second = 0;
  event.Subscribe([&](int v) {
    calls.push_back("first " + std::to_string(v));
    event.Unsubscribe(second);  // takes effect from the next raise
  });
  second = event.Subscribe([&](int v) { calls.push_back("second " + std::to_string(v)); });
  event.Subscribe([&](int v) {
    calls.push_back("third " + std::to_string(v));
    if (v == 1) event.Subscribe([&](int w) { calls.push_back("late " + std::to_string(w)); });
  });
  event.Raise(1);
  event.Raise(2);
  EXPECT_EQ(calls, (std::vector<std::string>{"first 1", "second 1", "third 1", "first 2", "third 2", "late 2"}));
  EXPECT_FALSE(event.Unsubscribe(second));

  // A lone handler that unsubscribes itself while it runs, touching its own captures afterwards.
  Event<int> lone;
  Event<int>::Token self = 0;
  const std::string name = "a name longer than any small-string buffer";
  self = lone.Subscribe([&, name](int v) {
    lone.Unsubscribe(self);
    lone.Subscribe([&](int w) { calls.push_back("next " + std::to_string(w)); });
    calls.push_back(name + " " + std::to_string(v));
  });
  calls.clear();
  lone.Raise(1);
  lone.Raise(2);
  EXPECT_EQ(calls, (std::vector<std::string>{name + " 1", "next 2"}));
}

TEST(Errors, CarryManagedTypeNames) {
  const struct {
    std::function<void()> raise;
    const char* name;
  } cases[] = {
      {[] { throw InvalidOperationException("X"); }, "InvalidOperationException"},
      {[] { throw ArgumentOutOfRangeException("hand"); }, "ArgumentOutOfRangeException"},
      {[] { throw ArgumentNullException("frame"); }, "ArgumentNullException"},
      {[] { throw ObjectDisposedException("w"); }, "ObjectDisposedException"},
      {[] { throw IOException("io"); }, "IOException"},
      {[] { throw std::runtime_error("plain"); }, "Exception"},
  };
  for (const auto& c : cases) {
    try {
      c.raise();
      FAIL() << "no throw";
    } catch (const std::exception& e) {
      EXPECT_EQ(ErrorTypeName(e), c.name);
    }
  }
  // Argument kinds are caught as ArgumentException, as callers expect.
  EXPECT_THROW(throw ArgumentOutOfRangeException("x"), ArgumentException);
}

TEST(Log, CaptureSeesLinesAndRestoresSink) {
  {
    ScopedLogCapture capture;
    Log::Warning("[Oxu Gesture Mock] something");
    EXPECT_TRUE(capture.Contains("something"));
    ASSERT_EQ(capture.Lines().size(), 1u);
    EXPECT_EQ(capture.Lines()[0].level, LogLevel::Warning);
  }
  ScopedLogCapture outer;
  { ScopedLogCapture inner; Log::Info("inner"); }
  Log::Info("outer");
  EXPECT_FALSE(outer.Contains("inner"));
  EXPECT_TRUE(outer.Contains("outer"));
}

}  // namespace
}  // namespace oxu::engine
