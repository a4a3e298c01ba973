// SPDX-License-Identifier: GPL-3.0-or-later
// The Monitor's painting for one second of input, on the offscreen platform: fifteen spectrum
// slices at the Monitor's size, fifteen level readings, and the received picture fifteen times
// with the sent one once a frame, each repainted as the window would be. The counter
// core_percent is the share of one core the painting of that second takes.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <chrono>
#include <vector>

#include "adapters/qt/level_meter.h"
#include "adapters/qt/picture_view.h"
#include "adapters/qt/spectrum_view.h"

namespace {

constexpr int kSlicesPerSecond = 15;
constexpr int kBands = 334;

QApplication& application() {
    static int argc = 1;
    static char name[] = "kora_window_bench";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(argc, argv);
    return app;
}

// The widget shown on its own at the size it has in the Monitor.
void showAt(QWidget& widget, QSize size) {
    widget.resize(size);
    widget.show();
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

// Runs one second of changes, each followed by the paints it asks for, as the event loop does
// them before it waits; change numbers run on across iterations.
template <class Change>
void timeOneSecond(benchmark::State& run, Change change) {
    int number = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : run) {
        for (int i = 0; i < kSlicesPerSecond; ++i, ++number) {
            change(i, number);
            QCoreApplication::processEvents();
        }
    }
    const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
    run.counters["core_percent"] = 100.0 * spent.count() / static_cast<double>(run.iterations());
}

void paintSpectrumForOneSecond(benchmark::State& run) {
    application();
    SpectrumView view;
    showAt(view, QSize(636, 250));
    std::vector<float> levels(kBands);
    timeOneSecond(run, [&](int, int slice) {
        for (int band = 0; band < kBands; ++band) {
            levels[band] = static_cast<float>(-100 + (band * 7 + slice * 13) % 90);
        }
        view.showSlice(levels, 12, -100, 1700);
    });
}

void paintLevelForOneSecond(benchmark::State& run) {
    application();
    LevelMeter meter;
    showAt(meter, QSize(580, 18));
    timeOneSecond(run,
                  [&](int, int reading) { meter.showLevel(-30 + reading % 20, -8, -60, false); });
}

void paintPicturesForOneSecond(benchmark::State& run) {
    application();
    PictureView view;
    showAt(view, QSize(636, 412));
    std::vector<uint8_t> rows(96 * 3 * 120);
    std::vector<int16_t> grey(93 * 120);
    timeOneSecond(run, [&](int piece, int change) {
        for (size_t at = 0; at < rows.size(); ++at)
            rows[at] = static_cast<uint8_t>(at * 7 + change);
        view.setRxRows(rows.data());
        // The sent picture changes once a frame, about every tenth piece of input.
        if (piece % 10 != 0) return;
        for (size_t at = 0; at < grey.size(); ++at) {
            grey[at] = static_cast<int16_t>((at + change) % 256);
        }
        view.setTxGrey(grey.data(), 93, 120);
    });
}

}  // namespace

BENCHMARK(paintSpectrumForOneSecond)->Unit(benchmark::kMillisecond);
BENCHMARK(paintLevelForOneSecond)->Unit(benchmark::kMillisecond);
BENCHMARK(paintPicturesForOneSecond)->Unit(benchmark::kMillisecond);
