// The plug-in processing on one thread, the editor redrawing and taking
// mouse input on another and the host setting parameters on a third, as in
// a DAW. Meaningful under ThreadSanitizer (tests/editor/run_tsan.sh);
// in the normal build it checks that marks from the audio thread arrive.
#include "GraphicsTestSupport.h"
#include "KalvexTestAccess.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace gfxtest;

namespace
{
// Reads a peak value under the plug-in's mutex when drawing, as the meters do.
class PeakControl : public IControl
{
public:
  PeakControl(Kalvex* plug, int x, const IBitmapData* img)
    : IControl(plug, IRECT(x, 0, x + img->w, img->h)), mBitmap(Record(img)), mKalvex(plug)
  {
  }
  bool Draw(IGraphics* g) override
  {
    double v;
    {
      WDL_MutexLock lock(mKalvex->GetMutex());
      v = KalvexTestAccess::peakIn1(*mKalvex);
    }
    IRECT dest = mRECT;
    const int bar = static_cast<int>(std::min(v, 1.0) * mRECT.H());
    dest.T = mRECT.B - bar;
    draws.fetch_add(1, std::memory_order_relaxed);
    return g->DrawBitmap(&mBitmap, &dest, 0, mBitmap.H - bar, &mBlend);
  }
  std::atomic<int> draws{0};

private:
  IBitmap mBitmap;
  Kalvex* mKalvex;
};
} // namespace

TEST(EditorThreads, ProcessingMarksMetersWhileTheEditorDraws)
{
  Kalvex* plug = new Kalvex(IPlugInstanceInfo());
  vst2::AEffect* effect = plug->GetAEffect();
  auto bar = MakeImage(8, 100, [](int x, int y) { return RGBA(x, y, 0, 200); });
  auto handle = SolidImage(10, 10, RGBA(0, 255, 0, 255));
  IBitmap handleRec = Record(handle.get());

  auto* g = new IGraphicsOffscreen(plug, 200, 120);
  int* meters = KalvexTestAccess::meterControls(*plug);
  PeakControl* peaks[4];
  for (int i = 0; i < 4; ++i)
  {
    peaks[i] = new PeakControl(plug, 10 + 20 * i, bar.get());
    meters[i] = g->AttachControl(peaks[i]);
  }
  const int fader = g->AttachControl(new IFaderControl(plug, 150, 0, 110, 1, &handleRec));
  g->HandleMouseOver(true);
  plug->AttachGraphics(g);
  g->RedrawAll();

  std::atomic<bool> stop{false};
  std::thread audio([&] {
    std::vector<float> in1(256), in2(256), out1(256), out2(256);
    float* ins[] = {in1.data(), in2.data()};
    float* outs[] = {out1.data(), out2.data()};
    for (int block = 0; !stop.load(); ++block)
    {
      for (size_t i = 0; i < in1.size(); ++i) in1[i] = in2[i] = (block % 50) * 0.02f;
      effect->processReplacing(effect, ins, outs, 256);
    }
  });
  std::thread host([&] {
    for (int i = 0; !stop.load(); ++i)
    {
      effect->setParameter(effect, 1, static_cast<float>((i % 100) / 100.0));
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  });

  // The editor's thread: timer passes, drags on the fader, hover moves.
  IMouseMod left(true), none;
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
  int passes = 0;
  while (std::chrono::steady_clock::now() < end)
  {
    g->RedrawDirty();
    g->OnMouseDown(155, 20 + passes % 80, &left);
    g->OnMouseDrag(155, 30 + passes % 70, &left);
    g->OnMouseUp(155, 30 + passes % 70, &left);
    g->OnMouseOver(15 + passes % 60, 50, &none);
    ++passes;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  stop.store(true);
  audio.join();
  host.join();

  // Marks from the audio thread reached the editor: the meters were drawn
  // in most passes, not only in the first.
  for (PeakControl* p : peaks) EXPECT_GT(p->draws.load(), passes / 4);
  EXPECT_GE(g->GetControl(fader)->GetValue(), 0.0);
  EXPECT_LE(g->GetControl(fader)->GetValue(), 1.0);
  effect->dispatcher(effect, vst2::effClose, 0, 0, nullptr, 0.0f);
}
