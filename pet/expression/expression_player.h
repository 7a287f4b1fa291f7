#pragma once
// OxuExpressionPlayer: the hosted pet's face. Each late frame it samples the expression clip that
// belongs to the body motion now playing at the body's own time, blends into it over 0.15 s when
// a new body motion starts, adds the eyelid correctives and writes the partition shapes of the
// face mesh, overwriting what the character runtime's face channels wrote. It also holds the
// speech-mouth lease: one owner at a time drives the safe mouth-open shape, after the face mesh
// has been proved to keep that shape inside the mouth partitions. After every write a bounds guard
// checks the pet is still inside its area. Main thread only.
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "pet/asset/character_asset.h"
#include "pet/asset/expression_library.h"
#include "pet/bounds/character_bounds_guard.h"
#include "pet/character/character_runtime.h"
#include "pet/motion/body_motion_player.h"
#include "platform/engine/base/event.h"
#include "platform/engine/core/mono_behaviour.h"
#include "platform/engine/mesh/skinned_mesh_renderer.h"

namespace oxu::pet {

class OxuExpressionPlayer final : public engine::MonoBehaviour {
 public:
  static constexpr int DefaultExecutionOrder = 11000;
  static constexpr float kTransitionSeconds = 0.15F;
  using BodyProvider = std::function<OxuBodyMotionPlayer*()>;
  using MouthProvider = std::function<float()>;
  // Who holds the speech mouth; compared by address only.
  using Owner = const void*;

  // Once only ("EXPRESSION_ALREADY_BOUND"); the library's validation errors and the rebind codes
  // propagate as InvalidOperationException.
  void Bind(engine::Ref<OxuCharacterRuntime> actor, BodyProvider bodyProvider,
            std::shared_ptr<const OxuExpressionLibrary> library, std::shared_ptr<const OxuCharacterAsset> definition,
            const engine::Bounds& area);

  bool TryAcquireSpeechMouth(Owner owner, MouthProvider normalizedMouth);
  bool ReleaseSpeechMouth(Owner owner);
  void CancelSpeechMouth();
  [[nodiscard]] bool IsSpeechMouthOwner(Owner owner) const;
  bool TryBlink();

  [[nodiscard]] bool SpeechMouthOwned();
  [[nodiscard]] bool SpeechMouthBindingReady() const;
  [[nodiscard]] float SpeechMouthWeight() const noexcept { return speechMouthWeight_; }
  [[nodiscard]] const std::string& SpeechMouthValidationError() const noexcept { return speechMouthValidationError_; }
  [[nodiscard]] const std::string& CurrentExpressionId() const noexcept { return currentExpressionId_; }
  [[nodiscard]] double SourceBodyTime() const noexcept { return sourceBodyTime_; }
  [[nodiscard]] int TransitionCount() const noexcept { return transitionCount_; }
  [[nodiscard]] float TransitionDuration() const noexcept { return transitionDuration_; }
  [[nodiscard]] bool LastBoundsFit() const noexcept { return lastBoundsFit_; }
  [[nodiscard]] std::string BoundsDiagnostic() const;
  // The guard that checks the face after every write; null before binding.
  [[nodiscard]] const OxuCharacterBoundsGuard* FinalGuard() const noexcept { return finalGuard_.get(); }
  [[nodiscard]] bool ExternalBlinkSuppressed() const noexcept { return externalBlinkSuppressed_; }
  [[nodiscard]] const std::shared_ptr<const OxuExpressionLibrary>& Library() const noexcept { return library_; }
  [[nodiscard]] bool CompatibilityEnabled() const noexcept { return compatibilityEnabled_; }
  void SetCompatibilityEnabled(bool enabled);
  [[nodiscard]] float CorrectiveWeight(std::string_view shapeName) const;
  [[nodiscard]] float SourceWeight(std::string_view name) const;
  [[nodiscard]] engine::Ref<engine::SkinnedMeshRenderer> Skin() const { return skin_; }

  // Raised with the previous holder whenever a held lease ends, for any reason.
  engine::Event<Owner> SpeechMouthRevoked;

 protected:
  void LateUpdate() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  static constexpr float kNoBlink = std::numeric_limits<float>::infinity();

  void RebindVisual();
  void ApplyWeights();
  void ApplyMouthWeights();
  void CheckFinalBounds();
  void Revoke();
  bool ValidateSpeechMouthOnDemand();
  [[nodiscard]] bool ActorReady() const;
  [[nodiscard]] int ShapeIndex(const std::string& name) const;

  struct Partition {
    int mouth = -1;
    int eyes = -1;
    int other = -1;
  };

  engine::Ref<OxuCharacterRuntime> actor_;
  OxuBodyMotionPlayer* body_ = nullptr;
  std::shared_ptr<const OxuExpressionLibrary> library_;
  BodyProvider bodyProvider_;
  std::shared_ptr<const OxuCharacterAsset> config_;
  engine::Ref<engine::Transform> boundVisual_;
  engine::Ref<engine::SkinnedMeshRenderer> skin_;
  std::vector<Partition> partitions_;
  int safeMouth_ = -1;
  int safeBlink_ = -1;
  int blinkChannel_ = -1;
  int originalShapeCount_ = 0;
  engine::AnimationCurve blinkEnvelope_;
  float blinkDuration_ = 0.0F;
  std::vector<float> current_, from_, target_;
  std::vector<float> correctiveCurrent_, correctiveFrom_, correctiveTarget_;
  std::vector<int> correctiveIndices_;
  std::int64_t revision_ = -1;
  float transition_ = 0.0F;
  float transitionDuration_ = 0.0F;
  float blinkTime_ = kNoBlink;
  std::unique_ptr<OxuCharacterBoundsGuard> finalGuard_;
  engine::Bounds petArea_;
  std::vector<engine::Ref<engine::Renderer>> renderers_;
  Owner speechMouthOwner_ = nullptr;
  MouthProvider speechMouthProvider_;
  std::weak_ptr<const engine::Mesh> speechValidatedMesh_;
  std::string speechMouthValidationError_;
  float speechMouthWeight_ = 0.0F;
  std::string currentExpressionId_ = "neutral";
  double sourceBodyTime_ = 0.0;
  int transitionCount_ = 0;
  bool lastBoundsFit_ = true;
  bool externalBlinkSuppressed_ = false;
  bool compatibilityEnabled_ = true;
};

}  // namespace oxu::pet
