#pragma once
// A playing engine on a manual clock with a camera rig and a headset manager fed by a manual
// tracking source.
#include <gtest/gtest.h>

#include <memory>

#include "platform/engine/core/clock.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/game_object.h"
#include "platform/xr/camera_rig.h"
#include "platform/xr/headset_manager.h"
#include "platform/xr/tracking_source.h"

namespace oxu::xr::testing {

class HeadsetTest : public ::testing::Test {
 protected:
  HeadsetTest() : engine_(clock_) {
    engine_.Play();
    rig_ = CameraRig::Create();
    manager_ = engine::GameObject::Create("HeadsetManager")->AddComponent<HeadsetManager>();
    manager_->set_source(source_);
    source_->SetStatus({true, true, true, true});
  }

  void Step() { engine_.Step(1.0 / 72.0); }

  std::shared_ptr<engine::ManualClock> clock_ = std::make_shared<engine::ManualClock>();
  engine::Engine engine_;
  std::shared_ptr<ManualTrackingSource> source_ = std::make_shared<ManualTrackingSource>();
  engine::Ref<CameraRig> rig_;
  engine::Ref<HeadsetManager> manager_;
};

inline HandState TrackedHandState() {
  HandState state;
  state.tracked = state.dataValid = state.highConfidence = true;
  state.skeletonDataValid = state.skeletonHighConfidence = true;
  state.fingerConfidence.fill(TrackingConfidence::High);
  return state;
}

}  // namespace oxu::xr::testing
