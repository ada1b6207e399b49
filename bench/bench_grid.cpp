// The grid layer at sizes far past what a matrix needs: rebuilding a grid of
// 100,000 rows x 10 columns, reading a 10 x 10 grid into a matrix buffer, and
// pasting a block of 100,000 rows x 10 cells (with the memory it takes).

#include "clipboardowner.h"
#include "commands.h"
#include "exactmatrix.h"
#include "formlayout.h"
#include "kelvoview.h"
#include "listctrledit.h"
#include "moreops.h"
#include "numbertext.h"
#include "work.h"
#include "workingpanel.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <malloc.h>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <string>

namespace {

// A memory figure of this process from /proc, in KiB: "VmRSS:" resident now,
// "VmHWM:" the peak since the last reset.
long statusKiB(const char* key)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(key, 0) == 0)
            return std::stol(line.substr(6));
    return 0;
}

// A view whose message boxes go nowhere.
// A message box pressed as soon as it shows: a benchmark runs on alone.
class BoxPresser : public QObject
{
protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* box = qobject_cast<QMessageBox*>(watched);
        if (box && event->type() == QEvent::Show)
            QTimer::singleShot(0, box, [box] { box->done(QMessageBox::Ok); });
        return false;
    }
};

CkelvoView::Options quiet()
{
    static BoxPresser* const presser = [] {
        auto* p = new BoxPresser;
        qApp->installEventFilter(p);
        return p;
    }();
    (void)presser;
    return {};
}

long residentKiB()
{
    return statusKiB("VmRSS:");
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

long peakKiB()
{
    return statusKiB("VmHWM:");
}

void resetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

// A block of rows x columns cells of short numbers, CR LF line ends.
QString block(int rows, int columns)
{
    QString text;
    text.reserve(qsizetype(rows) * columns * 6);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            text += QString::number(r % 97 + c % 13 * 0.5);
            text += c + 1 < columns ? QStringLiteral("\t") : QStringLiteral("\r\n");
        }
    return text;
}

// Pastes what the clipboard holds into operand 1 as the button does;
// reports the time, and the peak memory the paste added as a multiple of
// the block's UTF-8 size.
void measurePaste(benchmark::State& state, double textKiB, int rows, int columns)
{
    // Every large block mapped on its own and unmapped when freed: a peak
    // then shows what a paste holds, not what earlier runs left in the heap
    // (by default the threshold follows the frees, and 100,000 x 10 read
    // anywhere from 1.9 to 2.5 x its text). The pastes run last, so that
    // the other benchmarks keep the default.
    ::mallopt(M_MMAP_THRESHOLD, 64 * 1024);
    for (auto _ : state) {
        state.PauseTiming();
        auto view = std::make_unique<CkelvoView>(nullptr, quiet());
        view->OnInitialUpdate();
        ::malloc_trim(0); // what earlier runs freed goes back, so that growth shows
        const long before = residentKiB();
        resetPeak();
        state.ResumeTiming();
        view->OnBnClickedPaste();
        state.PauseTiming();
        state.counters["text_MiB"] = textKiB / 1024.0;
        state.counters["peak_x_text"] = (peakKiB() - before) / textKiB;
        const CListCtrlEdit* grid = view->controls().list1;
        if (grid->GetItemCount() != rows || grid->GetColumnCount() != columns)
            state.SkipWithError("the block was not pasted whole");
        view.reset();
        state.ResumeTiming();
    }
}

void pasteBlock(benchmark::State& state, int rows, int columns)
{
    const QString text = block(rows, columns);
    QGuiApplication::clipboard()->setText(text);
    measurePaste(state, text.toUtf8().size() / 1024.0, rows, columns);
}

// Click to result of the inverse of a 10 x 10 operand of six-digit
// decimals, with the exact values (Arg 1) and without (Arg 0).
void InverseClick10x10(benchmark::State& state)
{
    CkelvoView::Options options = quiet();
    options.exactValues = state.range(0) == 1;
    CkelvoView view(nullptr, options);
    view.OnInitialUpdate();
    std::string block;
    for (int r = 0; r < 10; ++r)
        for (int c = 0; c < 10; ++c)
            block += std::to_string((r * 7919 + c * 104729) % 1999 - 999) + "." +
                     std::to_string((r * 31 + c * 17) % 1000) + (c < 9 ? "\t" : "\n");
    QGuiApplication::clipboard()->setText(QString::fromStdString(block));
    view.OnBnClickedPaste();
    for (auto _ : state)
        view.OnBnClickedInverse();
    if (view.controls().listResult->GetItemCount() != 10)
        state.SkipWithError("no inverse");
}

