#pragma once
// Whether the network can be reached: the host's probe, which an override replaces.

#include <functional>

namespace platform {

enum class Reachability { None, Carrier, LocalNetwork };

// Network reachability: a probe (the system's, on desktop) that an override can replace,
// for tests and for playing offline.
class Network {
  public:
    using Probe = std::function<Reachability()>;
    void SetProbe(Probe probe) { probe_ = std::move(probe); }
    void SetOverride(Reachability r) {
        overridden_ = true;
        override_ = r;
    }
    void ClearOverride() { overridden_ = false; }
    // Within a frame, the answer the frame began with; between frames, the answer now.
    Reachability reachability() const { return inFrame_ ? frame_ : Ask(); }

    // The engine asks once as a frame begins: a probe whose answer turns while the frame
    // runs (the desktop's, which rereads the system once a second) would otherwise show
    // two networks to one frame, and a replay, which records the network a frame began
    // with, would play that frame otherwise. A change made during a frame (by the host)
    // is seen from the next one.
    void BeginFrame() {
        frame_ = Ask();
        inFrame_ = true;
    }
    void EndFrame() { inFrame_ = false; }

  private:
    Reachability Ask() const {
        if (overridden_) return override_;
        return probe_ ? probe_() : Reachability::LocalNetwork;
    }

    Probe probe_;
    bool inFrame_ = false;
    Reachability frame_ = Reachability::LocalNetwork;
    bool overridden_ = false;
    Reachability override_ = Reachability::LocalNetwork;
};

} // namespace platform
