#pragma once
// Command-line options of one command: "--name value", "--name=value",
// flags without a value, and positional arguments. Every command also
// accepts --plugin PATH and --help.

#include "commands.h"

#include <initializer_list>
#include <map>
#include <string>
#include <vector>

namespace qvhost
{
struct OptionSpec
{
  const char* name; // "--pattern"; a short alias may follow after '|': "--output|-o"
  bool takesValue;
};

class Options
{
public:
  // Prints the problem (with the command's name) and returns false.
  bool Parse(const char* command, const Args& args, std::initializer_list<OptionSpec> specs);

  bool Has(const std::string& name) const { return mValues.count(name) != 0; }
  std::string Value(const std::string& name) const;
  const std::vector<std::string>& Positional() const { return mPositional; }
  bool WantsHelp() const { return Has("--help"); }

  // Typed values within [lo, hi]; print the problem and return false.
  bool Number(const std::string& name, double lo, double hi, double* out) const;
  bool Integer(const std::string& name, long lo, long hi, int* out) const;

private:
  const char* mCommand = "";
  std::map<std::string, std::string> mValues;
  std::vector<std::string> mPositional;
};
} // namespace qvhost
