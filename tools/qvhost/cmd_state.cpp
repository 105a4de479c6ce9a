// qvhost state: the second half of a session round trip. A saved session
// goes into a fresh instance, as a DAW reopening a project does.

#include "commands.h"
#include "host.h"
#include "options.h"
#include "session.h"

#include <cstdio>
#include <string>

namespace qvhost
{
namespace
{
constexpr const char* kName = "state";

void PrintHelp()
{
  std::printf("usage: qvhost state SESSION [--via params|chunk] [--plugin PATH]\n\n"
              "Restores a session saved by 'qvhost render --save-state' into a fresh\n"
              "instance and prints the parameters as the host then sees them.\n"
              "  --via params   setParameter with the kept normalised values (default;\n"
              "                 what a host does, since the plug-in announces no chunks)\n"
              "  --via chunk    effSetChunk with the saved program chunk\n"
              "It then reads the state back and says whether it equals the saved one.\n");
}

// First differing byte, or -1.
long FirstDifference(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b)
{
  // Only the common prefix is compared byte by byte, so neither vector is read past its end.
  const size_t n = a.size() < b.size() ? a.size() : b.size();
  for (size_t i = 0; i < n; ++i)
    if (a[i] != b[i]) return static_cast<long>(i);
  // With an equal prefix, the longer one first differs where the shorter ends: 10 bytes against 12
  // gives 10, two empty vectors give -1.
  return a.size() == b.size() ? -1 : static_cast<long>(n);
}
} // namespace

int Cmd_state(const Args& args)
{
  Options opt;
  // Parse has already printed what is wrong, so only the exit code is left to return.
  if (!opt.Parse(kName, args, {{"--via", true}})) return kExitUsage;
  // Checked before the session count, so that --help works without a session file.
  if (opt.WantsHelp())
  {
    PrintHelp();
    return kExitOk;
  }
  if (opt.Positional().size() != 1) return Fail(kName, kExitUsage, "expected one session file");
  RestorePath via = RestorePath::kParams;
  if (opt.Has("--via") && !ParseRestorePath(opt.Value("--via"), &via))
    return Fail(kName, kExitUsage, "--via is 'params' or 'chunk', not '%s'", opt.Value("--via").c_str());

  const std::string path = opt.Positional()[0];
  SessionState saved;
  std::string error;
  // The session is read before the plug-in is loaded, so a bad file ends the command early.
  if (!LoadSession(path, &saved, &error)) return Fail(kName, kExitFailure, "%s", error.c_str());

  // Declared before the instance and so destroyed after it: the module is still there while the
  // instance goes.
  hostkit::VstModule module;
  hostkit::VstInstance plug;
  if (!OpenPlugin(kName, PluginPath(opt), 44100.0, 512, module, plug)) return kExitFailure;
  if (!RestoreSession(plug, saved, via, &error)) return Fail(kName, kExitFailure, "%s", error.c_str());

  std::printf("restored '%s' via %s into a fresh instance:\n", path.c_str(), RestorePathName(via));
  PrintParameters(stdout, plug);

  const SessionState now = CaptureSession(plug);
  size_t sameParams = 0;
  // The match is exact, with no tolerance. The loop stops at the shorter list, hence the size
  // check below: 5 saved and 6 current values with 5 matches would otherwise pass as identical.
  for (size_t i = 0; i < now.params.size() && i < saved.params.size(); ++i)
    if (now.params[i] == saved.params[i]) ++sameParams;
  std::printf("host-kept parameters: %s\n",
              sameParams == saved.params.size() && now.params.size() == saved.params.size()
                ? "identical to the saved ones"
                : "differ from the saved ones");
  // Without this case an empty saved chunk would be reported as a difference from byte 0.
  if (saved.chunk.empty())
    std::printf("program chunk: none saved\n");
  else if (const long at = FirstDifference(now.chunk, saved.chunk); at < 0)
    std::printf("program chunk: identical to the saved one (%zu bytes)\n", now.chunk.size());
  else
    std::printf("program chunk: differs from the saved one from byte %ld on\n", at);
  // A difference is only printed. The exit status is still 0, so a script has to read the text.
  return kExitOk;
}
} // namespace qvhost
