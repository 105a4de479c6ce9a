#pragma once
// Shared pieces of the editor tests: a plug-in base that records what the
// editor tells it, images built in memory, and pixel helpers.

#include "core/IPlugBase.h"
#include "graphics/IGraphicsOffscreen.h"
#include "graphics/IImageResources.h"
#include "graphics/png/PNGWrite.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace gfxtest
{
constexpr uint32_t RGBA(uint32_t r, uint32_t g, uint32_t b, uint32_t a = 255)
{
  return r | (g << 8) | (b << 16) | (a << 24);
}
constexpr uint32_t R(uint32_t p)
{
  return p & 0xFF;
}
constexpr uint32_t G(uint32_t p)
{
  return (p >> 8) & 0xFF;
}
constexpr uint32_t B(uint32_t p)
{
  return (p >> 16) & 0xFF;
}
constexpr uint32_t A(uint32_t p)
{
  return p >> 24;
}

// Two parameters: "Level" 0 to 1, "Gain" -60 to 0 dB. Records the host
// calls and parameter changes as text, in order.
class RecordingPlug : public IPlugBase
{
public:
  RecordingPlug()
    : IPlugBase(2, "2-2", 1, "GraphicsTest", "", "Tests", 0x010000, MakeFourCC('G', 'f', 'x', 'T'),
                MakeFourCC('T', 'e', 's', 't'), 0, false, false, false)
  {
    GetParam(0)->InitDouble("Level", 0.0, 0.0, 1.0, 0.0001);
    GetParam(1)->InitDouble("Gain", 0.0, -60.0, 0.0, 0.0001, "dB");
  }
  void BeginInformHostOfParamChange(int idx) override { log.push_back("begin " + std::to_string(idx)); }
  void InformHostOfParamChange(int idx, double v) override
  {
    log.push_back("inform " + std::to_string(idx));
    informed.push_back(v);
  }
  void EndInformHostOfParamChange(int idx) override { log.push_back("end " + std::to_string(idx)); }
  void InformHostOfProgramChange() override {}
  void OnParamChange(int idx) override { log.push_back("change " + std::to_string(idx)); }

  std::vector<std::string> log;
  std::vector<double> informed;
};

// An image whose pixel (x, y) is f(x, y).
inline std::unique_ptr<IBitmapData> MakeImage(int w, int h, const std::function<uint32_t(int, int)>& f)
{
  auto img = std::make_unique<IBitmapData>();
  img->w = w;
  img->h = h;
  img->pixels.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      img->pixels[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] = f(x, y);
  return img;
}

inline std::unique_ptr<IBitmapData> SolidImage(int w, int h, uint32_t p)
{
  return MakeImage(w, h, [p](int, int) { return p; });
}

inline IBitmap Record(const IBitmapData* img, int frames = 1)
{
  return IBitmap(img, img->w, img->h, frames);
}

// Draws its image, from frame 1, with the blend it was given.
class ImageControl : public IControl
{
public:
  ImageControl(IPlugBase* plug, int x, int y, const IBitmapData* img, IChannelBlend blend = IChannelBlend())
    : IControl(plug, IRECT(x, y, x + img->w, y + img->h)), mBitmap(Record(img))
  {
    mBlend = blend;
  }
  bool Draw(IGraphics* g) override
  {
    ++draws;
    return g->DrawBitmap(&mBitmap, &mRECT, 1, &mBlend);
  }
  int draws = 0;

private:
  IBitmap mBitmap;
};

// Draws nothing; records its mouse events into a shared log as "<name> <event>".
class LogControl : public IControl
{
public:
  LogControl(IPlugBase* plug, IRECT r, std::string name, std::vector<std::string>* log, int paramIdx = -1)
    : IControl(plug, r, paramIdx), mName(std::move(name)), mLog(log)
  {
  }
  void OnMouseDown(int x, int y, IMouseMod*) override { Add("down", x, y); }
  void OnMouseUp(int x, int y, IMouseMod*) override { Add("up", x, y); }
  void OnMouseDrag(int x, int y, int, int, IMouseMod*) override { Add("drag", x, y); }
  void OnMouseDblClick(int x, int y, IMouseMod*) override { Add("dbl", x, y); }
  void OnMouseWheel(int x, int y, IMouseMod*, int) override { Add("wheel", x, y); }
  void OnMouseOver(int x, int y, IMouseMod*) override { Add("over", x, y); }
  void OnMouseOut() override { mLog->push_back(mName + " out"); }
  bool Draw(IGraphics*) override
  {
    ++draws;
    return true;
  }
  int draws = 0;

private:
  void Add(const char* what, int x, int y)
  {
    mLog->push_back(mName + " " + what + " " + std::to_string(x) + "," + std::to_string(y));
  }
  std::string mName;
  std::vector<std::string>* mLog;
};

// Registers a synthetic image as a resource and returns its PNG bytes.
inline std::vector<unsigned char> RegisterPNG(int id, const IBitmapData& img)
{
  std::vector<unsigned char> png = EncodePNG(img.pixels.data(), img.w, img.h);
  RegisterImageResource(id, png.data(), png.size());
  return png;
}
} // namespace gfxtest
