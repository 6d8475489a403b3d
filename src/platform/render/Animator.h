#pragma once
// Named animation triggers, such as the camera's shakes.

#include "platform/core/Component.h"

#include <string>
#include <string_view>

namespace platform {

// Named animation triggers; "shake" and "shake2" shake the camera. The front end plays
// the animation from the last trigger and when it fired.
class Animator : public Component {
  public:
    void SetTrigger(std::string_view name);
    const std::string& lastTrigger() const { return lastTrigger_; }
    double lastTriggerTime() const { return lastTriggerTime_; }

  private:
    std::string lastTrigger_;
    double lastTriggerTime_ = -1.0;
};

} // namespace platform
