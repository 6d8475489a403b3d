#pragma once
// The sound device: SDL's audio thread pulls 48 kHz stereo floats from the shared mixer.
// The mixer is single-threaded, so everything that touches it on the main thread (the
// engine's frame, the front end's switches) runs inside a Lock.

#include <SDL.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

namespace platform {
class Mixer;
}

namespace desktop {

class SdlAudio {
  public:
    // At most this many sample frames per device buffer: 10.7 ms at 48 kHz.
    static constexpr int kBufferFrames = 512;

    explicit SdlAudio(platform::Mixer& mixer) : mixer_(&mixer) {}
    ~SdlAudio();
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    // Opens and starts the device; false with `error` when there is none (the game then
    // plays silently: the mixer is still fed, nothing pulls from it).
    bool Open(std::string& error);
    bool open() const { return device_ != 0; }
    int bufferFrames() const { return obtained_.samples; }

    // Script mode: the sound follows the script's frames, not the clock. Each frame mixes
    // exactly its own time's samples on the main thread (PushFrame), and the device plays
    // them in order, waiting for the next frame's when it runs ahead (SDL's disk driver
    // without a delay does), so a recording holds exactly what the frames played, from
    // the first frame on. Call before Open.
    void SetScripted(bool scripted) { scripted_ = scripted; }
    void PushFrame(double seconds);

    void Lock();
    void Unlock();
    class Guard {
      public:
        explicit Guard(SdlAudio& a) : a_(a) { a_.Lock(); }
        ~Guard() { a_.Unlock(); }
        Guard(const Guard&) = delete;
        Guard& operator=(const Guard&) = delete;

      private:
        SdlAudio& a_;
    };

  private:
    static void Callback(void* self, Uint8* stream, int bytes);
    platform::Mixer* mixer_;
    SDL_AudioDeviceID device_ = 0;
    SDL_AudioSpec obtained_{};
    bool scripted_ = false;
    std::mutex fifoLock_;
    std::condition_variable fifoReady_;
    std::condition_variable fifoDrained_;
    std::deque<float> fifo_; // interleaved stereo, scripted mode
    bool closing_ = false;
    double owed_ = 0.0; // sample frames due but not yet mixed
    std::vector<float> scratch_;
};

} // namespace desktop
