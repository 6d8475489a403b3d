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
    Reachability reachability() const {
        if (overridden_) return override_;
        return probe_ ? probe_() : Reachability::LocalNetwork;
    }

  private:
    Probe probe_;
    bool overridden_ = false;
    Reachability override_ = Reachability::LocalNetwork;
};

} // namespace platform
