// Nanoseconds per value of each transcendental function: the C library, and our scalar, SSE2 and AVX forms,
// over the signal path's inputs (envelope angles, curve levels, valve arguments of both signs).
#include "Transcendentals.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

// Each benchmark times a pass over 1024 values.
constexpr int kValues = 1024;

enum class Form { Library, Scalar, Sse2, Avx };

std::vector<double> values(double lowest, double highest)
{
    std::vector<double> v(kValues);
    for (int i = 0; i < kValues; ++i)
        v[i] = lowest + (highest - lowest) * ((i * 389) % kValues) / kValues;
    return v;
}

void perValue(benchmark::State& state)
{
    // The same inverted iteration-invariant rate as per frame: time / (iterations × 1024 × 1e-9)
    // gives nanoseconds per value.
    state.counters["ns_per_value"] = benchmark::Counter(
        kValues * 1e-9, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// For Avx, the CPU is asked through the GCC builtins; without AVX the benchmark is skipped with an
// error and gets nullptr. Every other form gets the SSE2 table, which only the Sse2 form uses.
const dsp::math::ArrayMath* arraysFor(Form form, benchmark::State& state)
{
    if (form == Form::Avx) {
        __builtin_cpu_init();
        if (!__builtin_cpu_supports("avx")) {
            state.SkipWithError("no AVX on this CPU");
            return nullptr;
        }
        return &dsp::math::kAvxMath;
    }
    return &dsp::math::kSse2Math;
}

void sinCosBench(benchmark::State& state, Form form)
{
    // The sincos inputs run from 0 to 3.14, about a half turn.
    const std::vector<double> x = values(0.0, 3.14);
    std::vector<double> s(kValues), c(kValues);
    const dsp::math::ArrayMath* arrays = arraysFor(form, state);
    for (auto _ : state) {
        if (form == Form::Library)
            for (int i = 0; i < kValues; ++i) {
                s[i] = std::sin(x[i]);
                c[i] = std::cos(x[i]);
            }
        else if (form == Form::Scalar)
            for (int i = 0; i < kValues; ++i) {
                s[i] = dsp::math::sin(x[i]);
                c[i] = dsp::math::cos(x[i]);
            }
        else if (arrays)
            arrays->sinCos(x.data(), s.data(), c.data(), kValues);
        benchmark::DoNotOptimize(s.data());
        benchmark::DoNotOptimize(c.data());
    }
    perValue(state);
}

// Library and Ours are fixed at compile time. member points at the ArrayMath field holding the
// array form, so (arrays->*member) calls atan or tanh.
template <double (*Library)(double), double (*Ours)(double)>
void unaryBench(benchmark::State& state, Form form, void (*const dsp::math::ArrayMath::*member)(const double*,
                                                                                                 double*, int))
{
    // The inputs run from −6 to 6, covering both signs.
    const std::vector<double> x = values(-6.0, 6.0);
    std::vector<double> y(kValues);
    const dsp::math::ArrayMath* arrays = arraysFor(form, state);
    for (auto _ : state) {
        if (form == Form::Library)
            for (int i = 0; i < kValues; ++i)
                y[i] = Library(x[i]);
        else if (form == Form::Scalar)
            for (int i = 0; i < kValues; ++i)
                y[i] = Ours(x[i]);
        else if (arrays)
            (arrays->*member)(x.data(), y.data(), kValues);
        benchmark::DoNotOptimize(y.data());
    }
    perValue(state);
}

// These wrap the overloaded std::atan and std::tanh as single double(double) functions, so they
// can serve as template arguments.
double libraryAtan(double x)
{
    return std::atan(x);
}
double libraryTanh(double x)
{
    return std::tanh(x);
}

// Registers three functions × four forms = 12 benchmarks, named "math/<function>/<form>".
void registerAll()
{
    const struct {
        const char* name;
        Form form;
    } forms[] = {{"library", Form::Library}, {"scalar", Form::Scalar}, {"sse2", Form::Sse2}, {"avx", Form::Avx}};
    for (const auto& f : forms) {
        const Form form = f.form;
        benchmark::RegisterBenchmark((std::string("math/sincos/") + f.name).c_str(),
                                     [form](benchmark::State& s) { sinCosBench(s, form); });
        benchmark::RegisterBenchmark((std::string("math/atan/") + f.name).c_str(), [form](benchmark::State& s) {
            unaryBench<libraryAtan, dsp::math::atan>(s, form, &dsp::math::ArrayMath::atan);
        });
        benchmark::RegisterBenchmark((std::string("math/tanh/") + f.name).c_str(), [form](benchmark::State& s) {
            unaryBench<libraryTanh, dsp::math::tanh>(s, form, &dsp::math::ArrayMath::tanh);
        });
    }
}

// The comma expression calls registerAll while this file's statics are initialized, so the
// benchmarks exist before any run starts.
const bool registered = (registerAll(), true);

} // namespace
