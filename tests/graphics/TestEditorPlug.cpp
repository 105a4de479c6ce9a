// A small VST 2.4 plug-in with an editor of two controls, for the tests
// that open an editor through the VST interface in an X11 window.
#include "TestEditorPlug.h"

#include "graphics/IGraphics.h"
#include "graphics/IImageResources.h"
#include "graphics/png/PNGWrite.h"
#include "vst2/IPlugVST.h"

#include <cstring>
#include <new>
#include <vector>

using namespace editorplug;

namespace
{
constexpr int kBackgroundId = 901, kHandleId = 902;

uint32_t FromRGB(uint32_t rgb)
{
  // Red and blue trade places and alpha becomes 255: 0x1E3C5A turns into 0xFF5A3C1E, with red in
  // the lowest byte.
  return ((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16) | 0xFF000000u;
}

void RegisterSolid(int id, int w, int h, uint32_t rgb)
{
  std::vector<uint32_t> px(static_cast<size_t>(w * h), FromRGB(rgb));
  std::vector<unsigned char> png = EncodePNG(px.data(), w, h);
  RegisterImageResource(id, png.data(), png.size());
}

class TestEditorPlug : public IPlugVST
{
public:
  explicit TestEditorPlug(IPlugInstanceInfo info)
    : IPlugVST(info, 1, "2-2", 1, "EditorTest", "", "Tests", 0x010000, MakeFourCC('Q', 'v', 'E', 't'),
               MakeFourCC('T', 'e', 's', 't'))
  {
    GetParam(0)->InitDouble("Level", 1.0, 0.0, 1.0, 0.0001);
    // Both images must be registered before AttachBackground and LoadIBitmap ask for them by ID
    // below.
    RegisterSolid(kBackgroundId, kWidth, kHeight, kBackground);
    RegisterSolid(kHandleId, kHandleW, kHandleH, kHandle);
    IGraphics* g = MakePlatformGraphics(this, kWidth, kHeight, 0);
    g->AttachBackground(kBackgroundId, "resources/img/bg.png");
    IBitmap handle = g->LoadIBitmap(kHandleId, "resources/img/handle.png");
    // The track runs from y 0 over the full height of 80, so the 10 pixel handle has 70 pixels of
    // travel.
    g->AttachControl(new IFaderControl(this, kFaderX, 0, kFaderLen, 0, &handle, IFaderControl::kVertical));
    g->HandleMouseOver(true);
    // Attaching sets bound controls from their parameters, so the fader must be in place and
    // parameter 0 initialised by now.
    AttachGraphics(g);
    MakeDefaultPreset("-", 1);
  }
};
} // namespace

VST_EXPORT vst2::AEffect* VSTPluginMain(vst2::HostCallback hostCallback)
{
  IPlugInstanceInfo info;
  info.mVSTHostCallback = hostCallback;
  // With nothrow a failed allocation gives null, which the next line passes on to the host as a
  // null effect.
  TestEditorPlug* plug = new (std::nothrow) TestEditorPlug(info);
  return plug ? plug->GetAEffect() : nullptr;
}
