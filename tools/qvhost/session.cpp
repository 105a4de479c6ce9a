/*
 * Carries a plug-in's state from a live instance to a text file and back. Capturing fills a
 * SessionState, saving renders it as text and writes that through a PendingFile, and loading
 * parses the text into a SessionState again, stopping at the first line that breaks the format.
 * Restoring compares unique IDs first, then uses either the parameter values or the chunk, not
 * both. Saving, loading and restoring report failure by returning false with a reason in the error
 * string.
 */
#include "session.h"

#include "host.h"

#include <bit>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace qvhost
{
namespace
{
// Far beyond any chunk of ours; a larger claim is a broken file.
constexpr long kMaxChunkBytes = 1 << 20;
// Bounds the index a file may name, and so the resize in LoadSession: the highest index accepted
// is 4095.
constexpr int kMaxParams = 4096;

int HexDigit(char c)
{
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
} // namespace

// The match is exact and case-sensitive; on an unknown word *path keeps its old value.
bool ParseRestorePath(const std::string& text, RestorePath* path)
{
  if (text == "params")
    *path = RestorePath::kParams;
  else if (text == "chunk")
    *path = RestorePath::kChunk;
  else
    return false;
  return true;
}

const char* RestorePathName(RestorePath path)
{
  return path == RestorePath::kParams ? "params" : "chunk";
}

SessionState CaptureSession(const hostkit::VstInstance& instance)
{
  SessionState s;
  s.uniqueID = instance.Effect()->uniqueID;
  for (int i = 0; i < instance.Effect()->numParams; ++i) s.params.push_back(instance.GetParameter(i));
  // The 1 selects the program chunk; RestoreSession passes the same 1 to SetChunk, so both sides
  // speak of the same data.
  s.chunk = instance.GetChunk(1);
  return s;
}

// The values come from the state; the instance is asked just for the parameter names. The whole
// text is built in memory before the file is created.
bool SaveSession(const std::string& path, const SessionState& state, const hostkit::VstInstance& instance,
                 std::string* error)
{
  std::ostringstream text;
  text << "qvhost-session 1\n";
  text << "plugin " << FourCCText(state.uniqueID) << ' ' << state.uniqueID << '\n';
  char line[256];
  for (size_t i = 0; i < state.params.size(); ++i)
  {
    const std::string name = instance.GetString(vst2::effGetParamName, static_cast<int>(i));
    // The bit pattern carries the value exactly, 0.25 as 0x3e800000. The decimal and the name
    // after it are for people: LoadSession stops reading the line after the bits.
    std::snprintf(line, sizeof line, "param %zu 0x%08x %.9g %s\n", i, std::bit_cast<uint32_t>(state.params[i]),
                  static_cast<double>(state.params[i]), name.c_str());
    text << line;
  }
  text << "program-chunk " << state.chunk.size() << ' ';
  static const char kHex[] = "0123456789abcdef";
  // High half first, so byte 0x74 becomes "74". An empty chunk writes size 0 and no digits, which
  // LoadSession accepts.
  for (unsigned char b : state.chunk) text << kHex[b >> 4] << kHex[b & 15];
  text << '\n';

  PendingFile file;
  if (!file.Create(path, error)) return false;
  const std::string bytes = text.str();
  if (!file.Write(bytes.data(), bytes.size()))
  {
    *error = "cannot write '" + path + "': " + std::strerror(errno);
    return false;
  }
  return file.Commit(error);
}

// *state is reset once the file is open and then filled line by line, so after a false return it
// may hold part of a file; use it after true.
bool LoadSession(const std::string& path, SessionState* state, std::string* error)
{
  struct stat st
  {
  };
  if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
  {
    *error = "cannot read session file '" + path + "': no such file";
    return false;
  }
  // 4 MiB leaves room for the largest chunk, whose 1 MiB takes 2 MiB as hex digits, plus the
  // parameter lines.
  if (st.st_size > 4 * kMaxChunkBytes)
  {
    *error = "'" + path + "' is too large for a session file";
    return false;
  }
  std::ifstream in(path);
  if (!in)
  {
    *error = "cannot read session file '" + path + "'";
    return false;
  }
  *state = SessionState{};
  std::string line;
  int lineNo = 0;
  bool haveHeader = false, havePlugin = false, haveChunk = false;
  std::vector<bool> seen;
  // Captures lineNo by reference, so the message names the line being read at the time of the
  // call. It returns false so that a check can fail in one statement.
  auto bad = [&](const std::string& why) {
    *error = path + ":" + std::to_string(lineNo) + ": " + why;
    return false;
  };
  while (std::getline(in, line))
  {
    ++lineNo;
    // Skipped lines still count in lineNo, and they may stand before the header.
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string key;
    fields >> key;
    if (!haveHeader)
    {
      std::string version;
      fields >> version;
      if (key != "qvhost-session" || version != "1")
        return bad("not a qvhost session file (first line must be \"qvhost-session 1\")");
      haveHeader = true;
      continue;
    }
    if (key == "plugin")
    {
      std::string code;
      long long id = 0;
      // Reading into a long long lets a number beyond 32 bits be refused here instead of being cut
      // by the cast below.
      if (!(fields >> code >> id) || id < INT32_MIN || id > INT32_MAX) return bad("expected: plugin <code> <number>");
      state->uniqueID = static_cast<int32_t>(id);
      havePlugin = true;
    }
    else if (key == "param")
    {
      long index = -1;
      std::string bits;
      if (!(fields >> index >> bits) || index < 0 || index >= kMaxParams)
        return bad("expected: param <index 0.." + std::to_string(kMaxParams - 1) + "> <0xbits>");
      char* end = nullptr;
      const unsigned long u = std::strtoul(bits.c_str(), &end, 16);
      // strtoul alone would also take shorter numbers or stop at a stray character. Ten characters
      // starting with 0x and read to the end mean exactly eight digits, which fit the 32-bit cast.
      if (bits.rfind("0x", 0) != 0 || bits.size() != 10 || *end != '\0')
        return bad("parameter bits must be 0x and eight hex digits");
      const float v = std::bit_cast<float>(static_cast<uint32_t>(u));
      // Written as a negated range so that NaN fails too: each comparison with NaN is false.
      if (!(v >= 0.0f && v <= 1.0f)) return bad("normalised value outside 0 to 1");
      // Lines may come in any order. If index 2 comes first, both vectors grow to 3, and 0 and 1
      // stay unseen until their own lines arrive. Both must keep the same length, as they share
      // the index.
      if (static_cast<size_t>(index) >= state->params.size())
      {
        state->params.resize(static_cast<size_t>(index) + 1, 0.0f);
        seen.resize(static_cast<size_t>(index) + 1, false);
      }
      if (seen[static_cast<size_t>(index)]) return bad("parameter " + std::to_string(index) + " given twice");
      seen[static_cast<size_t>(index)] = true;
      state->params[static_cast<size_t>(index)] = v;
    }
    else if (key == "program-chunk")
    {
      long size = -1;
      std::string hex;
      // The size is checked before the resize below, so a broken number cannot ask for a huge
      // allocation.
      if (!(fields >> size) || size < 0 || size > kMaxChunkBytes)
        return bad("chunk size missing or beyond " + std::to_string(kMaxChunkBytes) + " bytes");
      fields >> hex;
      // A size of 24 needs 48 digits; an odd count fails as well. Missing digits leave hex empty,
      // which matches just size 0.
      if (hex.size() != static_cast<size_t>(size) * 2)
        return bad("chunk has " + std::to_string(hex.size() / 2) + " bytes, its size says " + std::to_string(size));
      state->chunk.resize(static_cast<size_t>(size));
      for (long i = 0; i < size; ++i)
      {
        const int hi = HexDigit(hex[static_cast<size_t>(2 * i)]), lo = HexDigit(hex[static_cast<size_t>(2 * i + 1)]);
        if (hi < 0 || lo < 0) return bad("chunk is not hexadecimal");
        state->chunk[static_cast<size_t>(i)] = static_cast<unsigned char>(hi * 16 + lo);
      }
      haveChunk = true;
    }
    else
    {
      return bad("unknown item '" + key + "'");
    }
  }
  if (!haveHeader) return bad("empty file, not a qvhost session file");
  if (!havePlugin) return bad("no plugin line");
  // Finds gaps left by the resize, whose 0.0 filler would otherwise pass for a stored value. A
  // file with no param lines passes.
  for (size_t i = 0; i < seen.size(); ++i)
    if (!seen[i]) return bad("parameter " + std::to_string(i) + " missing");
  // The chunk line is optional: without it the chunk path of RestoreSession refuses the state,
  // while the parameter path still works.
  if (!haveChunk) state->chunk.clear();
  return true;
}

// The ID check comes before the choice of path, so a foreign state is refused before the plug-in
// is changed.
bool RestoreSession(const hostkit::VstInstance& instance, const SessionState& state, RestorePath path,
                    std::string* error)
{
  const vst2::AEffect* e = instance.Effect();
  if (state.uniqueID != e->uniqueID)
  {
    *error = "the state belongs to plug-in '" + FourCCText(state.uniqueID) + "', this one is '" +
             FourCCText(e->uniqueID) + "'";
    return false;
  }
  if (path == RestorePath::kParams)
  {
    // Equal counts keep every index in the loop below within the plug-in's range and leave no
    // parameter at its former value.
    if (state.params.size() != static_cast<size_t>(e->numParams))
    {
      *error = "parameter count mismatch: the state holds " + std::to_string(state.params.size()) +
               ", the plug-in has " + std::to_string(e->numParams);
      return false;
    }
    for (size_t i = 0; i < state.params.size(); ++i) instance.SetParameter(static_cast<int>(i), state.params[i]);
    return true;
  }
  if (state.chunk.empty())
  {
    *error = "the state holds no program chunk";
    return false;
  }
  const vst2::VstIntPtr answer = instance.SetChunk(1, state.chunk);
  // An answer of 1 is the sole sign of acceptance; another number is passed on in the message.
  if (answer != 1)
  {
    *error = "the plug-in refused the program chunk (effSetChunk answered " + std::to_string(answer) + ")";
    return false;
  }
  return true;
}

void PrintParameters(std::FILE* to, const hostkit::VstInstance& instance)
{
  for (int i = 0; i < instance.Effect()->numParams; ++i)
  {
    const std::string name = instance.GetString(vst2::effGetParamName, i);
    const std::string display = instance.GetString(vst2::effGetParamDisplay, i);
    const std::string label = instance.GetString(vst2::effGetParamLabel, i);
    // The widths are minimums: a longer name shifts the columns and is not cut.
    std::fprintf(to, "  %d  %-14s %12s %-4s  normalised %.9g\n", i, name.c_str(), display.c_str(), label.c_str(),
                 static_cast<double>(instance.GetParameter(i)));
  }
}
} // namespace qvhost
