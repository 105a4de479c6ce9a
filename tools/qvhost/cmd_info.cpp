// qvhost info: what a VST 2.4 host learns when it loads the plug-in.

#include "commands.h"
#include "host.h"
#include "options.h"

#include <cstdio>
#include <string>

namespace qvhost
{
namespace
{
constexpr const char* kName = "info";

void PrintHelp()
{
  std::printf("usage: qvhost info [--plugin PATH]\n\n"
              "Loads the plug-in through its entry point and prints what a host sees:\n"
              "names, IDs, version, channels, flags, parameters and programs.\n");
}

// Lists the known flag names separated by commas. The loop also collects the table's bits in
// known, so that a set bit outside the table shows up: has-editor plus an unlisted bit gives
// "has-editor, others", and zero gives "none".
std::string Flags(vst2::VstInt32 flags)
{
  static const struct
  {
    vst2::VstInt32 bit;
    const char* name;
  } kFlags[] = {
    {vst2::effFlagsHasEditor, "has-editor"},           {vst2::effFlagsCanReplacing, "can-replace"},
    {vst2::effFlagsProgramChunks, "program-chunks"},   {vst2::effFlagsIsSynth, "synth"},
    {vst2::effFlagsNoSoundInStop, "no-sound-in-stop"}, {vst2::effFlagsCanDoubleReplacing, "can-double-replace"},
  };
  std::string s;
  vst2::VstInt32 known = 0;
  for (const auto& f : kFlags)
  {
    known |= f.bit;
    if (flags & f.bit) s += (s.empty() ? "" : ", ") + std::string(f.name);
  }
  if (flags & ~known) s += (s.empty() ? "" : ", ") + std::string("others");
  return s.empty() ? "none" : s;
}

// Separates a plug-in that reports the unknown category from one whose category has no name here;
// the caller prints the number as well.
const char* Category(vst2::VstIntPtr c)
{
  switch (c)
  {
    case vst2::kPlugCategEffect:
      return "effect";
    case vst2::kPlugCategSynth:
      return "instrument";
    case vst2::kPlugCategUnknown:
      return "unknown";
    default:
      return "other";
  }
}

// Quotes make leading and trailing blanks visible, and an empty answer still prints something.
std::string Quoted(const std::string& s)
{
  return s.empty() ? "(empty)" : "\"" + s + "\"";
}
} // namespace

// Asks the plug-in through the dispatcher and reads the rest from its effect record; no audio is
// processed. The instance closes itself on return.
int Cmd_info(const Args& args)
{
  Options opt;
  if (!opt.Parse(kName, args, {})) return kExitUsage;
  if (opt.WantsHelp())
  {
    PrintHelp();
    return kExitOk;
  }
  if (!opt.Positional().empty())
    return Fail(kName, kExitUsage, "unexpected argument '%s'", opt.Positional()[0].c_str());

  const std::string path = PluginPath(opt);
  hostkit::VstModule module;
  // Declared after the module so that it is destroyed first, while the plug-in's code is still
  // loaded.
  hostkit::VstInstance p;
  if (!OpenPlugin(kName, path, 44100.0, 512, module, p)) return kExitFailure;
  const vst2::AEffect* e = p.Effect();

  std::printf("plug-in         %s\n", path.c_str());
  std::printf("effect name     %s\n", Quoted(p.GetString(vst2::effGetEffectName)).c_str());
  std::printf("vendor          %s\n", Quoted(p.GetString(vst2::effGetVendorString)).c_str());
  std::printf("product         %s\n", Quoted(p.GetString(vst2::effGetProductString)).c_str());
  std::printf("unique ID       '%s' (%d, 0x%08x)\n", FourCCText(e->uniqueID).c_str(), e->uniqueID,
              static_cast<unsigned>(e->uniqueID));
  std::printf("version         %d (vendor version %ld)\n", e->version,
              static_cast<long>(p.Dispatch(vst2::effGetVendorVersion)));
  std::printf("VST version     %ld\n", static_cast<long>(p.Dispatch(vst2::effGetVstVersion)));
  const vst2::VstIntPtr category = p.Dispatch(vst2::effGetPlugCategory);
  std::printf("category        %s (%ld)\n", Category(category), static_cast<long>(category));
  std::printf("channels        %d in, %d out\n", e->numInputs, e->numOutputs);
  std::printf("latency         %d samples\n", e->initialDelay);
  std::printf("flags           0x%04x: %s\n", static_cast<unsigned>(e->flags), Flags(e->flags).c_str());
  // Goes by the function pointers, not the flags, so this line and the one above can differ.
  std::printf("process calls   %s%s%s\n", e->process ? "accumulating " : "", e->processReplacing ? "replacing " : "",
              e->processDoubleReplacing ? "double-replacing" : "");
  // A writable array, because the dispatcher takes a non-const pointer and a string literal would
  // not convert to one.
  char midi[] = "receiveVstMidiEvent";
  const vst2::VstIntPtr canMidi = p.Dispatch(vst2::effCanDo, 0, 0, midi);
  // Only a positive answer counts as yes; in VST 2.4 zero means "don't know" and -1 means no, and
  // both print "no".
  std::printf("MIDI input      %s\n", canMidi > 0 ? "yes" : "no");

  std::printf("parameters      %d\n", e->numParams);
  for (int i = 0; i < e->numParams; ++i)
  {
    const std::string name = p.GetString(vst2::effGetParamName, i);
    const std::string display = p.GetString(vst2::effGetParamDisplay, i);
    const std::string label = p.GetString(vst2::effGetParamLabel, i);
    const bool automatable = p.Dispatch(vst2::effCanBeAutomated, i) != 0;
    // Nine significant digits are enough to tell any two float values apart.
    std::printf("  %d  %-14s %12s %-4s  normalised %.9g%s\n", i, name.c_str(), display.c_str(), label.c_str(),
                static_cast<double>(p.GetParameter(i)), automatable ? ", automatable" : "");
  }

  // Fetched once, before the list, to mark the matching index below.
  const vst2::VstIntPtr current = p.Dispatch(vst2::effGetProgram);
  std::printf("programs        %d\n", e->numPrograms);
  for (int i = 0; i < e->numPrograms; ++i)
  {
    // Zeroed and with its last byte forced to zero after the call, so the printed name ends inside
    // the array even when the plug-in leaves out the terminator.
    char name[vst2::kVstMaxProgNameLen + 8] = {};
    p.Dispatch(vst2::effGetProgramNameIndexed, i, 0, name);
    name[sizeof(name) - 1] = '\0';
    std::printf("  %d  \"%s\"%s\n", i, name, i == current ? " (current)" : "");
  }
  return kExitOk;
}
} // namespace qvhost
