#pragma once
// ISelector: what tells an interactor to select and unselect.
#include "platform/engine/base/event.h"

namespace oxu::isdk {

class ISelector {
 public:
  virtual ~ISelector() = default;
  virtual engine::Event<>& WhenSelected() = 0;
  virtual engine::Event<>& WhenUnselected() = 0;
};

// IActiveState: whether something may work at the moment.
class IActiveState {
 public:
  virtual ~IActiveState() = default;
  [[nodiscard]] virtual bool Active() const = 0;
};

}  // namespace oxu::isdk
