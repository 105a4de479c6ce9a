#pragma once
// What a DAW keeps of the plug-in in its project, and how it gives it back.
//
// A session file is text, one item per line:
//
//   qvhost-session 1
//   plugin QRVT 1364350548
//   param 0 0x3e800000 0.25 Polar Pattern
//   param 1 0x3f4ccccd 0.800000012 Output Gain
//   program-chunk 24 7466667000000100...
//
// - the first line is exactly "qvhost-session 1";
// - "plugin": the unique ID as four characters and as a number; a restore
//   refuses a file made with another plug-in;
// - "param <index> <bits>": the normalised value the host keeps, as the
//   32-bit pattern of the float (exact); what follows is for reading only;
// - "program-chunk <bytes> <hex>": the plug-in's effGetChunk answer for the
//   program, byte for byte;
// - lines starting with '#' and empty lines are ignored.

#include "VstHost.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace qvhost
{
struct SessionState
{
  int32_t uniqueID = 0;
  std::vector<float> params;        // normalised, index order
  std::vector<unsigned char> chunk; // program chunk
};

enum class RestorePath
{
  kParams, // setParameter with each kept normalised value
  kChunk,  // effSetChunk with the program chunk
};

bool ParseRestorePath(const std::string& text, RestorePath* path);
const char* RestorePathName(RestorePath path);

// Reads what a host keeps: getParameter for every parameter, effGetChunk (program).
SessionState CaptureSession(const hostkit::VstInstance& instance);

bool SaveSession(const std::string& path, const SessionState& state, const hostkit::VstInstance& instance,
                 std::string* error);
bool LoadSession(const std::string& path, SessionState* state, std::string* error);

// Hands the state to the instance by one path. False with a reason when the
// state does not fit the plug-in or the plug-in refuses it.
bool RestoreSession(const hostkit::VstInstance& instance, const SessionState& state, RestorePath path,
                    std::string* error);

// Every parameter as the host shows it: name, display, label, normalised value.
void PrintParameters(std::FILE* to, const hostkit::VstInstance& instance);
} // namespace qvhost