// The block held by another program on X11 (this one started again as
// "own <file>"): the peak includes reading it over the connection.
void PasteFromAnotherProgram(benchmark::State& state)
{
    double textKiB = 0;
    std::optional<ClipboardOwner> owner;
    {
        const QByteArray text = block(1100000, 20).toUtf8();
        textKiB = text.size() / 1024.0;
        owner.emplace(text);
    }
    QTest::qWait(200); // hears that it no longer holds the clipboard, as a running window would
    measurePaste(state, textKiB, 1100000, 20);
}

// Asks for a page and lets the window run until it is all in.
void untilPageIn(CWorkingPanel& panel, const std::function<void()>& ask)
{
    bool in = false;
    const auto shown = QObject::connect(&panel, &CWorkingPanel::pageShown, [&in] { in = true; });
    ask();
    while (!in)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    QObject::disconnect(shown);
}

// The 计算过程 panel showing an n x n inverse of six-digit decimals: the
// exact result, its steps and their HTML are worked out on the pool, then
// go into the page part by part. Reports the time to the whole page and
// the longest the window went without handling its events meanwhile.
void WorkingPage(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    kelvo::ResultRecord record;
    record.command = kelvo::ResultCommand::Inverse;
    record.operands.emplace_back();
    for (int r = 0; r < n; ++r) {
        record.operands[0].emplace_back();
        for (int c = 0; c < n; ++c)
            record.operands[0].back().push_back(
                // Heavy diagonal: regular.
                std::to_string((r * 7919 + c * 104729 + r * r * c) % 1999 - 999 +
                               (r == c ? 5000 : 0)) +
                "." + std::to_string(100 + (r * 31 + c * 17) % 900));
    }
    QTemporaryDir home; // the panel's history there, as in a fresh home
    qputenv("XDG_DATA_HOME", home.path().toLocal8Bit());
    CWorkingPanel panel;
    panel.resize(420, 700);
    panel.show();
    // A first page, apart: the first of a session loads fonts and the history.
    untilPageIn(panel, [&] { panel.showResult(record); });
    double longest = 0;
    for (auto _ : state) {
        QElapsedTimer sinceEvents;
        QTimer tick;
        tick.setInterval(1);
        QObject::connect(&tick, &QTimer::timeout, [&] {
            longest = std::max(longest, sinceEvents.nsecsElapsed() / 1e6);
            sinceEvents.restart();
        });
        sinceEvents.start();
        tick.start();
        untilPageIn(panel, [&] { panel.showResult(record); });
        longest = std::max(longest, sinceEvents.nsecsElapsed() / 1e6);
    }
    if (panel.findChild<QTextBrowser*>("workingPage")->toPlainText().count(QStringLiteral("行")) <
        n)
        state.SkipWithError("no steps: the matrix came out singular");
    state.counters["longest_hold_ms"] = longest;
}

// A 10 x 10 operand (and a second, 10 x 10, for 矩阵相减 and 解方程组):
// six-digit decimals, or integers -99..99 with Arg 1; regular (checked).
kelvo::TextGrid operand10x10(bool integers, int seed)
{
    kelvo::TextGrid grid(10);
    for (int r = 0; r < 10; ++r)
        for (int c = 0; c < 10; ++c) {
            const int v =
                (r * 7919 + c * 104729 + seed * 31 + r * r * c * 13 + r * c * c * 7) % 1999;
            grid[size_t(r)].push_back(
                integers ? std::to_string(v % 199 - 99)
                         : std::to_string(v - 999) + "." +
                               std::to_string(100 + (r * 31 + c * 17 + seed) % 900));
        }
    return grid;
}

long rank(const kelvo::TextGrid& grid)
{
    std::vector<std::vector<kelvo::DecimalNumber>> numbers;
    kelvo::ReadDecimals(grid, numbers, 4000, false);
    return long(kelvo::exact::ReducedRowEchelon(kelvo::exact::FromDecimals(numbers)).pivots.size());
}

