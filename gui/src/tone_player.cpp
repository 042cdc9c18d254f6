#include "gui/tone_player.h"

#include <alsa/asoundlib.h>

#include <QtGlobal>
#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace gui {

namespace {
constexpr int kRate = 44100;
constexpr double kAmplitude = 0.4 * 32767.0;
constexpr int kFadeMs = 5;
constexpr size_t kMaxQueued = 8;  // a burst of beeps does not pile up minutes of sound

// ALSA's own complaints (no card, unknown device) would go to stderr line
// after line; the player says once what it means instead.
void quiet_alsa(const char*, int, const char*, int, const char*, ...) {}
}  // namespace

std::vector<int16_t> tone_samples(int frequency_hz, int duration_ms, int rate) {
    const size_t n = static_cast<size_t>(static_cast<int64_t>(rate) * duration_ms / 1000);
    const size_t fade = std::min(n / 2, static_cast<size_t>(rate * kFadeMs / 1000));
    std::vector<int16_t> out(n);
    const double step = 2.0 * M_PI * frequency_hz / rate;
    for (size_t i = 0; i < n; ++i) {
        double gain = 1.0;
        if (i < fade) gain = static_cast<double>(i) / static_cast<double>(fade);
        if (n - i <= fade) gain = std::min(gain, static_cast<double>(n - i - 1) / fade);
        out[i] = static_cast<int16_t>(std::lround(kAmplitude * gain * std::sin(step * i)));
    }
    return out;
}

struct TonePlayer::Impl {
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::pair<int, int>> queue;
    bool stop = false;
    uint64_t played = 0;
    snd_pcm_t* pcm = nullptr;
    bool device_tried = false;
    std::thread worker;

    bool open_device() {
        if (device_tried) return pcm != nullptr;
        device_tried = true;
        snd_lib_error_set_handler(quiet_alsa);
        // Opened without blocking so that a busy device cannot hang the
        // player, then switched to blocking writes on this thread.
        int rc = snd_pcm_open(&pcm, "default", SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK);
        if (rc == 0) rc = snd_pcm_nonblock(pcm, 0);
        if (rc == 0)
            rc = snd_pcm_set_params(pcm, SND_PCM_FORMAT_S16_LE, SND_PCM_ACCESS_RW_INTERLEAVED, 1,
                                    kRate, 1, 100000);
        if (rc != 0) {
            if (pcm) snd_pcm_close(pcm);
            pcm = nullptr;
            qInfo("No sound device (%s): beeps stay silent.", snd_strerror(rc));
        }
        return pcm != nullptr;
    }

    void play_now(int hz, int ms) {
        if (!open_device()) return;
        const auto samples = tone_samples(hz, ms, kRate);
        size_t at = 0;
        while (at < samples.size()) {
            snd_pcm_sframes_t n = snd_pcm_writei(pcm, samples.data() + at, samples.size() - at);
            if (n < 0) n = snd_pcm_recover(pcm, static_cast<int>(n), 1);
            if (n < 0) return;
            at += static_cast<size_t>(n);
        }
        snd_pcm_drain(pcm);
        snd_pcm_prepare(pcm);
    }

    void run() {
        std::unique_lock lock(mutex);
        for (;;) {
            wake.wait(lock, [&] { return stop || !queue.empty(); });
            if (stop) return;
            const auto [hz, ms] = queue.front();
            queue.pop_front();
            lock.unlock();
            play_now(hz, ms);
            lock.lock();
            ++played;
        }
    }
};

TonePlayer::TonePlayer() : impl_(std::make_unique<Impl>()) {
    impl_->worker = std::thread([this] { impl_->run(); });
}

TonePlayer::~TonePlayer() {
    {
        std::lock_guard lock(impl_->mutex);
        impl_->stop = true;
        impl_->queue.clear();
    }
    impl_->wake.notify_all();
    impl_->worker.join();
    if (impl_->pcm) snd_pcm_close(impl_->pcm);
}

void TonePlayer::play(int frequency_hz, int duration_ms) {
    if (frequency_hz < 20 || frequency_hz > 20000 || duration_ms < 1 || duration_ms > 10000) return;
    {
        std::lock_guard lock(impl_->mutex);
        if (impl_->queue.size() >= kMaxQueued) return;
        impl_->queue.emplace_back(frequency_hz, duration_ms);
    }
    impl_->wake.notify_all();
}

uint64_t TonePlayer::played() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->played;
}

TonePlayer& TonePlayer::shared() {
    static TonePlayer player;
    return player;
}

}  // namespace gui
