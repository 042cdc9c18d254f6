// Appends the reader page's kind of log traffic (a sent command line, then
// its reply, in alternating colours) to a shown log list, and the same lines
// to a QPlainTextEdit capped at the same number of blocks, offscreen, with
// events processed every 100 lines. See README.md for the output.
#include <QAccessible>
#include <QApplication>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "rfid_list_box.h"

namespace {

constexpr int kEventsEvery = 100;
constexpr int kSlice = 10'000;

QString line_text(int i) {
    if (i % 2 == 0) return QStringLiteral("[TX] <LF>R2,0,4<CR>");
    // The reply as the link collected it; the list turns LF and CR into blanks.
    return QStringLiteral("\nR%1E2003412DC0301\r\n").arg(i, 8, 16, QLatin1Char('0')).toUpper();
}

double resident_mb() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * 4096.0 / (1024.0 * 1024.0);
}

struct Run {
    double total_us = 0;
    double first_slice_us = 0;
    double last_slice_us = 0;
};

// Appends `lines` lines through `append`, timing each slice of 10,000.
Run append_lines(int lines, const std::function<void(int)>& append) {
    std::vector<double> slices;
    QElapsedTimer total;
    QElapsedTimer slice;
    total.start();
    slice.start();
    for (int i = 0; i < lines; ++i) {
        append(i);
        if ((i + 1) % kEventsEvery == 0) QCoreApplication::processEvents();
        if ((i + 1) % kSlice == 0) {
            slices.push_back(static_cast<double>(slice.nsecsElapsed()) / 1000.0);
            slice.restart();
        }
    }
    QCoreApplication::processEvents();
    Run run;
    run.total_us = static_cast<double>(total.nsecsElapsed()) / 1000.0;
    if (!slices.empty()) {
        run.first_slice_us = slices.front();
        run.last_slice_us = slices.back();
    }
    return run;
}

bool has_flag(int argc, char** argv, const char* name) {
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], name) == 0) return true;
    return false;
}

int arg_int(int argc, char** argv, const char* name, int fallback) {
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], name) == 0) return std::atoi(argv[i + 1]);
    return fallback;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int lines = std::max(kSlice, arg_int(argc, argv, "--lines", 100'000));
    const int cap = arg_int(argc, argv, "--cap", CRFIDListBox::kDefaultLineCap);
    const int file_lines = 20'000;
    const bool only_ours = has_flag(argc, argv, "--only-ours");

    Run ours;
    double ours_rss = 0;
    {
        CRFIDListBox box;
        box.set_line_cap(cap);
        box.resize(640, 400);
        box.show();
        // Whether a screen reader bridge listens (the list then tells it of
        // every burst): QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 on a display with
        // the accessibility bus.
        QAccessible::queryAccessibleInterface(&box);
        if (!qEnvironmentVariableIsEmpty("QT_LINUX_ACCESSIBILITY_ALWAYS_ON")) {
            // The bridge connects to the bus once the event loop runs.
            QElapsedTimer wait;
            wait.start();
            while (!QAccessible::isActive() && wait.elapsed() < 5000)
                QApplication::processEvents(QEventLoop::AllEvents, 50);
        }
        std::printf("log list accessibility=%s\n", QAccessible::isActive() ? "active" : "off");
        ours =
            append_lines(lines, [&](int i) { box.AddLine(line_text(i), i % 2 == 0 ? 16 : 17, 1); });
        ours_rss = resident_mb();
        std::printf(
            "log list lines=%d kept=%d first10k_us_per_line=%.2f last10k_us_per_line=%.2f\n", lines,
            box.GetCount(), ours.first_slice_us / kSlice, ours.last_slice_us / kSlice);
    }

    if (only_ours) return 0;

    // At the cap: memory must stop growing once the list is full.
    {
        const int small_cap = std::max(2, arg_int(argc, argv, "--cap-demo", 50'000));
        CRFIDListBox box;
        box.set_line_cap(small_cap);
        box.resize(640, 400);
        box.show();
        append_lines(small_cap, [&](int i) { box.AddLine(line_text(i), i % 2 == 0 ? 16 : 17, 1); });
        const double at_cap = resident_mb();
        append_lines(4 * small_cap,
                     [&](int i) { box.AddLine(line_text(i), i % 2 == 0 ? 16 : 17, 1); });
        std::printf("log cap cap=%d lines=%d kept=%d rss_mb_full=%.1f rss_mb_after_4x=%.1f\n",
                    small_cap, 5 * small_cap, box.GetCount(), at_cap, resident_mb());
    }
    {
        QTemporaryDir dir;
        CRFIDListBox box;
        box.set_line_cap(cap);
        box.resize(640, 400);
        box.show();
        box.SetLogPath(dir.filePath(QStringLiteral("Tagwright.log")));
        const Run with_file = append_lines(
            file_lines, [&](int i) { box.AddLine(line_text(i), i % 2 == 0 ? 16 : 17, 1); });
        std::printf("log append logfile=on lines=%d us_per_line=%.2f\n", file_lines,
                    with_file.total_us / file_lines);
    }

    Run baseline;
    {
        QPlainTextEdit edit;
        edit.setReadOnly(true);
        edit.setMaximumBlockCount(cap);
        edit.resize(640, 400);
        edit.show();
        baseline = append_lines(lines, [&](int i) {
            QString text = line_text(i);
            text.replace(QLatin1Char('\r'), QLatin1Char(' '))
                .replace(QLatin1Char('\n'), QLatin1Char(' '));
            edit.appendPlainText(text);
        });
    }

    const double ours_per_line = ours.total_us / lines;
    const double baseline_per_line = baseline.total_us / lines;
    std::printf(
        "log append lines=%d us_per_line=%.2f baseline_us_per_line=%.2f ratio=%.2f growth=%.2f "
        "rss_mb=%.1f\n",
        lines, ours_per_line, baseline_per_line, baseline_per_line / ours_per_line,
        ours.last_slice_us / ours.first_slice_us, ours_rss);
    return 0;
}
