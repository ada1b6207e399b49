// The expansion engine against the literal algorithm and against the floor
// of the determinant: one chain of 10! dependent additions. Prints the ratios.

#include "../tests/algebra/literal.h"
#include "exactmatrix.h"
#include "matrixbuffer.h"
#include "permutationengine.h"
#include "stepformat.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <string>

namespace {

// A determinant of this size has 10! = 3,628,800 terms. AddChain spells that count out, so the two
// must change together.
constexpr int kN = 10;

literal::Matrix sample(bool integers)
{
    // The seeds are fixed, so the Literal and Engine benchmarks with the same Arg work on the same
    // matrix and their times can be divided. Arg 0 converts to false and gives decimals, Arg 1
    // gives integers.
    std::mt19937_64 rng(integers ? 7 : 11);
    std::uniform_real_distribution<double> unit(-10.0, 10.0);
    literal::Matrix m(kN, std::vector<double>(kN));
    // Decimals are rounded to two places: 3.14159 becomes 314.159, then 314, then 3.14.
    for (auto& row : m)
        for (double& x : row)
            x = integers ? std::round(unit(rng)) : std::round(unit(rng) * 100.0) / 100.0;
    return m;
}

// KELVO_SIMD (scalar, sse2, avx2, avx512) and KELVO_THREADS pick an engine
// configuration to compare; the default is what the program uses.
kelvo::EngineOptions optionsFromEnvironment()
{
    kelvo::EngineOptions o;
    // An unset variable leaves the option at its default. Any text other than the three names
    // tested here, avx512 included, selects Auto, which takes the widest set the processor offers.
    if (const char* s = std::getenv("KELVO_SIMD")) {
        const std::string v = s;
        o.simd = v == "scalar" ? kelvo::Simd::Scalar
                 : v == "sse2" ? kelvo::Simd::Sse2
                 : v == "avx2" ? kelvo::Simd::Avx2
                               : kelvo::Simd::Auto;
    }
    if (const char* t = std::getenv("KELVO_THREADS"))
        o.threads = std::atoi(t);
    return o;
}

// An engine with the operand in a and room for a result in b.
struct Buffers
{
    // The order of the members matters: both buffers are built with cm, and a and b are taken from
    // the finished buffers, so cm must stay first and the pointers last.
    CMatrix cm{optionsFromEnvironment()};
    MatrixBuffer source;
    MatrixBuffer result{cm, kN, kN};
    double** a = source.get();
    double** b = result.get();
    explicit Buffers(const literal::Matrix& m) : source(cm, m) {}
};

void AddChain(benchmark::State& state)
{
    double values[1024];
    for (int i = 0; i < 1024; ++i)
        values[i] = 1.0 / (i + 3);
    for (auto _ : state) {
        double sum = 0.0;
        // Each addition needs the sum before it, and floating-point addition may not be regrouped,
        // so the loop runs at the latency of one add after another. The mask wraps the index at
        // 1024, which keeps the table at 8 KB and memory out of the measurement.
        for (int i = 0; i < 3628800; ++i)
            sum += values[i & 1023];
        benchmark::DoNotOptimize(sum);
    }
}

void LiteralDeterminant(benchmark::State& state)
{
    const auto m = sample(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(literal::determinant(m));
}

void EngineDeterminant(benchmark::State& state)
{
    // Built outside the timed loop, so that allocating and filling the buffers does not count.
    Buffers b(sample(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(b.cm.Determinant(b.a, kN));
}

void LiteralAdjugate(benchmark::State& state)
{
    const auto m = sample(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(literal::adjugate(m));
}

void EngineAdjugate(benchmark::State& state)
{
    Buffers b(sample(state.range(0)));
    for (auto _ : state) {
        // Each round writes over the same result buffer, so no allocation of a result is timed
        // here.
        b.cm.Adjugate(b.a, kN, b.b);
        benchmark::DoNotOptimize(b.b[0][0]);
    }
}

// The inverse as the command computes it: determinant, adjugate, and every
// element multiplied by the reciprocal.
void LiteralInverse(benchmark::State& state)
{
    const auto m = sample(state.range(0));
    for (auto _ : state) {
        // Two separate expansions: 10! terms for the determinant, then 100 minors of 9! = 362,880
        // terms each, ten times as many again.
        const double det = literal::determinant(m);
        auto adj = literal::adjugate(m);
        const double r = 1.0 / det;
        for (auto& row : adj)
            for (double& x : row)
                x = x * r;
        benchmark::DoNotOptimize(adj);
    }
}

void EngineInverse(benchmark::State& state)
{
    Buffers b(sample(state.range(0)));
    for (auto _ : state) {
        // One call yields both values, where LiteralInverse needs two. The loops below scale b.b
        // in place, so the adjugate has to be written afresh at the start of each round.
        const double det = b.cm.DeterminantAndAdjugate(b.a, kN, b.b);
        // One division and a multiplication per element, as in LiteralInverse; dividing each
        // element by det could round differently.
        const double r = 1.0 / det;
        for (int i = 0; i < kN; ++i)
            for (int j = 0; j < kN; ++j)
                b.b[i][j] = b.b[i][j] * r;
        benchmark::DoNotOptimize(b.b[0][0]);
    }
}

// The exact inverse of a 10 x 10 operand, from its texts: six significant
// digits (-123.456, 0.0012) or integers -99..99.
kelvo::exact::Matrix exactSample(bool decimals)
{
    std::mt19937_64 rng(decimals ? 0x6578616374u : 0x696e74u);
    // The mantissa starts at 1, so a decimal entry is never zero, while an integer entry may be. A
    // mantissa of 123456 with a shift of 3 stands for 123.456.
    std::uniform_int_distribution<int> mantissa(1, 999999), shift(0, 6), integer(-99, 99),
        sign(0, 1);
    kelvo::exact::Matrix m(kN, std::vector<mpq_class>(kN));
    for (auto& row : m)
        for (mpq_class& x : row)
            x = decimals ? kelvo::exact::FromDecimal(sign(rng) == 1, std::to_string(mantissa(rng)),
                                                     -shift(rng))
                         : mpq_class(integer(rng));
    return m;
}

void ExactInverse(benchmark::State& state)
{
    const auto m = exactSample(state.range(0) == 1);
    for (auto _ : state) {
        // Made inside the loop, so each inversion has its own ten seconds instead of sharing one
        // allowance.
        const kelvo::exact::Deadline deadline(std::chrono::milliseconds(10000));
        auto inverse = kelvo::exact::Inverse(m, deadline);
        if (!inverse)
            state.SkipWithError("singular sample");
        benchmark::DoNotOptimize(inverse);
    }
}

// The working of the inverse: Gauss-Jordan on [A | I] with every row
// operation and the matrix after it recorded, and the matrices written as text.
void InverseSteps(benchmark::State& state)
{
    const auto m = exactSample(state.range(0) == 1);
    for (auto _ : state) {
        const kelvo::exact::InverseWorking w = kelvo::exact::InverseSteps(m);
        if (!w.inverse)
            state.SkipWithError("singular sample");
        std::string text;
        // Writing the text is part of the measured time. Each step holds a whole 10 x 20 matrix,
        // so each adds 200 cells to the string.
        for (const kelvo::exact::Step& step : w.steps)
            text += kelvo::exact::PlainMatrix(step.after);
        benchmark::DoNotOptimize(text);
    }
}

// The benchmarks all report in milliseconds, which main relies on when it divides one time by
// another or prints "ms".
BENCHMARK(AddChain)->Unit(benchmark::kMillisecond);
BENCHMARK(LiteralDeterminant)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(EngineDeterminant)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
// The literal adjugate and inverse are slow, so they run a fixed two rounds instead of as many as
// the library would choose. This also adds "/iterations:2" to their names, which Collector takes
// off.
BENCHMARK(LiteralAdjugate)->Arg(0)->Arg(1)->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(EngineAdjugate)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(LiteralInverse)->Arg(0)->Arg(1)->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(EngineInverse)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
// Arg 0: integers -99..99; 1: six-digit decimals. Goal: under 20 ms.
BENCHMARK(ExactInverse)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
// Goal: under 50 ms.
BENCHMARK(InverseSteps)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Prints the usual console table and also keeps each time by name, so that main can work out
// ratios once the runs are over.
class Collector : public benchmark::ConsoleReporter
{
public:
    std::map<std::string, double> times; // in each benchmark's unit: milliseconds
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& r : runs) {
            std::string name = r.benchmark_name();
            // Without the cut, "LiteralAdjugate/0/iterations:2" would not match the key
            // "LiteralAdjugate/0" that main looks up.
            if (auto cut = name.find("/iterations:"); cut != std::string::npos)
                name.erase(cut);
            times[name] = r.GetAdjustedRealTime();
        }
        // The base class still has to be called, or the table would not be printed.
        ConsoleReporter::ReportRuns(runs);
    }
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    Collector reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto& s = reporter.times;
    // Looking up a name that did not run, for instance because a filter left it out, inserts 0.
    // The checks for values above 0 below depend on that to skip such lines.
    const double chain = s["AddChain"];
    // This engine is built only to ask which instruction set it settled on, with the same options
    // as the benchmarks.
    const kelvo::Simd simd = kelvo::PermutationEngine(optionsFromEnvironment()).simd();
    const char* set = simd == kelvo::Simd::Avx512 ? "AVX-512"
                      : simd == kelvo::Simd::Avx2 ? "AVX2"
                      : simd == kelvo::Simd::Sse2 ? "SSE2"
                                                  : "scalar";
    std::printf("\nRatios, 10 x 10, the expansion in %s on %d thread(s) (goal: determinant <= "
                "1.15 x add chain; adjugate >= 400 x, inverse >= 300 x faster than literal)\n",
                set, optionsFromEnvironment().threads);
    for (const char* arg : {"0", "1"}) {
        const std::string a = std::string("/") + arg;
        const char* what = arg[0] == '0' ? "decimal" : "integer";
        for (const char* name : {"Determinant", "Adjugate", "Inverse"}) {
            const double engine = s[std::string("Engine") + name + a];
            const double literal = s[std::string("Literal") + name + a];
            // Both are needed for the first ratio, and engine is a divisor. A missing literal time
            // only drops the second ratio.
            if (chain <= 0 || engine <= 0)
                continue;
            // With a chain of 10 ms, an engine time of 11 ms prints as 1.100; a literal time of
            // 5500 ms would then add 500 x.
            std::printf("  %-8s %-12s %.3f x add chain", what, name, engine / chain);
            if (literal > 0)
                std::printf(", %.0f x faster than literal", literal / engine);
            std::printf("\n");
        }
    }
    std::printf("Exact inverse, 10 x 10 (goal: under 20 ms)\n");
    // The meaning of the Arg is the reverse of the loop above: for exactSample, 0 is integers and
    // 1 decimals.
    for (const char* arg : {"0", "1"})
        if (s[std::string("ExactInverse/") + arg] > 0)
            std::printf("  %-8s %.2f ms\n", arg[0] == '0' ? "integers" : "decimals",
                        s[std::string("ExactInverse/") + arg]);
    std::printf("Steps of the inverse, 10 x 10, recorded and written (goal: under 50 ms)\n");
    for (const char* arg : {"0", "1"})
        if (s[std::string("InverseSteps/") + arg] > 0)
            std::printf("  %-8s %.2f ms\n", arg[0] == '0' ? "integers" : "decimals",
                        s[std::string("InverseSteps/") + arg]);
    benchmark::Shutdown();
    return 0;
}
