#pragma once
// What a window shows, read back through GDI.

#include <windows.h>

#include <cstdint>
#include <vector>

// The window's client area as R, G, B, A bytes per pixel (A 255), top row
// first, as the framework keeps pictures; empty when GDI fails.
inline std::vector<uint32_t> WindowPixels(HWND window, int width, int height)
{
  BITMAPINFO bmi = {};
  bmi.bmiHeader.biSize = sizeof bmi.bmiHeader;
  bmi.bmiHeader.biWidth = width;
  bmi.bmiHeader.biHeight = -height;
  bmi.bmiHeader.biPlanes = 1;
  bmi.bmiHeader.biBitCount = 32;
  bmi.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  std::vector<uint32_t> pixels;
  HDC mem = CreateCompatibleDC(nullptr);
  HBITMAP dib = CreateDIBSection(mem, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (dib)
  {
    HGDIOBJ old = SelectObject(mem, dib);
    HDC wdc = GetDC(window);
    const bool ok = BitBlt(mem, 0, 0, width, height, wdc, 0, 0, SRCCOPY);
    ReleaseDC(window, wdc);
    GdiFlush();
    if (ok)
    {
      const auto* bgrx = static_cast<const unsigned char*>(bits);
      pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
      for (size_t i = 0; i < pixels.size(); ++i)
      {
        const unsigned char* p = bgrx + 4 * i;
        pixels[i] = 0xFF000000u | (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
      }
    }
    SelectObject(mem, old);
    DeleteObject(dib);
  }
  DeleteDC(mem);
  return pixels;
}
