#pragma once
// Engine log: info, warning and error lines. Lines go to stderr unless a sink is installed; tests
// install a capturing sink and read the lines back.
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace oxu::engine {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
  LogLevel level;
  std::string text;
};

class Log {
 public:
  using Sink = std::function<void(LogLevel, std::string_view)>;

  static void Info(std::string_view text) { Write(LogLevel::Info, text); }
  static void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
  static void Error(std::string_view text) { Write(LogLevel::Error, text); }
  static void Write(LogLevel level, std::string_view text);

  // Replaces the sink (empty restores stderr); returns the previous one. Thread-safe.
  static Sink SetSink(Sink sink);
};

// Captures every line written while it lives, then restores the previous sink.
class ScopedLogCapture {
 public:
  ScopedLogCapture();
  ~ScopedLogCapture();
  ScopedLogCapture(const ScopedLogCapture&) = delete;
  ScopedLogCapture& operator=(const ScopedLogCapture&) = delete;

  [[nodiscard]] std::vector<LogLine> Lines() const;
  [[nodiscard]] bool Contains(std::string_view fragment) const;

 private:
  mutable std::mutex mutex_;
  std::vector<LogLine> lines_;
  Log::Sink previous_;
};

}  // namespace oxu::engine