QString blockOf(const kelvo::TextGrid& grid)
{
    QString text;
    for (const auto& row : grid) {
        for (size_t c = 0; c < row.size(); ++c)
            text += QString::fromStdString(row[c]) + (c + 1 < row.size() ? "\t" : "\n");
    }
    return text;
}

// A history file of 100 entries of about 200 KB each, 20 MB in all: the
// largest a user's grows to.
void fillHistory(const QString& file)
{
    ResultHistory history(file);
    kelvo::ResultRecord r;
    r.command = kelvo::ResultCommand::Sum;
    r.shown.assign(10, std::vector<std::string>(10, "1"));
    r.determinant = "0";
    for (int i = 0; i < 100; ++i) {
        kelvo::TextGrid g(10, std::vector<std::string>(10, std::string(990, '7')));
        g[0][0] = std::to_string(i);
        r.operands = {g, g};
        history.add(r, QDateTime::currentDateTimeUtc());
    }
}

// A home of its own for the panel's history (XDG_DATA_HOME), as a fresh
// user's; with a large history where asked.
struct FreshHome
{
    explicit FreshHome(bool largeHistory)
    {
        qputenv("XDG_DATA_HOME", dir.path().toLocal8Bit());
        if (!largeHistory)
            return;
        const QString file = ResultHistory::defaultFile();
        QDir().mkpath(QFileInfo(file).path());
        fillHistory(file);
    }
    QTemporaryDir dir;
};

// A view with its 计算过程 panel open beside it, as a user has them.
struct Desk
{
    explicit Desk(bool largeHistory = false) : home(largeHistory), view(nullptr, quiet())
    {
        view.OnInitialUpdate();
        QObject::connect(&view, &CkelvoView::resultShown, &panel, &CWorkingPanel::showResult);
        panel.resize(420, 700);
        panel.show();
    }
    void operands(const kelvo::TextGrid& first, const kelvo::TextGrid& second)
    {
        QGuiApplication::clipboard()->setText(blockOf(first));
        view.OnBnClickedRadio1();
        view.OnBnClickedPaste();
        if (!second.empty()) {
            QGuiApplication::clipboard()->setText(blockOf(second));
            view.OnBnClickedRadio2();
            view.OnBnClickedPaste();
            view.OnBnClickedRadio1();
        }
    }
    // Click to result of a command of 更多运算 (the result grid) and to
    // the page in the panel, and the longest the window went without its
    // events meanwhile (ms).
    struct Run
    {
        double result = 0, page = 0, hold = 0;
    };
    Run run(MoreCommand command, const QString& parameter)
    {
        bool done = false, pageIn = false;
        const auto shown =
            QObject::connect(&panel, &CWorkingPanel::pageShown, [&pageIn] { pageIn = true; });
        Run out;
        QElapsedTimer sinceEvents, total;
        QTimer tick;
        tick.setInterval(1);
        QObject::connect(&tick, &QTimer::timeout, [&] {
            out.hold = std::max(out.hold, sinceEvents.nsecsElapsed() / 1e6);
            sinceEvents.restart();
        });
        total.start();
        sinceEvents.start();
        tick.start();
        view.OnMoreCommand(command, parameter);
        // Connected only now: the call itself tells that any work still
        // running was stopped (the operands here are never refused at once).
        const auto finished = QObject::connect(&view, &CkelvoView::workFinished, [&] {
            done = true;
            out.result = total.nsecsElapsed() / 1e6;
        });
        while (!done || !pageIn)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        QObject::disconnect(shown);
        out.hold = std::max(out.hold, sinceEvents.nsecsElapsed() / 1e6);
        out.page = total.nsecsElapsed() / 1e6;
        QObject::disconnect(finished);
        return out;
    }
    // The means over the benchmark's iterations and the longest hold of
    // them all, in ms.
    Run measure(benchmark::State& state, MoreCommand command, const QString& parameter)
    {
        Run sum;
        for (auto _ : state) {
            const Run r = run(command, parameter);
            sum.result += r.result;
            sum.page += r.page;
            sum.hold = std::max(sum.hold, r.hold);
        }
        sum.result /= double(state.iterations());
        sum.page /= double(state.iterations());
        return sum;
    }
    // The inverse's click to result on operand 1, in ms.
    double inverse()
    {
        QElapsedTimer t;
        t.start();
        for (int i = 0; i < 5; ++i)
            view.OnBnClickedInverse();
        return t.nsecsElapsed() / 5e6;
    }

