/*
 * Turns a command's arguments into a map of option values and a list of positional arguments,
 * checked against the options that command declares. Parse must run first; the getters then look
 * up what it stored, and Number and Integer convert the text and check its range. Errors are
 * printed where they are found, so a caller that gets false only has to return its exit code.
 */
#include "options.h"

#include "host.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace qvhost
{
namespace
{
struct Known
{
  std::string name;
  bool takesValue;
};

std::vector<Known> Expand(std::initializer_list<OptionSpec> specs, std::map<std::string, std::string>* aliases)
{
  // These two, and -h, are accepted by every command without being declared.
  std::vector<Known> known = {{"--plugin", true}, {"--help", false}};
  (*aliases)["-h"] = "--help";
  for (const OptionSpec& s : specs)
  {
    const std::string text = s.name;
    const size_t bar = text.find('|');
    // A spec such as "--name|-n" splits into name and alias. Without a bar, find gives npos and
    // substr returns the whole text.
    const std::string name = text.substr(0, bar);
    known.push_back({name, s.takesValue});
    if (bar != std::string::npos) (*aliases)[text.substr(bar + 1)] = name;
  }
  return known;
}
} // namespace

bool Options::Parse(const char* command, const Args& args, std::initializer_list<OptionSpec> specs)
{
  mCommand = command;
  std::map<std::string, std::string> aliases;
  const std::vector<Known> known = Expand(specs, &aliases);
  bool onlyPositional = false;
  for (size_t i = 0; i < args.size(); ++i)
  {
    const std::string& arg = args[i];
    // A lone "-" is shorter than 2 characters and so counts as positional.
    if (onlyPositional || arg.size() < 2 || arg[0] != '-')
    {
      mPositional.push_back(arg);
      continue;
    }
    if (arg == "--")
    {
      onlyPositional = true;
      continue;
    }
    std::string name = arg, value;
    bool inlineValue = false;
    // Only names starting with "--" split at '='. "-n=5" is looked up whole and ends as an unknown
    // option.
    if (const size_t eq = arg.find('='); eq != std::string::npos && arg.rfind("--", 0) == 0)
    {
      name = arg.substr(0, eq);
      value = arg.substr(eq + 1);
      inlineValue = true;
    }
    // Resolved before the lookup and the check for repeats, so an alias and its full name count as
    // the same option.
    if (auto a = aliases.find(name); a != aliases.end()) name = a->second;
    const Known* k = nullptr;
    for (const Known& candidate : known)
      if (candidate.name == name) k = &candidate;
    if (!k)
    {
      Fail(command, kExitUsage, "unknown option '%s'", arg.c_str());
      return false;
    }
    if (Has(name))
    {
      Fail(command, kExitUsage, "option '%s' given twice", name.c_str());
      return false;
    }
    if (k->takesValue && !inlineValue)
    {
      if (i + 1 >= args.size())
      {
        Fail(command, kExitUsage, "option '%s' needs a value", name.c_str());
        return false;
      }
      // The next argument is taken whatever it starts with, so "-3" can be a value.
      value = args[++i];
    }
    // An empty value ("-o ''") is no value either.
    if (k->takesValue && value.empty())
    {
      Fail(command, kExitUsage, "option '%s' needs a value", name.c_str());
      return false;
    }
    else if (!k->takesValue && inlineValue)
    {
      Fail(command, kExitUsage, "option '%s' takes no value", name.c_str());
      return false;
    }
    // A flag is stored with an empty value; its presence in the map is what counts.
    mValues[name] = value;
  }
  return true;
}

std::string Options::Value(const std::string& name) const
{
  const auto it = mValues.find(name);
  return it == mValues.end() ? std::string() : it->second;
}

bool Options::Number(const std::string& name, double lo, double hi, double* out) const
{
  const std::string text = Value(name);
  char* end = nullptr;
  // strtod sets errno on a range error but does not clear it on success, so an old ERANGE would be
  // mistaken for a new one.
  errno = 0;
  const double v = std::strtod(text.c_str(), &end);
  // "12x" leaves end on the 'x'. strtod also accepts "inf" and "nan", and a NaN would slip through
  // the range check below, since both comparisons are false for it.
  if (text.empty() || *end != '\0' || errno == ERANGE || !std::isfinite(v))
  {
    Fail(mCommand, kExitUsage, "%s wants a number, not '%s'", name.c_str(), text.c_str());
    return false;
  }
  if (v < lo || v > hi)
  {
    Fail(mCommand, kExitUsage, "%s %s is outside %g to %g", name.c_str(), text.c_str(), lo, hi);
    return false;
  }
  *out = v;
  return true;
}

bool Options::Integer(const std::string& name, long lo, long hi, int* out) const
{
  const std::string text = Value(name);
  char* end = nullptr;
  errno = 0;
  const long v = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0' || errno == ERANGE)
  {
    Fail(mCommand, kExitUsage, "%s wants a whole number, not '%s'", name.c_str(), text.c_str());
    return false;
  }
  // Checked while still a long: lo and hi must lie within int for the cast below to keep the
  // value. *out is untouched on failure.
  if (v < lo || v > hi)
  {
    Fail(mCommand, kExitUsage, "%s %s is outside %ld to %ld", name.c_str(), text.c_str(), lo, hi);
    return false;
  }
  *out = static_cast<int>(v);
  return true;
}
} // namespace qvhost
