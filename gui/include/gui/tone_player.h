// Plays sine tones of a given pitch and length through the sound system
// (ALSA), one after another on a thread of its own, so that a beep never
// holds up the window. Where the machine has no sound device the tones stay
// silent and one notice goes to the log.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace gui {

// One tone as 16-bit mono samples at `rate`, faded in and out over a few
// milliseconds so that it starts and ends without a click.
std::vector<int16_t> tone_samples(int frequency_hz, int duration_ms, int rate = 44100);

class TonePlayer {
  public:
    TonePlayer();
    ~TonePlayer();  // waits for the tone playing now, drops the queued ones
    TonePlayer(const TonePlayer&) = delete;
    TonePlayer& operator=(const TonePlayer&) = delete;

    // Queues a tone and returns at once. Frequencies outside 20 to 20000 Hz
    // and lengths outside 1 to 10000 ms are ignored.
    void play(int frequency_hz, int duration_ms);
    // Tones played (or silently taken while there is no device).
    uint64_t played() const;

    // The player of the process.
    static TonePlayer& shared();

    struct Impl;

  private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace gui
