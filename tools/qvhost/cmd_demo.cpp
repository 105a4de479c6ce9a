// qvhost demo: the built-in two-capsule recording as a file, to listen to
// or to feed to another host.

#include "commands.h"
#include "demo.h"
#include "host.h"
#include "options.h"
#include "wav.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace qvhost
{
namespace
{
constexpr const char* kName = "demo";
}

// Checks the options before anything is opened, then renders block by block, interleaves the two
// capsules and hands them to the writer. An error on the way returns before Commit.
int Cmd_demo(const Args& args)
{
  Options opt;
  if (!opt.Parse(kName, args, {{"--seconds", true}, {"--rate", true}})) return kExitUsage;
  if (opt.WantsHelp())
  {
    std::printf("usage: qvhost demo OUT.wav [--seconds S] [--rate HZ]\n\n"
                "Writes the built-in demo recording, channel 1 the front capsule, channel 2\n"
                "the back capsule, as 32-bit float WAV. The source (an A major chord) starts\n"
                "just off the front (22.5 degrees) and circles the microphone once at a\n"
                "steady rate: behind it (180) at 7/16 of the time, in front (0) at 15/16.\n");
    return kExitOk;
  }
  // An empty argument counts as a missing one.
  if (opt.Positional().size() != 1 || opt.Positional()[0].empty())
    return Fail(kName, kExitUsage, "expected one output file");
  double seconds = DemoRecording::kDefaultSeconds;
  int rate = DemoRecording::kDefaultRate;
  if (opt.Has("--seconds") && !opt.Number("--seconds", 0.5, 600.0, &seconds)) return kExitUsage;
  if (opt.Has("--rate") && !opt.Integer("--rate", 8000, 384000, &rate)) return kExitUsage;

  const std::string outPath = opt.Positional()[0];
  const DemoRecording demo(rate, seconds);
  WavWriter out;
  std::string error;
  if (!out.Open(outPath, 2, rate, false, &error))
    return Fail(kName, kExitFailure, "%s: %s", outPath.c_str(), error.c_str());
  constexpr long kBlock = 4096;
  std::vector<float> front(kBlock), back(kBlock), interleaved(2 * kBlock);
  for (long pos = 0; pos < demo.Frames(); pos += kBlock)
  {
    // The last block is shorter when the length is no multiple of 4096: 10000 frames go out as
    // 4096, 4096 and 1808.
    const long n = std::min(kBlock, demo.Frames() - pos);
    demo.Render(pos, n, front.data(), back.data());
    for (long i = 0; i < n; ++i)
    {
      // Frame i takes slots 2i and 2i + 1, so frame 3 puts its front sample in slot 6 and its back
      // sample in slot 7.
      interleaved[static_cast<size_t>(2 * i)] = front[static_cast<size_t>(i)];
      interleaved[static_cast<size_t>(2 * i + 1)] = back[static_cast<size_t>(i)];
    }
    if (!out.Write(interleaved.data(), n))
      return Fail(kName, kExitFailure, "cannot write '%s': %s", outPath.c_str(), out.LastError().c_str());
  }
  // The success message waits for Commit, because accepted writes alone do not finish the file.
  if (!out.Commit(&error)) return Fail(kName, kExitFailure, "%s: %s", outPath.c_str(), error.c_str());
  // The seconds come from the real frame count, not from the option: 22050 frames at 44100 Hz
  // print as 0.50 s.
  std::printf("wrote the demo recording (%ld frames, %.2f s at %d Hz) to '%s'\n", demo.Frames(),
              static_cast<double>(demo.Frames()) / rate, rate, outPath.c_str());
  return kExitOk;
}
} // namespace qvhost
