#pragma once
// One hand's reading for one frame. The sampler keeps one per hand and overwrites it on every
// read, so holders copy what they keep beyond the frame. Finger arrays run thumb 0, index 1,
// middle 2, ring 3, little 4; positions are world positions in metres.
#include <array>
#include <cstdint>
#include <string>

#include "platform/engine/math/vector3.h"

namespace oxu {

struct OxuWorkspaceHandSample {
  // Room for the longest code the sampler writes, so that rewriting the texts never allocates.
  static constexpr std::size_t kTextCapacity = 48;

  OxuWorkspaceHandSample() {
    skeletonType.reserve(kTextCapacity);
    handScaleRawState.reserve(kTextCapacity);
    openFailure.reserve(kTextCapacity);
    fistFailure.reserve(kTextCapacity);
  }

  bool reliable = false;
  bool indexReliable = false;
  bool systemGesture = false;
  bool open = false;
  bool fist = false;
  bool fingersReliable = false;
  bool handTracked = false;
  bool handDataValid = false;
  bool handHighConfidence = false;
  bool skeletonDataValid = false;
  bool skeletonHighConfidence = false;
  bool geometryComplete = false;
  bool handScaleValid = false;
  bool thumbWrapGeometryValid = false;
  bool thumbClosed = false;
  std::string skeletonType;
  // "finite", "NaN", "positive-infinity" or "negative-infinity".
  std::string handScaleRawState;
  std::string openFailure;
  std::string fistFailure;
  std::int32_t skeletonBoneCount = 0;
  std::int32_t validBoneCount = 0;
  float handScaleRaw = 0;
  float handScaleUsed = 0;
  float thumbIndexDistance = 0;
  float thumbPalmDistance = 0;
  float thumbWrapDistance = 0;
  float thumbWrapThreshold = 0;
  float thumbInwardTravel = 0;
  float thumbInwardThreshold = 0;
  engine::Vector3 palm;
  engine::Vector3 indexTip;
  engine::Vector3 rawWrist;
  bool rawWristValid = false;
  engine::Vector3 rawWristForward;
  engine::Vector3 rawWristUp;
  bool rawWristOrientationValid = false;
  std::array<engine::Vector3, 5> tips{};
  std::array<float, 5> extension{};
  std::array<std::string, 5> fingerConfidence{};
  std::array<bool, 5> fingerReliable{};
  std::array<bool, 5> fingerGeometryValid{};
  std::array<std::int32_t, 5> validFingerBoneCounts{};
  std::array<engine::Vector3, 4> rawThumbJoints{};
  std::array<engine::Vector3, 4> rawIndexJoints{};
  std::array<engine::Vector3, 4> rawMiddleJoints{};
};

}  // namespace oxu
