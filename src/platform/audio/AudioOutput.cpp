#include "platform/audio/AudioOutput.h"

namespace platform {

void AudioMixer::SetFloat(const std::string& name, float decibels) {
    params_[name] = decibels;
    if (out_ != nullptr) out_->MixerChanged(name, decibels);
}

void AudioMixer::SetOutput(AudioOutput* out) {
    out_ = out;
    // A settings screen may have set the volumes before the output came.
    if (out_ != nullptr)
        for (const auto& [name, decibels] : params_)
            out_->MixerChanged(name, decibels);
}

bool AudioMixer::GetFloat(const std::string& name, float& out) const {
    auto it = params_.find(name);
    if (it == params_.end()) return false;
    out = it->second;
    return true;
}

} // namespace platform
