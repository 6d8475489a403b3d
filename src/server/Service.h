#pragma once
// The boards' HTTP API (docs/boards-api.md): requests in, JSON out. Stateless apart from
// its caches and rate limits, so that more processes on one database scale it out.

#include "server/Boards.h"
#include "server/Verifier.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace httplib {
class Server;
}

namespace server {

struct ServiceOptions {
    std::string bind = "127.0.0.1";
    int port = 8140;       // 0: any free port (printed when listening)
    int workers = 0;       // verification threads; 0: one per core
    int httpThreads = 256; // a connection holds one while it is kept alive
    std::size_t queue = 0; // runs waiting for a worker; 0: 16 per worker
    // Submissions a minute (also the burst); 0 lifts the limit.
    double playerPerMinute = 10;
    double addressPerMinute = 120;
    double readsPerMinute = 1200; // board and replay reads per address
    bool trustProxy = false;      // take the address from X-Real-IP (behind a TLS proxy)
    bool logRequests = true;
    VerifyLimits limits;
    // How long a board's copy in memory stands before it is read again (0: no copy), and
    // how many of its best entries it holds.
    std::chrono::milliseconds boardCache{1000};
    std::size_t boardCacheEntries = 10'000;
};

class Service {
  public:
    Service(Boards& boards, const Verifier& verifier, ServiceOptions options);
    ~Service();
    Service(const Service&) = delete;
    Service& operator=(const Service&) = delete;

    // Binds; false with `error` when the address cannot be had. Then Run serves until Stop.
    bool Bind(std::string& error);
    int port() const { return port_; }
    void Run();
    void Stop();

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    int port_ = 0;
};

// The stored form of a player's secret: SHA-256, hex. Secrets are 128 random bits or
// more, made by the game, so a fast hash is enough; none is kept or logged as sent.
std::string HashSecret(const std::string& secret);
std::string Sha256Hex(std::string_view data);
bool ValidName(const std::string& name);
bool ValidPlayerId(const std::string& id);
bool ValidSecret(const std::string& secret);

} // namespace server
