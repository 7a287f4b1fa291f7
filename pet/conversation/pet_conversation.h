#pragma once
// OxuPetConversation: the pet's realtime voice conversation on the pet object. Until a voice host
// configures it, it stays unconfigured: nothing runs, and stopping changes nothing.
#include <string>

#include "runtime/pet_rig_service.h"

namespace oxu::pet {

class OxuPetConversation : public OxuPetConversationService {
 public:
  static constexpr const char* kUnconfigured = "UNCONFIGURED_DISABLED";

  [[nodiscard]] std::string Diagnostic() const override { return diagnostic_; }
  void StopRealtime() override { StopSession(); }
  // Stops the running session, if any.
  virtual void StopSession() {}

 protected:
  std::string diagnostic_ = kUnconfigured;
};

}  // namespace oxu::pet
