#include "frontend/sdl/SdlAudio.h"

#include "platform/audio/Mixer.h"
#include "platform/core/Engine.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <dlfcn.h>

namespace desktop {

namespace {

void QuietAlsa(const char*, int, const char*, int, const char*, ...) {}

// ALSA prints a dozen lines of its own when a machine has no sound card, before SDL
// gets to say so once; the player gets our one warning instead. SDL loads the same
// library later, and its error handler is process-wide.
void SilenceAlsa() {
    void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL);
    if (alsa == nullptr) return;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler")))
        set(&QuietAlsa);
    // Kept open: the handler must stay while SDL uses the library.
}

} // namespace

SdlAudio::~SdlAudio() {
    {
        std::unique_lock<std::mutex> lock(fifoLock_);
        // A script's last frames are still queued when it ends: let the device play them
        // (a disk recording would otherwise lose its tail, by how far the device lagged).
        if (device_ != 0 && scripted_)
            fifoDrained_.wait_for(lock, std::chrono::seconds(2), [this] { return fifo_.empty(); });
        closing_ = true;
    }
    fifoReady_.notify_all();
    if (device_ != 0) SDL_CloseAudioDevice(device_);
    if (SDL_WasInit(SDL_INIT_AUDIO) != 0) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlAudio::Open(std::string& error) {
    SilenceAlsa();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = std::string("no sound: ") + SDL_GetError();
        return false;
    }
    SDL_AudioSpec want{};
    want.freq = platform::Mixer::kSampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = kBufferFrames;
    want.callback = &SdlAudio::Callback;
    want.userdata = this;
    // SDL converts when the device wants another format, but never a bigger buffer:
    // the latency bound holds on every device.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &obtained_, 0);
    if (device_ == 0) {
        error = std::string("no sound device: ") + SDL_GetError();
        return false;
    }
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

// In script mode only the main thread touches the mixer, so no device lock is needed
// (and none may be taken: the device thread may be waiting for a frame).
void SdlAudio::Lock() {
    if (device_ != 0 && !scripted_) SDL_LockAudioDevice(device_);
}

void SdlAudio::Unlock() {
    if (device_ != 0 && !scripted_) SDL_UnlockAudioDevice(device_);
}

void SdlAudio::PushFrame(double seconds) {
    if (device_ == 0 || !scripted_ || !(seconds > 0.0)) return;
    // The game never plays more than this of one frame, however long the frame was: a
    // replay's frame of a thousand seconds is not a thousand seconds of samples in memory.
    seconds = std::min(seconds, platform::Engine::kMaxFrameTime);
    owed_ += seconds * platform::Mixer::kSampleRate;
    const auto frames = static_cast<std::size_t>(owed_);
    owed_ -= static_cast<double>(frames);
    scratch_.resize(frames * 2);
    mixer_->Mix(scratch_.data(), frames);
    {
        std::lock_guard<std::mutex> lock(fifoLock_);
        fifo_.insert(fifo_.end(), scratch_.begin(), scratch_.end());
    }
    fifoReady_.notify_all();
}

void SdlAudio::Callback(void* self, Uint8* stream, int bytes) {
    auto* audio = static_cast<SdlAudio*>(self);
    float* out = reinterpret_cast<float*>(stream);
    const std::size_t frames = static_cast<std::size_t>(bytes) / (2 * sizeof(float));
    if (!audio->scripted_) {
        // SDL holds the device lock while it calls us.
        audio->mixer_->Mix(out, frames);
        return;
    }
    const std::size_t want = frames * 2;
    std::unique_lock<std::mutex> lock(audio->fifoLock_);
    // The device waits for the script's frames, so what it plays (or a disk driver writes)
    // is exactly the frames' sound, in order, with no silence between them.
    while (!audio->closing_ && audio->fifo_.size() < want)
        audio->fifoReady_.wait_for(lock, std::chrono::milliseconds(50));
    const std::size_t n = std::min(want, audio->fifo_.size());
    std::copy(audio->fifo_.begin(), audio->fifo_.begin() + static_cast<std::ptrdiff_t>(n), out);
    audio->fifo_.erase(audio->fifo_.begin(), audio->fifo_.begin() + static_cast<std::ptrdiff_t>(n));
    std::fill(out + n, out + want, 0.0f);
    if (audio->fifo_.empty()) audio->fifoDrained_.notify_all();
}

} // namespace desktop
