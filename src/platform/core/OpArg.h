#pragma once
// The argument an operation is called with, and what an ad event hands its handler.

#include <cstdint>
#include <string>

namespace platform {

// The argument of an operation called from a button, a slider, an ad event or a
// scenario script: nothing, a number or a string.
struct OpArg {
    enum class Kind { None, Number, String };
    Kind kind = Kind::None;
    double number = 0.0;
    std::string text;

    static OpArg None() { return {}; }
    static OpArg Number(double v) { return {Kind::Number, v, {}}; }
    static OpArg String(std::string s) { return {Kind::String, 0.0, std::move(s)}; }
};

// What an ad event hands to its handler: the sender (the ad's handle) and the event's
// message text, empty when the event carries none.
struct AdEvent {
    std::uint32_t sender = 0;
    std::string message;
};

} // namespace platform
