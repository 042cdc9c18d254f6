#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include <QString>
#include <QtGlobal>
#include <atomic>

#include "gui/tone_player.h"

namespace {

int rising_zero_crossings(const std::vector<int16_t>& s) {
    int n = 0;
    for (size_t i = 1; i < s.size(); ++i) n += s[i - 1] < 0 && s[i] >= 0;
    return n;
}

TEST(ToneSamples, PitchLengthAndQuietEnds) {
    struct Case {
        int hz, ms;
    } cases[] = {{3000, 500}, {500, 500}, {1000, 20}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hz);
        const auto s = gui::tone_samples(c.hz, c.ms, 44100);
        EXPECT_EQ(s.size(), static_cast<size_t>(44100 * c.ms / 1000));
        EXPECT_NEAR(rising_zero_crossings(s), c.hz * c.ms / 1000, 1);
        EXPECT_EQ(s.front(), 0);
        EXPECT_LE(std::abs(s.back()), 1);
        EXPECT_GT(*std::max_element(s.begin(), s.end()), 10000);
    }
}

std::atomic<int> g_notices{0};
void count_notices(QtMsgType, const QMessageLogContext&, const QString& text) {
    if (text.contains(QStringLiteral("sound device"))) ++g_notices;
}

TEST(TonePlayer, TakesEveryToneWithOrWithoutADevice) {
    qInstallMessageHandler(count_notices);
    gui::TonePlayer player;
    player.play(3000, 50);
    player.play(500, 50);
    player.play(5, 50);  // out of range: ignored
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (player.played() < 2 && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(player.played(), 2u);
    // Without a sound device: silent, with one notice for the player's life.
    EXPECT_LE(g_notices.load(), 1);
    qInstallMessageHandler(nullptr);
}

}  // namespace
