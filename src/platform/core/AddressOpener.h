#pragma once
// Opens an external address with the host's means: an opener program, a browser tab.

#include <string>

namespace platform {

class AddressOpener {
  public:
    virtual ~AddressOpener() = default;
    // Hands the address over; false, with `error` set, when that failed. The address is
    // scene data: it must never reach a shell.
    virtual bool Open(const std::string& url, std::string& error) = 0;
};

} // namespace platform