    FreshHome home;
    CkelvoView view;
    CWorkingPanel panel;
};

// A result of the form beside a history of 20 MB: the window's longest hold
// from the click to the page, the history's entry and write included (the
// file is written on the history's own thread).
void ResultBesideALargeHistory(benchmark::State& state)
{
    Desk desk(true);
    desk.operands({{"1", "2"}, {"3", "4"}}, {});
    const double inverseMs = desk.inverse();
    double longest = 0, spent = 0;
    for (auto _ : state) {
        QElapsedTimer sinceEvents, total;
        QTimer tick;
        tick.setInterval(1);
        QObject::connect(&tick, &QTimer::timeout, [&] {
            longest = std::max(longest, sinceEvents.nsecsElapsed() / 1e6);
            sinceEvents.restart();
        });
        total.start();
        sinceEvents.start();
        tick.start();
        untilPageIn(desk.panel, [&] { desk.view.OnBnClickedTranspose(); });
        QTest::qWait(20);
        longest = std::max(longest, sinceEvents.nsecsElapsed() / 1e6);
        spent += total.nsecsElapsed() / 1e6 - 20;
    }
    state.counters["longest_hold_ms"] = longest;
    state.counters["result_vs_inverse"] = spent / double(state.iterations()) / inverseMs;
    state.counters["file_mb"] = double(QFileInfo(ResultHistory::defaultFile()).size()) / 1e6;
    QElapsedTimer load; // at start, before the window shows
    load.start();
    const ResultHistory again(ResultHistory::defaultFile());
    state.counters["load_ms"] = load.nsecsElapsed() / 1e6;
}

// The leading n x n of a grid; for Cholesky分解 made symmetric with a
// diagonal that dominates it (positive definite), so that it measures a
// decomposition rather than a refusal.
kelvo::TextGrid leading(const kelvo::TextGrid& g, size_t n, bool definite)
{
    kelvo::TextGrid out(n);
    for (size_t r = 0; r < n; ++r)
        for (size_t c = 0; c < n; ++c)
            out[r].push_back(!definite ? g[r][c]
                             : r == c  ? "99999.5"
                                       : g[std::min(r, c)][std::max(r, c)]);
    return out;
}

// Click to result of each command of 更多运算 on regular n x n operands
// (10 x 10, 4 x 4), the exact work, the rounding and the panel's page
// included (矩阵的幂 with n = 99), beside the click to result of the inverse
// on the same operand; and the window's longest hold meanwhile.
void MoreCommandClick(benchmark::State& state)
{
    const auto command = static_cast<MoreCommand>(int(MoreCommand::Subtract) + state.range(0));
    const bool integers = state.range(1) == 1;
    const size_t n = size_t(state.range(2));
    const bool definite = command == MoreCommand::Cholesky;
    const kelvo::TextGrid first = leading(operand10x10(integers, 1), n, definite),
                          second = leading(operand10x10(integers, 2), n, false);
    if (rank(first) != long(n) || rank(second) != long(n)) {
        state.SkipWithError("an operand is singular: its commands would measure refusals");
        return;
    }
    Desk desk;
    desk.operands(first, second);
    const double inverseMs = desk.inverse();
    const QString parameter = command == MoreCommand::Power ? "99" : "0.5";
    desk.run(command, parameter); // the first loads the page's fonts: apart
    const Desk::Run r = desk.measure(state, command, parameter);
    state.counters["result_ms"] = r.result;
    state.counters["result_vs_inverse"] = r.result / inverseMs;
    state.counters["page_vs_inverse"] = r.page / inverseMs;
    state.counters["longest_hold_ms"] = r.hold;
    state.SetLabel(kelvo::CommandName(command));
}

// A grid written "a b ; c d".
kelvo::TextGrid rows(const std::string& text)
{
    kelvo::TextGrid g(1);
    std::istringstream in(text);
    for (std::string cell; in >> cell;) {
        if (cell == ";")
            g.emplace_back();
        else
            g.back().push_back(cell);
    }
    return g;
}

