// One exchange on a link object: write, pause if asked, read.
#pragma once

#include <functional>

#include "corvel/corvel.h"
#include "corvel/corvel_port.h"
#include "tagwright/session/exchange.h"

namespace tagwright::session {

// Pauses for the given milliseconds; the window program passes one that keeps
// painting, the command line a plain sleep.
using Pause = std::function<void(unsigned ms)>;

// Writes the frame with its write reply type and time-out; reads the reply
// when the write returned 0 (or always, with read_always), after the
// exchange's read delay. No logging: the caller logs around it.
ExchangeResult link_transfer(CCorvelApp& app, const Exchange& exchange, const Pause& pause = {});
// The same on a port of its own (one reader among several).
ExchangeResult link_transfer(CorvelPort& port, const Exchange& exchange, const Pause& pause = {});

}  // namespace tagwright::session
