#pragma once
// What the X11 tests know of the test plug-in's editor.
#include <cstdint>

namespace editorplug
{
constexpr int kWidth = 120, kHeight = 80;
// Background colour and the fader handle's colour, as 0xRRGGBB.
constexpr uint32_t kBackground = 0x1E3C5A, kHandle = 0xFAC800;
// The fader: vertical, at x 50, length 80, a 20 by 10 handle, parameter 0.
constexpr int kFaderX = 50, kFaderLen = 80, kHandleW = 20, kHandleH = 10;
} // namespace editorplug
