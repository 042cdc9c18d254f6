// The link library's message boxes shown through the window program's
// services, on the GUI thread also when the link runs on a worker (see
// gui/background_call.h).
#pragma once

#include "corvel/corvel.h"

namespace tagwright::app {

// Installs the hook while it lives and restores the one before.
class ScopedLinkMessages {
  public:
    ScopedLinkMessages();
    ~ScopedLinkMessages();
    ScopedLinkMessages(const ScopedLinkMessages&) = delete;
    ScopedLinkMessages& operator=(const ScopedLinkMessages&) = delete;

  private:
    CorvelMessageHook previous_;
};

}  // namespace tagwright::app
