// Between the interrupt requests and the signal clean-up thread: once a
// program catches interrupts, a signal that thread takes is handed over
// instead of ending the program.
#pragma once

namespace platform::detail {

// Calls the handler of catch_interrupts(); false when there is none.
bool call_interrupt_handler();

}  // namespace platform::detail