// What users and hostile files bring: magnitudes of 1e±300, 17-digit
// decimals to the power -99, 800-digit cells. Click to result (the page
// included) and the window's longest hold, as ratios to the inverse's click.
void HostileCommand(benchmark::State& state)
{
    std::mt19937_64 rng(static_cast<uint64_t>(state.range(0)) + 1);
    const auto grid = [](size_t n, const std::function<std::string(size_t, size_t)>& cell) {
        kelvo::TextGrid g(n);
        for (size_t r = 0; r < n; ++r)
            for (size_t c = 0; c < n; ++c)
                g[r].push_back(cell(r, c));
        return g;
    };
    kelvo::TextGrid a;
    MoreCommand command = MoreCommand::Eigenvalues;
    QString parameter;
    switch (state.range(0)) {
    case 0:
        state.SetLabel("特征值, 3 x 3 at 1e-300");
        a = {{"1e-300", "2e-300", "0"}, {"3e-300", "1e-300", "1e-300"}, {"0", "1e-300", "5e-300"}};
        break;
    case 1:
        state.SetLabel("特征值, [[1, 1e-300], [-1e-300, 1]]");
        a = {{"1", "1e-300"}, {"-1e-300", "1"}};
        break;
    case 2:
        state.SetLabel("特征值, 10 x 10 of ±1e-300");
        a = grid(10, [&](size_t, size_t) { return rng() % 2 ? "1e-300" : "-1e-300"; });
        break;
    case 3:
        state.SetLabel("矩阵的幂 n = -99, 17-digit decimals");
        command = MoreCommand::Power;
        parameter = "-99";
        a = grid(10, [&](size_t r, size_t c) {
            return (r == c ? "9." : "0.") +
                   std::to_string(10000000000000000ULL + rng() % 89999999999999999ULL);
        });
        break;
    case 4:
        state.SetLabel("矩阵的幂 n = 99, 1e300 beside 1e-300");
        command = MoreCommand::Power;
        parameter = "99";
        a = grid(10, [&](size_t r, size_t c) {
            return std::to_string(1 + rng() % 9) + ((r + c) % 2 ? "e300" : "e-300");
        });
        break;
    case 6:
        state.SetLabel("特征值, 10 x 10 of 17-digit decimals, exponents -308..308");
        a = grid(10, [&](size_t, size_t) {
            return std::to_string(10000000000000000ULL + rng() % 89999999999999999ULL) + "e" +
                   std::to_string(int(rng() % 617) - 324);
        });
        break;
    case 7:
        state.SetLabel("特征值, 1e300 beside 1 beside 1e-300");
        a = {{"1e300", "2", "0"}, {"3", "1", "1"}, {"0", "1", "1e-300"}};
        break;
    case 8:
        state.SetLabel("特征值, three 1e-300 apart about 1 beside 4 ± √10");
        a = {{"1", "1e-300", "0", "0", "0"},
             {"1e-300", "1", "1e-300", "0", "0"},
             {"0", "1e-300", "1", "1e-300", "0"},
             {"0", "0", "1e-300", "1", "1"},
             {"0", "0", "0", "1", "7"}};
        break;
    case 9: // took minutes: Arb's own isolation, which could not be stopped
        state.SetLabel("特征值, clusters inside a cluster about 1 (1e-300 entries)");
        a = rows("0 0 0 0 0 0 0 ; 0 0 1e-300 0 0 4e-300 4e-300 ; 0 7e-300 1 0 7e-300 9e-300 0 ; "
                 "3e-300 0 0 1 0 0 6e-300 ; 0 0 0 8e-300 2 0 1e-300 ; "
                 "1e-300 0 0 0 5e-300 1 0 ; 0 5e-300 0 8e-300 0 0 1");
        break;
    case 10: // 4.6 s: Calcium's checks of a part's exactness
        state.SetLabel("特征值, ±1e±300 and ±1 with a complex pair");
        a = rows("-1e-300 -1e-300 1e-300 -1 1 -1e-300 ; 0 -1e300 1 1e-300 -1 1 ; "
                 "1e300 -1e300 -1e300 1e300 1e-300 1 ; -1e-300 1 0 -1e300 0 1 ; "
                 "0 1e300 1e300 1 1e300 -1e-300 ; -1 -1 1e-300 -1e-300 0 -1");
        break;
    default: {
        state.SetLabel("解方程组, 800-digit cells");
        command = MoreCommand::Solve;
        a = grid(10, [&](size_t r, size_t c) {
            std::string digits(800, '0');
            for (char& d : digits)
                d = char('0' + rng() % 10);
            digits[0] = char('1' + (r * 10 + c) % 9);
            return digits;
        });
        break;
    }
    }
    const kelvo::TextGrid b =
        grid(a.size(), [](size_t r, size_t c) { return std::to_string(r + c); });
    Desk desk;
    desk.operands(operand10x10(false, 1), {});
    const double inverseMs = desk.inverse();
    desk.run(MoreCommand::Trace, {}); // the first loads the page's fonts: apart
    desk.operands(a, command == MoreCommand::Solve ? b : kelvo::TextGrid{});
    const Desk::Run r = desk.measure(state, command, parameter);
    state.counters["result_ms"] = r.result;
    state.counters["page_ms"] = r.page;
    state.counters["result_vs_inverse"] = r.result / inverseMs;
    state.counters["longest_hold_ms"] = r.hold;
    state.counters["hold_vs_inverse"] = r.hold / inverseMs;
}

