// The grid layer at sizes far past what a matrix needs: rebuilding a grid of
// 100,000 rows x 10 columns, reading a 10 x 10 grid into a matrix buffer, and
// pasting a block of 100,000 rows x 10 cells (with the memory it takes).

#include "formlayout.h"
#include "kelvoview.h"
#include "listctrledit.h"
#include "numbertext.h"

#include <QApplication>
#include <QClipboard>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace {

long residentKiB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    return 0;
}

void RebuildGrid100kx10(benchmark::State& state)
{
    CListCtrlEdit grid;
    grid.resize(400, 300);
    for (auto _ : state) {
        CListCtrl::Rebuild rebuild(grid);
        for (int c = 0; c < 10; ++c)
            grid.InsertColumn(c, QString::number(c + 1), 50);
        for (int r = 0; r < 100000; ++r) {
            grid.InsertItem(r, QStringLiteral("1.5"));
            for (int c = 1; c < 10; ++c)
                grid.SetItemText(r, c, QStringLiteral("-2.25"));
        }
    }
}

void ReadGrid10x10(benchmark::State& state)
{
    CListCtrlEdit grid;
    {
        CListCtrl::Rebuild rebuild(grid);
        for (int c = 0; c < 10; ++c)
            grid.InsertColumn(c, QString::number(c + 1), 50);
        for (int r = 0; r < 10; ++r) {
            grid.InsertItem(r, QStringLiteral("3.25"));
            for (int c = 1; c < 10; ++c)
                grid.SetItemText(r, c, QString::number(r * 10 + c));
        }
    }
    double buffer[10][10];
    for (auto _ : state) {
        for (int i = 0; i < 10; ++i)
            for (int j = 0; j < 10; ++j)
                buffer[i][j] = kelvo::ReadCell(grid.GetItemText(i, j).toStdString());
        benchmark::DoNotOptimize(buffer);
    }
}

void Paste100kx10(benchmark::State& state)
{
    QString block;
    for (int r = 0; r < 100000; ++r) {
        for (int c = 0; c < 10; ++c)
            block += QString::number(r % 97 + c * 0.5) + (c < 9 ? "\t" : "\r\n");
    }
    const double textKiB = block.toUtf8().size() / 1024.0;
    QGuiApplication::clipboard()->setText(block);
    CkelvoView view;
    view.OnInitialUpdate();
    view.setMessageBoxHook([](const MessageBoxRequest&) {});
    const long before = residentKiB();
    for (auto _ : state)
        view.OnBnClickedPaste();
    const long after = residentKiB();
    state.counters["text_KiB"] = textKiB;
    state.counters["growth_x_text"] = (after - before) / textKiB;
    const CListCtrlEdit* grid = view.controls().list1;
    if (grid->GetItemCount() != 100000 || grid->GetColumnCount() != 10)
        state.SkipWithError("the block was not pasted whole");
}

} // namespace

BENCHMARK(RebuildGrid100kx10)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(ReadGrid10x10)->Unit(benchmark::kMicrosecond);
BENCHMARK(Paste100kx10)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    std::printf("Goals: a 100,000 x 10 rebuild under 1 s; a 100,000 x 10 paste under 2 s, "
                "growing memory by at most a few times the text.\n");
    benchmark::Shutdown();
    return 0;
}
