// Resident memory of plug-in instances whose editor is never opened, as a
// VST 2.4 host makes them (a session of many tracks). The first instance
// also decodes the images into the process-wide cache; every further one
// should add at most 256 KiB ("KiB_per_instance").
#include "VstHost.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <vector>

#include <unistd.h>

namespace
{
// Resident set of this process in KiB, from /proc/self/statm.
double ResidentKiB()
{
  std::FILE* f = std::fopen("/proc/self/statm", "r");
  if (!f) return -1.0;
  long total = 0, resident = 0;
  const int n = std::fscanf(f, "%ld %ld", &total, &resident);
  std::fclose(f);
  if (n != 2) return -1.0;
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1024.0;
}

void BM_InstancesWithoutEditor(benchmark::State& state)
{
  const hostkit::VstModule& module = hostkit::SharedModule(QV_VST_MODULE);
  if (!module.Entry())
  {
    state.SkipWithError("plug-in module not loadable");
    return;
  }
  const int n = static_cast<int>(state.range(0));
  double perInstance = 0.0, first = 0.0;
  for (auto _ : state)
  {
    const double before = ResidentKiB();
    hostkit::VstInstance firstInstance;
    if (!firstInstance.Open(module))
    {
      state.SkipWithError("no instance");
      return;
    }
    const double afterFirst = ResidentKiB();
    std::vector<std::unique_ptr<hostkit::VstInstance>> more;
    for (int i = 0; i < n; ++i)
    {
      more.push_back(std::make_unique<hostkit::VstInstance>());
      if (!more.back()->Open(module))
      {
        state.SkipWithError("no instance");
        return;
      }
    }
    const double afterAll = ResidentKiB();
    first = afterFirst - before;
    perInstance = (afterAll - afterFirst) / n;
  }
  state.counters["KiB_first_instance"] = first;
  state.counters["KiB_per_instance"] = perInstance;
}
// Once per process: a second round would reuse the first round's freed pages.
BENCHMARK(BM_InstancesWithoutEditor)->Arg(200)->Iterations(1)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
