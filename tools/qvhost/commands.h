#pragma once
// What every command shares: its arguments, exit codes and the table entry.

#include <string>
#include <vector>

namespace qvhost
{
// The arguments after the command name.
using Args = std::vector<std::string>;

constexpr int kExitOk = 0;
constexpr int kExitFailure = 1; // the work itself failed: a file, the plug-in
constexpr int kExitUsage = 2;   // the command line is wrong

struct Command
{
  const char* name;
  const char* summary;
  int (*run)(const Args& args);
};

#define QV_COMMAND(name, summary) int Cmd_##name(const Args& args);
#include "commands.def"
#undef QV_COMMAND
} // namespace qvhost