void Paste100kx10(benchmark::State& state)
{
    pasteBlock(state, 100000, 10);
}

// One line of many cells: a row copied whole from a wide sheet.
void PasteOneLine(benchmark::State& state)
{
    pasteBlock(state, 1, static_cast<int>(state.range(0)));
}

void Paste1000x10000(benchmark::State& state)
{
    pasteBlock(state, 1000, 10000);
}

// About 100 MB of text.
void Paste100MB(benchmark::State& state)
{
    pasteBlock(state, 1100000, 20);
}

// Cells as short as they come, where what each cell, row and column costs
// beside its text weighs most: 20,000,000 cells of one digit (Arg 1 = 1) or
// empty (0, as a spreadsheet copies an empty range), in rows of Arg 0 cells.
void PasteShortCells(benchmark::State& state)
{
    const int columns = static_cast<int>(state.range(0)), rows = 20000000 / columns;
    const QString row = state.range(1) == 1 ? QStringLiteral("1\t").repeated(columns - 1) + "1\n"
                                            : QString(columns - 1, u'\t') + "\n";
    const QString text = row.repeated(rows);
    QGuiApplication::clipboard()->setText(text);
    measurePaste(state, text.toUtf8().size() / 1024.0, rows, columns);
}

// A view with rows x 10 cells of fifteen-digit numbers pasted into operand 1.
std::unique_ptr<CkelvoView> viewWithBlock(int rows)
{
    auto view = std::make_unique<CkelvoView>(nullptr, quiet());
    view->OnInitialUpdate();
    QString text;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < 10; ++c)
            text += QStringLiteral("0.%1%2").arg(r % 1000000, 6, 10, QLatin1Char('0')).arg(c) +
                    (c < 9 ? u'\t' : u'\n');
    QGuiApplication::clipboard()->setText(text);
    view->OnBnClickedPaste();
    // Shown and active: the keys reach it as a user's do.
    view->show();
    view->activateWindow();
    if (!QTest::qWaitForWindowActive(view.get()))
        std::printf("the view did not become active\n");
    view->controls().list1->setFocus();
    QTest::qWait(200); // laid out and painted once, as a pasted grid is before anything else
    return view;
}

// Ctrl+A, then Delete over every row of 100,000 x 10 cells (1,000,000), and
// the undo that brings them back.
void DeleteAllRows(benchmark::State& state)
{
    auto view = viewWithBlock(100000);
    CListCtrlEdit* grid = view->controls().list1;
    for (auto _ : state) {
        grid->selectAll();
        QTest::keyClick(grid, Qt::Key_Delete);
        if (!grid->GetItemText(99999, 9).isEmpty()) {
            state.SkipWithError("not emptied");
            break;
        }
        state.PauseTiming();
        QTest::keyClick(grid, Qt::Key_Z, Qt::ControlModifier);
        state.ResumeTiming();
    }
}

