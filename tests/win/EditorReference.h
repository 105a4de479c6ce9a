#pragma once
// The editor states whose pictures the Windows editor must reproduce, and
// where their Linux offscreen renderings are kept.

struct EditorReference
{
  const char* file;    // under tests/win/fixtures/
  float pattern, gain; // normalised values set through the VST interface
};

constexpr EditorReference kEditorReferences[] = {
  {"editor-default.png", 0.0f, 1.0f},
  {"editor-cardioid-minus20.png", 0.75f, 0.5f},
};
