// qvhost render: a two-channel recording (front capsule, back capsule)
// through the plug-in, block by block, as a DAW plays a track.

#include "commands.h"
#include "demo.h"
#include "host.h"
#include "options.h"
#include "session.h"
#include "wav.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace qvhost
{
namespace
{
constexpr const char* kName = "render";
// Upper limit for --block; the buffers in the sources and in RenderAll are sized from the block
// size chosen.
constexpr int kMaxBlock = 65536;

void PrintHelp()
{
  std::printf("usage: qvhost render [INPUT.wav] --output OUT.wav [options]\n\n"
              "Processes a two-channel sound file (channel 1 the front capsule, channel 2\n"
              "the back capsule) through the plug-in and writes both plug-in outputs to\n"
              "OUT.wav (32-bit float WAV, 64-bit with --double). Without INPUT it renders\n"
              "the built-in demo: a source circling the microphone once, and prints the\n"
              "output level by source angle, the polar pattern the plug-in made.\n\n"
              "  -o, --output FILE     where to write; appears only when complete\n"
              "  --pattern P           \"Polar Pattern\", 0 to 1 (0 omni, 0.25 cardioid,\n"
              "                        0.5 figure of eight)\n"
              "  --gain DB             \"Output Gain\", -60 to 0 dB\n"
              "  --block N             block size, 1 to %d (default 512)\n"
              "  --double              processDoubleReplacing (default: float processReplacing)\n"
              "  --seconds S           demo length, 0.5 to 600 (default %.0f)\n"
              "  --rate HZ             demo sample rate, 8000 to 384000 (default %d)\n"
              "  --load-state FILE     restore a saved session into the instance first\n"
              "  --via params|chunk    how: setParameter with the kept values (default,\n"
              "                        what a host does for this plug-in) or effSetChunk\n"
              "  --save-state FILE     save the session after the render\n"
              "  --plugin PATH         the plug-in to load\n\n"
              "--pattern and --gain are applied after --load-state.\n",
              kMaxBlock, DemoRecording::kDefaultSeconds, DemoRecording::kDefaultRate);
}

// Where the two capsule signals come from: a file or the synthesised demo.
class Source
{
public:
  // Virtual because Cmd_render deletes either kind of source through a pointer to this base.
  virtual ~Source() = default;
  virtual int SampleRate() const = 0;
  virtual long Frames() const = 0;
  // Up to n frames into the two channels; the number delivered, -1 on error.
  virtual long Read(long n, float* front, float* back) = 0;
  // Same contract as the float form. RenderAll gets the right one by overload, from the type of
  // its own buffers.
  virtual long Read(long n, double* front, double* back) = 0;
  virtual std::string Describe() const = 0;
};

// Reads interleaved frames from a two-channel file and splits them into the two capsules. A call
// may ask for at most the block size given to the constructor, because the scratch buffers hold
// two samples for each frame of one block.
class FileSource : public Source
{
public:
  // mD takes its size from mF, which works because mF is declared first and members are
  // initialised in that order.
  FileSource(std::unique_ptr<SoundReader> reader, std::string path, int block)
    : mReader(std::move(reader)), mPath(std::move(path)), mF(2 * static_cast<size_t>(block)), mD(mF.size())
  {
  }
  int SampleRate() const override { return mReader->SampleRate(); }
  long Frames() const override { return static_cast<long>(mReader->Frames()); }
  long Read(long n, float* front, float* back) override { return Split(n, mF.data(), front, back); }
  long Read(long n, double* front, double* back) override { return Split(n, mD.data(), front, back); }
  std::string Describe() const override { return "'" + mPath + "'"; }

private:
  // Reads into the scratch buffer and separates the channels: two frames 0.1, 0.2, 0.3, 0.4 become
  // front 0.1, 0.3 and back 0.2, 0.4. A negative count skips the loop and goes back to the caller
  // as the error.
  template <typename T> long Split(long n, T* interleaved, T* front, T* back)
  {
    const long got = static_cast<long>(mReader->Read(interleaved, n));
    for (long i = 0; i < got; ++i)
    {
      front[i] = interleaved[2 * i];
      back[i] = interleaved[2 * i + 1];
    }
    return got;
  }
  std::unique_ptr<SoundReader> mReader;
  std::string mPath;
  std::vector<float> mF;
  std::vector<double> mD;
};

// Gives the synthesised recording the same reading interface as a file. Both forms of Read advance
// the one position, so each call continues where the last one ended.
class DemoSource : public Source
{
public:
  DemoSource(int rate, double seconds, int block) : mDemo(rate, seconds), mF(2 * static_cast<size_t>(block)) {}
  int SampleRate() const override { return mDemo.SampleRate(); }
  long Frames() const override { return mDemo.Frames(); }
  long Read(long n, float* front, float* back) override
  {
    // Cuts the request to what is left and so also marks the end: 1000 frames read in blocks of
    // 512 arrive as 512, 488 and then 0.
    n = std::min(n, mDemo.Frames() - mPos);
    mDemo.Render(mPos, n, front, back);
    mPos += n;
    return n;
  }
  long Read(long n, double* front, double* back) override
  {
    n = std::min(n, mDemo.Frames() - mPos);
    float* f = mF.data();
    // Render delivers floats, so both channels go into mF first, the back one right after the n
    // front samples, and are widened below. Two times the block size is enough for any n up to one
    // block.
    float* b = f + n;
    mDemo.Render(mPos, n, f, b);
    for (long i = 0; i < n; ++i)
    {
      front[i] = f[i];
      back[i] = b[i];
    }
    mPos += n;
    return n;
  }
  std::string Describe() const override
  {
    char buf[96];
    std::snprintf(buf, sizeof buf, "the built-in demo (%.2f s at %d Hz)", static_cast<double>(Frames()) / SampleRate(),
                  SampleRate());
    return buf;
  }
  // Refers to a member, so the reference is valid only while this source lives.
  const DemoRecording& Demo() const { return mDemo; }

private:
  DemoRecording mDemo;
  std::vector<float> mF;
  long mPos = 0;
};

// The block loop for one sample type: read, process, interleave, write.
template <typename T>
bool RenderAll(const hostkit::VstInstance& plug, Source& source, WavWriter& out, int block, PolarMeter* meter,
               long* framesDone, std::string* error)
{
  // Allocated once for a full block and never resized, so the pointers in ins and outs stay valid
  // through the loop.
  std::vector<T> in1(static_cast<size_t>(block)), in2(in1.size()), out1(in1.size()), out2(in1.size());
  std::vector<T> interleaved(2 * in1.size());
  T* ins[2] = {in1.data(), in2.data()};
  T* outs[2] = {out1.data(), out2.data()};
  vst2::AEffect* e = plug.Effect();
  long done = 0;
  for (;;)
  {
    const long n = source.Read(block, in1.data(), in2.data());
    if (n < 0)
    {
      *error = "cannot read the input";
      return false;
    }
    // Zero ends the loop for both kinds of source; whether it came too early is checked after the
    // loop.
    if (n == 0) break;
    // Decided at compile time: each version of the template contains only the call whose pointer
    // types fit its buffers.
    if constexpr (sizeof(T) == sizeof(float))
      e->processReplacing(e, ins, outs, static_cast<vst2::VstInt32>(n));
    else
      e->processDoubleReplacing(e, ins, outs, static_cast<vst2::VstInt32>(n));
    for (long i = 0; i < n; ++i)
    {
      interleaved[static_cast<size_t>(2 * i)] = out1[static_cast<size_t>(i)];
      interleaved[static_cast<size_t>(2 * i + 1)] = out2[static_cast<size_t>(i)];
      if (meter)
        meter->Add(done + i, in1[static_cast<size_t>(i)], in2[static_cast<size_t>(i)], out1[static_cast<size_t>(i)]);
    }
    if (!out.Write(interleaved.data(), n))
    {
      *error = "cannot write the output: " + out.LastError();
      return false;
    }
    done += n;
  }
  *framesDone = done;
  // A short read in the middle is accepted, but the total must match the length the source
  // announced, or the render counts as failed.
  if (done != source.Frames())
  {
    *error = "the input ends early: " + std::to_string(done) + " of " + std::to_string(source.Frames()) +
             " frames could be read";
    return false;
  }
  return true;
}
} // namespace

// Checks the options, reads the saved session, opens the source and the plug-in, sets the
// parameters and renders into a WavWriter. The session is saved next and the WAV is committed
// last, so a failure at an earlier step returns without committing it.
int Cmd_render(const Args& args)
{
  Options opt;
  if (!opt.Parse(kName, args,
                 {{"--output|-o", true},
                  {"--pattern", true},
                  {"--gain", true},
                  {"--block", true},
                  {"--double", false},
                  {"--seconds", true},
                  {"--rate", true},
                  {"--load-state", true},
                  {"--via", true},
                  {"--save-state", true}}))
    return kExitUsage;
  if (opt.WantsHelp())
  {
    PrintHelp();
    return kExitOk;
  }

  // Everything about the command line is checked before any file is touched.
  if (opt.Positional().size() > 1)
    return Fail(kName, kExitUsage, "one input file at most, got %zu", opt.Positional().size());
  // No input argument selects the demo.
  const bool demo = opt.Positional().empty();
  if (!opt.Has("--output")) return Fail(kName, kExitUsage, "no output file (--output OUT.wav)");
  const std::string outPath = opt.Value("--output");
  double pattern = 0.0, gain = 0.0, seconds = DemoRecording::kDefaultSeconds;
  int block = 512, rate = DemoRecording::kDefaultRate;
  if (opt.Has("--pattern") && !opt.Number("--pattern", 0.0, 1.0, &pattern)) return kExitUsage;
  if (opt.Has("--gain") && !opt.Number("--gain", -60.0, 0.0, &gain)) return kExitUsage;
  if (opt.Has("--block") && !opt.Integer("--block", 1, kMaxBlock, &block)) return kExitUsage;
  // A file brings its own length and sample rate, so these options would have no effect on it.
  if (!demo && (opt.Has("--seconds") || opt.Has("--rate")))
    return Fail(kName, kExitUsage, "--seconds and --rate are for the built-in demo, not for an input file");
  if (opt.Has("--seconds") && !opt.Number("--seconds", 0.5, 600.0, &seconds)) return kExitUsage;
  if (opt.Has("--rate") && !opt.Integer("--rate", 8000, 384000, &rate)) return kExitUsage;
  RestorePath via = RestorePath::kParams;
  if (opt.Has("--via"))
  {
    // Without a session to restore, the choice of path would have nothing to act on.
    if (!opt.Has("--load-state")) return Fail(kName, kExitUsage, "--via goes with --load-state");
    if (!ParseRestorePath(opt.Value("--via"), &via))
      return Fail(kName, kExitUsage, "--via is 'params' or 'chunk', not '%s'", opt.Value("--via").c_str());
  }
  const bool useDouble = opt.Has("--double");
  std::string error;

  // Read before the source and plug-in are opened, so an unreadable session stops the command
  // early.
  SessionState loaded;
  if (opt.Has("--load-state") && !LoadSession(opt.Value("--load-state"), &loaded, &error))
    return Fail(kName, kExitFailure, "%s", error.c_str());

  std::unique_ptr<Source> source;
  // Does not own the demo; source does. It is kept because only DemoSource offers Demo(), which
  // the meter needs, and it stays null for a file.
  DemoSource* demoSource = nullptr;
  if (demo)
  {
    auto d = std::make_unique<DemoSource>(rate, seconds, block);
    demoSource = d.get();
    source = std::move(d);
  }
  else
  {
    const std::string inPath = opt.Positional()[0];
    auto reader = std::make_unique<SoundReader>();
    if (!reader->Open(inPath, &error)) return Fail(kName, kExitFailure, "%s", error.c_str());
    if (reader->Channels() != 2)
      return Fail(kName, kExitFailure,
                  "'%s' has %d channel%s; the plug-in needs exactly 2 (front capsule, back capsule)", inPath.c_str(),
                  reader->Channels(), reader->Channels() == 1 ? "" : "s");
    if (!reader->CutShort().empty())
    {
      // Flushed so that earlier normal output comes before the warning when both streams go to the
      // same place.
      std::fflush(stdout);
      std::fprintf(stderr, "qvhost %s: warning: '%s' is cut short: %s; rendering what is there\n", kName,
                   inPath.c_str(), reader->CutShort().c_str());
    }
    source = std::make_unique<FileSource>(std::move(reader), inPath, block);
  }

  hostkit::VstModule module;
  // Declared after the module, so the effect is closed before its library is unloaded.
  hostkit::VstInstance plug;
  // The source has to exist by now, because the plug-in is opened at the source's sample rate.
  if (!OpenPlugin(kName, PluginPath(opt), source->SampleRate(), block, module, plug)) return kExitFailure;
  vst2::AEffect* e = plug.Effect();
  if (e->numInputs != 2 || e->numOutputs != 2)
    return Fail(kName, kExitFailure, "the plug-in has %d inputs and %d outputs; this host drives 2 and 2", e->numInputs,
                e->numOutputs);
  // Both the flag and the pointer are required, since RenderAll calls through the pointer without
  // testing it.
  if (useDouble && (!(e->flags & vst2::effFlagsCanDoubleReplacing) || !e->processDoubleReplacing))
    return Fail(kName, kExitFailure, "the plug-in does not offer processDoubleReplacing");
  if (!useDouble && (!(e->flags & vst2::effFlagsCanReplacing) || !e->processReplacing))
    return Fail(kName, kExitFailure, "the plug-in does not offer processReplacing");

  if (opt.Has("--load-state"))
  {
    if (!RestoreSession(plug, loaded, via, &error)) return Fail(kName, kExitFailure, "%s", error.c_str());
    std::printf("restored '%s' via %s:\n", opt.Value("--load-state").c_str(), RestorePathName(via));
    PrintParameters(stdout, plug);
  }
  // Parameters in their own units; the host interface takes normalised floats.
  if (opt.Has("--pattern")) plug.SetParameter(0, static_cast<float>(pattern));
  // Maps -60 to 0 dB linearly onto 0 to 1: -60 gives 0, -15 gives 0.75 and 0 gives 1.
  if (opt.Has("--gain")) plug.SetParameter(1, static_cast<float>((gain + 60.0) / 60.0));

  // Opened only after the plug-in has passed the checks above, so a plug-in that is turned down
  // leaves the output path alone.
  WavWriter out;
  if (!out.Open(outPath, 2, source->SampleRate(), useDouble, &error))
    return Fail(kName, kExitFailure, "%s: %s", outPath.c_str(), error.c_str());

  // Announced before processing is switched on, and it must agree with the function RenderAll will
  // call.
  plug.Dispatch(vst2::effSetProcessPrecision, 0,
                useDouble ? vst2::kVstProcessPrecision64 : vst2::kVstProcessPrecision32);
  plug.Resume();
  plug.Dispatch(vst2::effStartProcess);
  std::unique_ptr<PolarMeter> meter;
  // Only the demo has a known source angle to sort levels by; for a file the pointer stays null
  // and RenderAll skips the metering.
  if (demoSource) meter = std::make_unique<PolarMeter>(demoSource->Demo());
  long frames = 0;
  // The sample type must match the format passed to out.Open, and useDouble decides both.
  const bool ok = useDouble ? RenderAll<double>(plug, *source, out, block, meter.get(), &frames, &error)
                            : RenderAll<float>(plug, *source, out, block, meter.get(), &frames, &error);
  // Stop and suspend run before ok is looked at, so they pair with start and resume after a failed
  // render too.
  plug.Dispatch(vst2::effStopProcess);
  plug.Suspend();
  if (!ok) return Fail(kName, kExitFailure, "%s; no output written", error.c_str());

  // Captured after the render, so the session holds the state the plug-in ended in. It is written
  // before the WAV is committed; if saving fails, the WAV is not committed either.
  if (opt.Has("--save-state") && !SaveSession(opt.Value("--save-state"), CaptureSession(plug), plug, &error))
    return Fail(kName, kExitFailure, "%s; no output written", error.c_str());
  if (!out.Commit(&error)) return Fail(kName, kExitFailure, "%s: %s", outPath.c_str(), error.c_str());

  // The report comes after both files are finished, so nothing is announced as written that later
  // fails.
  std::printf("rendered %s -> '%s'\n", source->Describe().c_str(), outPath.c_str());
  std::printf("  %ld frames, %s, blocks of %d, %s WAV\n", frames,
              useDouble ? "processDoubleReplacing" : "processReplacing", block,
              useDouble ? "64-bit float" : "32-bit float");
  std::printf("parameters after the render:\n");
  PrintParameters(stdout, plug);
  if (opt.Has("--save-state")) std::printf("session saved to '%s'\n", opt.Value("--save-state").c_str());
  if (meter) meter->Print(stdout);
  return kExitOk;
}
} // namespace qvhost
