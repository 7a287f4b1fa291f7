#include "platform/isdk/ray/ray_index_pinch_selector.h"

namespace oxu::isdk {

void IndexPinchSelector::Configure(engine::Ref<Hand> hand) {
  updates_.Stop();
  hand_ = HandAccess(std::move(hand));
  selecting_ = false;
  if (isActiveAndEnabled()) updates_.Start(hand_, [this] { OnHandUpdated(); });
}

void IndexPinchSelector::OnEnable() { updates_.Start(hand_, [this] { OnHandUpdated(); }); }
void IndexPinchSelector::OnDisable() {
  updates_.Stop();
  if (selecting_) {
    selecting_ = false;
    unselected_.Raise();
  }
}
void IndexPinchSelector::OnDestroy() { updates_.Stop(); }

void IndexPinchSelector::OnHandUpdated() {
  const bool pinching = hand_.GetIndexFingerIsPinching();
  if (pinching == selecting_) return;
  selecting_ = pinching;
  if (pinching) {
    selected_.Raise();
  } else {
    unselected_.Raise();
  }
}

}  // namespace oxu::isdk
