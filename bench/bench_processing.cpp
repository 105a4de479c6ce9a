// Samples per second of the plug-in's processing, against the floor that
// bounds it: one peak register's serial chain (a multiply, then a compare,
// per sample), which no amount of parallel work can shorten.
//
// Prints, after the table, settled / reference; the goal is 0.75 or more.

#include "Kalvex.h"
#include "KalvexTestAccess.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

using A = KalvexTestAccess;

namespace
{
constexpr int kBlock = 512;

std::vector<double> Signal(uint32_t seed)
{
  std::vector<double> v(kBlock);
  for (double& x : v)
  {
    seed = seed * 1664525u + 1013904223u;
    x = static_cast<double>(static_cast<int32_t>(seed)) / 2147483648.0; // [-1, 1)
  }
  return v;
}

struct Buffers
{
  std::vector<double> in1 = Signal(1), in2 = Signal(2), out1 = std::vector<double>(kBlock),
                      out2 = std::vector<double>(kBlock);
  double* ins[2] = {in1.data(), in2.data()};
  double* outs[2] = {out1.data(), out2.data()};
};

// A pattern with both capsule gains away from 0 and 1, and -6 dB, reached
// without a parameter change (which would print on every gain call).
void SetTargets(Kalvex& k)
{
  A::targetFrontGain(k) = 0.75;
  A::targetBackGain(k) = -0.5;
  A::targetOutputGain(k) = 0.5;
}

void Settle(Kalvex& k, Buffers& b)
{
  for (int i = 0; i < 64; ++i) k.ProcessDoubleReplacing(b.ins, b.outs, kBlock);
}

bool Settled(Kalvex& k)
{
  return A::frontGain(k) == A::targetFrontGain(k) && A::backGain(k) == A::targetBackGain(k) &&
         A::outputGain(k) == A::targetOutputGain(k);
}

void BM_Settled(benchmark::State& state)
{
  Kalvex k{IPlugInstanceInfo()};
  Buffers b;
  SetTargets(k);
  Settle(k, b);
  if (!Settled(k)) state.SkipWithError("gains did not settle");
  for (auto _ : state)
  {
    k.ProcessDoubleReplacing(b.ins, b.outs, kBlock);
    benchmark::ClobberMemory();
  }
  benchmark::DoNotOptimize(A::peakOut1(k));
  state.SetItemsProcessed(state.iterations() * kBlock);
}

// Fresh targets before every block, each 0.9 away from the current gain:
// more than one block's travel (512 steps of 16/44100), so no gain lands.
void BM_Gliding(benchmark::State& state)
{
  Kalvex k{IPlugInstanceInfo()};
  Buffers b;
  auto away = [](double current) { return current > 0.5 ? current - 0.9 : current + 0.9; };
  for (auto _ : state)
  {
    A::targetFrontGain(k) = away(A::frontGain(k));
    A::targetBackGain(k) = away(A::backGain(k));
    A::targetOutputGain(k) = away(A::outputGain(k));
    k.ProcessDoubleReplacing(b.ins, b.outs, kBlock);
    benchmark::ClobberMemory();
  }
  if (Settled(k)) state.SkipWithError("gains settled");
  state.SetItemsProcessed(state.iterations() * kBlock);
}

// What a host calls: the effect record's float processReplacing, with the
// framework's conversions and the plug-in mutex around the block.
void BM_VstFloat(benchmark::State& state)
{
  Kalvex k{IPlugInstanceInfo()};
  Buffers b;
  SetTargets(k);
  Settle(k, b);
  vst2::AEffect* e = k.GetAEffect();
  std::vector<float> in1(b.in1.begin(), b.in1.end()), in2(b.in2.begin(), b.in2.end()), out1(kBlock), out2(kBlock);
  float* ins[2] = {in1.data(), in2.data()};
  float* outs[2] = {out1.data(), out2.data()};
  for (auto _ : state)
  {
    e->processReplacing(e, ins, outs, kBlock);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kBlock);
}

// The floor: one register's multiply-then-compare chain over the same
// block. Each sample depends on the one before, so nothing vectorises it;
// the register lives on across blocks, and the asm barrier makes the
// compiler reload the block and keep the register for real each time.
void BM_PeakChainReference(benchmark::State& state)
{
  Buffers b;
  const double decay = std::pow(10.0, -1.0 / 44100.0);
  double p = 0.0;
  const double* x = b.in1.data();
  for (auto _ : state)
  {
    benchmark::DoNotOptimize(x);
    for (int i = 0; i < kBlock; ++i)
    {
      p *= decay;
      p = x[i] > p ? x[i] : p;
    }
    benchmark::DoNotOptimize(p);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kBlock);
}

BENCHMARK(BM_Settled);
BENCHMARK(BM_Gliding);
BENCHMARK(BM_VstFloat);
BENCHMARK(BM_PeakChainReference);

// The console table, and the best samples per second of each benchmark
// for the ratio.
class RateReporter : public benchmark::ConsoleReporter
{
public:
  void ReportRuns(const std::vector<Run>& runs) override
  {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs)
    {
      if (r.run_type != Run::RT_Iteration || r.error_occurred) continue;
      const auto it = r.counters.find("items_per_second");
      if (it == r.counters.end()) continue;
      double& best = mRates[r.run_name.function_name];
      if (it->second.value > best) best = it->second.value;
    }
  }
  double Rate(const std::string& name) const
  {
    const auto it = mRates.find(name);
    return it == mRates.end() ? 0.0 : it->second;
  }

private:
  std::map<std::string, double> mRates;
};
} // namespace

int main(int argc, char** argv)
{
  // Other work on the machine only ever slows a run down, so each benchmark
  // runs several times, interleaved with the others, and the ratio takes
  // the best rate of each. Either flag given on the command line wins.
  std::vector<char*> args(argv, argv + argc);
  auto given = [&](const char* flag) {
    for (int i = 1; i < argc; ++i)
      if (std::strncmp(argv[i], flag, std::strlen(flag)) == 0) return true;
    return false;
  };
  static char repetitions[] = "--benchmark_repetitions=7";
  static char interleave[] = "--benchmark_enable_random_interleaving=true";
  if (!given("--benchmark_repetitions")) args.push_back(repetitions);
  if (!given("--benchmark_enable_random_interleaving")) args.push_back(interleave);
  args.push_back(nullptr);
  argc = static_cast<int>(args.size()) - 1;
  argv = args.data();

  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RateReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  const double settled = reporter.Rate("BM_Settled"), reference = reporter.Rate("BM_PeakChainReference");
  if (settled > 0.0 && reference > 0.0)
  {
    const double ratio = settled / reference;
    std::printf("\nbest rates of the repetitions:\n");
    std::printf("settled / reference chain: %.3f (%.1f M / %.1f M samples per second; goal 0.75 or more)\n", ratio,
                settled / 1e6, reference / 1e6);
    if (const double gliding = reporter.Rate("BM_Gliding"); gliding > 0.0)
      std::printf("gliding / reference chain: %.3f\n", gliding / reference);
    if (const double vst = reporter.Rate("BM_VstFloat"); vst > 0.0)
      std::printf("VST float / reference chain: %.3f\n", vst / reference);
  }
  return 0;
}
