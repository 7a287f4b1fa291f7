#pragma once
// Error kinds of the managed runtime the app's code was designed against. Reports and failure codes
// carry the kind's type name ("InvalidOperationException"), so every kind exposes it.
#include <stdexcept>
#include <string>
#include <string_view>

namespace oxu::engine {

class EngineError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
  // The type name that reports write for this error ("InvalidOperationException").
  [[nodiscard]] virtual std::string_view TypeName() const noexcept { return "Exception"; }
};

#define OXU_ENGINE_ERROR_KIND(Kind, Base)                                              \
  class Kind : public Base {                                                           \
   public:                                                                             \
    using Base::Base;                                                                  \
    [[nodiscard]] std::string_view TypeName() const noexcept override { return #Kind; } \
  };

OXU_ENGINE_ERROR_KIND(InvalidOperationException, EngineError)
OXU_ENGINE_ERROR_KIND(ArgumentException, EngineError)
OXU_ENGINE_ERROR_KIND(ArgumentOutOfRangeException, ArgumentException)
OXU_ENGINE_ERROR_KIND(ArgumentNullException, ArgumentException)
OXU_ENGINE_ERROR_KIND(InvalidDataException, EngineError)
OXU_ENGINE_ERROR_KIND(IOException, EngineError)
OXU_ENGINE_ERROR_KIND(TimeoutException, EngineError)
OXU_ENGINE_ERROR_KIND(NotSupportedException, EngineError)
OXU_ENGINE_ERROR_KIND(ObjectDisposedException, InvalidOperationException)
OXU_ENGINE_ERROR_KIND(FormatException, EngineError)

#undef OXU_ENGINE_ERROR_KIND

// The type name of any caught exception: an engine kind's own, "Exception" for anything else.
[[nodiscard]] inline std::string_view ErrorTypeName(const std::exception& error) noexcept {
  if (const auto* engine = dynamic_cast<const EngineError*>(&error)) return engine->TypeName();
  return "Exception";
}

}  // namespace oxu::engine
