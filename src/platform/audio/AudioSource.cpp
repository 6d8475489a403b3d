/*
 * Turns a component's play, pause and resume requests into a line in the engine's record, while it
 * is recording, and a call on its audio output, if it has one. Requests fetch the output afresh
 * through one helper, which also notes the engine, and the destructor uses that note to release
 * the source.
 */
#include "platform/audio/AudioSource.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

namespace platform {

AudioSource::~AudioSource() {
    // The engine outlives its objects; an output it holds now is one it can still call.
    if (played_ != nullptr)
        if (AudioOutput* out = played_->audioOutput()) out->Release(*this);
}

AudioOutput* AudioSource::Output() {
    AudioOutput* out = engine().audioOutput();
    // Stays null until an output is found, so the destructor has nothing to release for a source
    // that never reached one.
    if (out != nullptr) played_ = &engine();
    return out;
}

void AudioSource::OnCreate() {
    if ((loop || playOnCreate) && !clip.empty()) Play();
}

void AudioSource::PlayOneShot(const AudioClip& c) {
    if (c.empty()) return;
    if (engine().recording()) engine().Record("audio " + gameObject().path() + " play " + c.name);
    if (AudioOutput* out = Output()) out->Play(*this, c, false);
}

void AudioSource::Play() {
    if (clip.empty()) return;
    // An empty clip returns before this, leaving the paused mark as it was.
    paused_ = false;
    if (engine().recording())
        engine().Record("audio " + gameObject().path() + " play " + clip.name);
    if (AudioOutput* out = Output()) out->Play(*this, clip, loop);
}

void AudioSource::Pause() {
    paused_ = true;
    if (engine().recording()) engine().Record("audio " + gameObject().path() + " pause");
    if (AudioOutput* out = Output()) out->Pause(*this);
}

void AudioSource::UnPause() {
    paused_ = false;
    if (engine().recording()) engine().Record("audio " + gameObject().path() + " resume");
    if (AudioOutput* out = Output()) out->Resume(*this);
}

} // namespace platform
