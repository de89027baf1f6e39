#pragma once
// Opening a web address outside the app, the safe way: only http and https addresses without spaces
// or control characters are handed on, always as one argument to the desktop's opener, never through
// a shell.

#include <sys/types.h>

#include <string_view>
#include <vector>

#include "runtime/services.h"

namespace tunas::desktop {

class WebOpener {
  public:
    WebOpener() = default;
    WebOpener(const WebOpener&) = delete;
    WebOpener& operator=(const WebOpener&) = delete;
    ~WebOpener();

    // Refused addresses do nothing. Returns whether an opener was started.
    bool open(std::string_view address);
    // Collects openers that have finished, so none lingers as a zombie; call once a frame.
    void reap();

  private:
    std::vector<pid_t> running_;
};

}  // namespace tunas::desktop
