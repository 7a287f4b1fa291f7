#pragma once
// A mouth value that something other than the reply player drives (the realtime voice output):
// the character runtime reads it while bound and closes the mouth when it reports silence.
#include <cstdint>
#include <functional>

namespace oxu::pet {

class OxuMouthSource {
 public:
  using Listener = std::function<void(float)>;
  virtual ~OxuMouthSource() = default;

  // Normalised 0..1.
  [[nodiscard]] virtual float Mouth() const = 0;
  // Reply audio is playing now, so the character presents itself speaking.
  [[nodiscard]] virtual bool Speaking() const = 0;
  // Called with every new mouth value; the token ends the subscription.
  virtual std::uint64_t ListenMouth(Listener listener) = 0;
  virtual void StopListening(std::uint64_t token) = 0;
  // The source is no longer the pet's mouth.
  virtual void Unbind() = 0;
};

}  // namespace oxu::pet
