// qvhost: loads the plug-in through its exported entry point and drives it
// through the VST 2.4 interface only, as a DAW does.

#include "commands.h"
#include "host.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace
{
using namespace qvhost;

// The same list that declares the functions in commands.h fills this table, so one entry in
// commands.def does both. Its Cmd_ function must exist or the link fails.
const Command kCommands[] = {
#define QV_COMMAND(name, summary) {#name, summary, &Cmd_##name},
#include "commands.def"
#undef QV_COMMAND
};

void PrintUsage(std::FILE* to)
{
  std::fprintf(to, "usage: qvhost <command> [options]\n\ncommands:\n");
  for (const Command& c : kCommands) std::fprintf(to, "  %-8s %s\n", c.name, c.summary);
  std::fprintf(to, "\nEvery command takes --plugin PATH (default: $QVHOST_PLUGIN, else the plug-in of this build)\n"
                   "and --help. Exit status: 0 done, 1 the work failed, 2 bad command line.\n");
}
} // namespace

int main(int argc, char** argv)
{
  if (argc < 2)
  {
    // Usage goes to stderr with status 2 when the command is missing, but to stdout with status 0
    // when asked for.
    PrintUsage(stderr);
    return kExitUsage;
  }
  const std::string name = argv[1];
  if (name == "help" || name == "--help" || name == "-h")
  {
    PrintUsage(stdout);
    return kExitOk;
  }
  // With argc at least 2 the range is valid, and empty when nothing follows the command.
  const Args args(argv + 2, argv + argc);
  for (const Command& c : kCommands)
    if (name == c.name)
    {
      const int rc = c.run(args);
      std::fflush(stdout);
      return rc;
    }
  std::fprintf(stderr, "qvhost: unknown command '%s'\n", name.c_str());
  PrintUsage(stderr);
  return kExitUsage;
}