void UndoDeleteAllRows(benchmark::State& state)
{
    auto view = viewWithBlock(100000);
    CListCtrlEdit* grid = view->controls().list1;
    for (auto _ : state) {
        state.PauseTiming();
        grid->selectAll();
        QTest::keyClick(grid, Qt::Key_Delete);
        state.ResumeTiming();
        QTest::keyClick(grid, Qt::Key_Z, Qt::ControlModifier);
        if (grid->GetItemText(99999, 9).isEmpty()) {
            state.SkipWithError("not brought back");
            break;
        }
    }
}

// Ctrl+A and Ctrl+C over 1,000,000 rows x 10 cells; the longest time the
// window went without handling its events is reported in milliseconds.
void SelectAndCopyMillionRows(benchmark::State& state)
{
    auto view = viewWithBlock(1000000);
    CListCtrlEdit* grid = view->controls().list1;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        qint64 last = 0, longest = 0;
        QTimer ticker;
        ticker.setInterval(10);
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            longest = std::max(longest, clock.elapsed() - last);
            last = clock.elapsed();
        });
        ticker.start();
        QTest::keyClick(grid, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(grid, Qt::Key_C, Qt::ControlModifier);
        QCoreApplication::processEvents();
        longest = std::max(longest, clock.elapsed() - last);
        state.counters["longest_freeze_ms"] = static_cast<double>(longest);
        if (QGuiApplication::clipboard()->text().size() < 1000000 * 10 * 8)
            state.SkipWithError("not copied");
    }
}

// Twenty pastes of 200,000 x 10 fifteen-digit numbers (34 MB of text each)
// into operand 1: how much the process grew, against the history's budget
// plus the grid that holds the last block.
void UndoHistoryStaysBounded(benchmark::State& state)
{
    for (auto _ : state) {
        auto view = viewWithBlock(200000);
        const double blockMiB = QGuiApplication::clipboard()->text().toUtf8().size() / 1048576.0;
        ::malloc_trim(0);
        const long before = residentKiB();
        for (int i = 0; i < 20; ++i)
            view->OnBnClickedPaste();
        ::malloc_trim(0);
        const double grewMiB = (residentKiB() - before) / 1024.0;
        state.counters["block_MiB"] = blockMiB;
        state.counters["grew_MiB"] = grewMiB;
        state.counters["budget_MiB"] = 64 + 2 * blockMiB;
    }
}

} // namespace

BENCHMARK(DeleteAllRows)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(UndoDeleteAllRows)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(SelectAndCopyMillionRows)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(UndoHistoryStaysBounded)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(RebuildGrid100kx10)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(ReadGrid10x10)->Unit(benchmark::kMicrosecond);
BENCHMARK(InverseClick10x10)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(WorkingPage)->DenseRange(2, 6)->Arg(10)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(MoreCommandClick)
    ->ArgsProduct({benchmark::CreateDenseRange(0, 17, 1), {0, 1}, {10, 4}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(HostileCommand)->DenseRange(0, 10)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(ResultBesideALargeHistory)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(Paste100kx10)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(PasteOneLine)
    ->Arg(100000)
    ->Arg(400000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(Paste1000x10000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(Paste100MB)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(PasteShortCells)
    ->Args({10, 1})
    ->Args({10, 0})
    ->Args({2, 1})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

int main(int argc, char** argv)
{
    if (const std::optional<int> owner = RunAsClipboardOwner(argc, argv)) // the other program
        return *owner;
    // QT_QPA_PLATFORM=xcb (under an X server) adds the paste from another program.
    const bool x11 = qgetenv("QT_QPA_PLATFORM") == "xcb";
    if (!x11)
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (x11)
        benchmark::RegisterBenchmark("PasteFromAnotherProgram", PasteFromAnotherProgram)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    std::printf("Goals: each command of 更多运算 on 10 x 10 under 16 ms; the panel never holds the "
                "window up for more than a frame (16 ms) while "
                "it takes a page in; a 100,000 x 10 rebuild under 1 s; a "
                "100,000 x 10 paste under 2 s; one "
                "line of 400,000 cells under 0.5 s; 1,000 x 10,000 under 2 s; a 100 MB block and "
                "blocks of one-digit or empty cells with a peak under 3 x their text.\n");
    benchmark::Shutdown();
    return 0;
}
