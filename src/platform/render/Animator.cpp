/*
 * Keeps only the latest trigger and its level time, so firing the same name again restarts it, and
 * records it while the engine is recording.
 */
#include "platform/render/Animator.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

namespace platform {

void Animator::SetTrigger(std::string_view name) {
    lastTrigger_.assign(name);
    lastTriggerTime_ = engine().levelTimeExact();
    if (engine().recording())
        engine().Record("trigger " + gameObject().path() + " " + lastTrigger_);
}

} // namespace platform
