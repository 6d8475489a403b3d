/*
 * Fills a Registry with the engine's built-in components, so that scenes can create them, set
 * their fields and call their operations by name. Each Add names a type and returns a builder on
 * which fields, operations and a check are chained, tied to members through pointers to members.
 * The strings are the scene format itself: renaming a C++ member is harmless, while changing a
 * string breaks the scenes that use it. Checks look at the values of a finished component and
 * report against a field name.
 */
#include "platform/scene/PlatformComponents.h"

#include "platform/audio/AudioSource.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CircleCollider.h"
#include "platform/render/Animator.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/Registry.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace platform {

void RegisterPlatformComponents(Registry& r) {
    r.Add<Camera>("Camera")
        .field("size", &Camera::size)
        .field("shakeStrength", &Camera::shakeStrength)
        .field("shakeTime", &Camera::shakeTime)
        .field("shake2Strength", &Camera::shake2Strength)
        .field("shake2Time", &Camera::shake2Time)
        .check([](const Camera& c, CheckContext& ctx) {
            // The conditions are written as !(a > b) so that NaN, which fails every comparison, is
            // reported too. Each test stands alone, so one pass can report several fields.
            if (!(c.size > 0.0f)) ctx.Error("size", "must be above 0");
            if (!(c.shakeTime >= 0.0f)) ctx.Error("shakeTime", "must not be negative");
            if (!(c.shake2Time >= 0.0f)) ctx.Error("shake2Time", "must not be negative");
        });
    // Has no fields or operations, but must be registered: decoding SpriteRenderer's
    // "flashAnimator" looks this type up.
    r.Add<Animator>("Animator");
    // Field names are searched within one type, so both colliders can have their own "offset".
    r.Add<BoxCollider>("BoxCollider")
        .field("size", &BoxCollider::size)
        .field("offset", &BoxCollider::offset);
    r.Add<CircleCollider>("CircleCollider")
        .field("radius", &CircleCollider::radius)
        .field("offset", &CircleCollider::offset);
    r.Add<SpriteRenderer>("SpriteRenderer")
        .field("sprite", &SpriteRenderer::sprite)
        .field("order", &SpriteRenderer::order)
        .field("color", &SpriteRenderer::color)
        .field("size", &SpriteRenderer::size)
        .field("flipX", &SpriteRenderer::flipX)
        .field("flipY", &SpriteRenderer::flipY)
        .field("scroll", &SpriteRenderer::scroll)
        .field("tile", &SpriteRenderer::tile)
        .field("flashAnimator", &SpriteRenderer::flashAnimator)
        .field("flashTrigger", &SpriteRenderer::flashTrigger)
        .field("flashTime", &SpriteRenderer::flashTime)
        .check([](const SpriteRenderer& s, CheckContext& ctx) {
            // 0 is allowed; only negative times are refused.
            if (!(s.flashTime >= 0.0f)) ctx.Error("flashTime", "must not be negative");
        });
    r.Add<Image>("Image").field("sprite", &Image::sprite).field("color", &Image::color);
    r.Add<Text>("Text")
        .field("text", &Text::text)
        .field("size", &Text::size)
        .field("color", &Text::color)
        .field("align", &Text::align)
        .check([](const Text& t, CheckContext& ctx) {
            // The match is exact, so "Left" and an empty string are both reported.
            if (t.align != "left" && t.align != "center" && t.align != "right")
                ctx.Error("align", "expected \"left\", \"center\" or \"right\"");
        });
    // "Click" makes "Button.Click" a valid "call", so a handler elsewhere can target a button.
    r.Add<Button>("Button")
        .field("interactable", &Button::interactable)
        .field("onClick", &Button::onClick)
        .field("shortcut", &Button::shortcut)
        .field("pressOnFocusLoss", &Button::pressOnFocusLoss)
        .field("hostRequest", &Button::hostRequest)
        .field("needsHost", &Button::needsHost)
        .op("Click", &Button::Click);
    // "SetValue" can be the target of a handler, and "onValueChanged" is itself a handler list, so
    // one slider can be wired to another.
    r.Add<Slider>("Slider")
        .field("minValue", &Slider::minValue)
        .field("maxValue", &Slider::maxValue)
        .field("value", &Slider::value)
        .field("onValueChanged", &Slider::onValueChanged)
        .field("handle", &Slider::handle)
        .field("fill", &Slider::fill)
        .op("SetValue", &Slider::SetValue)
        .check([](const Slider& s, CheckContext& ctx) {
            // Equal bounds pass: 0 and 0 is accepted, 1 and 0 is reported, against maxValue
            // although both fields take part.
            if (!(s.minValue <= s.maxValue)) ctx.Error("maxValue", "must not be below minValue");
        });
    r.Add<AudioSource>("AudioSource")
        .field("group", &AudioSource::group)
        .field("clip", &AudioSource::clip)
        .field("loop", &AudioSource::loop)
        .field("playOnCreate", &AudioSource::playOnCreate)
        .op("Play", &AudioSource::Play)
        .op("Pause", &AudioSource::Pause)
        .op("UnPause", &AudioSource::UnPause)
        .check([](const AudioSource& a, CheckContext& ctx) {
            // Decoding accepts any string for "group", so this check is what limits it to the two
            // names.
            if (a.group != "music" && a.group != "sounds")
                ctx.Error("group", "expected \"music\" or \"sounds\"");
        });
}

} // namespace platform
