// Editor redraw cost, with the editor's own images at the layout's
// positions: a timer pass in which only the four meters are dirty, and a
// full redraw of the 550 by 370 editor. Goals: the meter pass under 0.1 ms,
// the full redraw under 2 ms.
#include "core/IPlugBase.h"
#include "graphics/IGraphicsOffscreen.h"
#include "graphics/IImageResources.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace
{
// The bare plug the controls attach to. Its host notifications do nothing, so a redraw costs only
// drawing.
class BenchPlug : public IPlugBase
{
public:
  BenchPlug()
    : IPlugBase(2, "2-2", 1, "Bench", "", "Bench", 0x010000, MakeFourCC('B', 'n', 'c', 'h'),
                MakeFourCC('B', 'n', 'c', 'h'), 0, false, false, false)
  {
    // The index matters: the horizontal fader in Editor is bound to parameter 0 and the other two
    // faders to parameter 1.
    GetParam(0)->InitDouble("Polar Pattern", 0.0, 0.0, 1.0, 0.0078125);
    GetParam(1)->InitDouble("Output Gain", 0.0, -60.0, 0.0, 0.000244140625, "dB");
  }
  void BeginInformHostOfParamChange(int) override {}
  void InformHostOfParamChange(int, double) override {}
  void EndInformHostOfParamChange(int) override {}
  void InformHostOfProgramChange() override {}
};

// Draws the lowest part of its bar, as the meters do, for a level in [0, 1].
class Meter : public IControl
{
public:
  // Keeps its own IBitmap by value, because the one passed in is a local of Editor's constructor.
  // The rectangle covers the whole image.
  Meter(IPlugBase* plug, int x, int y, IBitmap* bmp)
    : IControl(plug, IRECT(x, y, x + bmp->W, y + bmp->H)), mBitmap(*bmp)
  {
  }
  bool Draw(IGraphics* g) override
  {
    // With a bar image 200 high, level 0.5 gives bar = 100: the target starts 100 above the bottom
    // edge and the source at row 100. Moving both by the same amount keeps the picture still while
    // its top edge rises. The cast drops fractions of a pixel.
    const int bar = static_cast<int>(level * mRECT.H());
    IRECT dest = mRECT;
    dest.T = mRECT.B - bar;
    return g->DrawBitmap(&mBitmap, &dest, 0, mBitmap.H - bar, &mBlend);
  }
  // BM_MeterPass writes this directly and must call SetDirty afterwards; the full redraw keeps
  // 0.5.
  double level = 0.5;

private:
  IBitmap mBitmap;
};

// Reads a whole image file and registers its bytes under the id that LoadIBitmap later asks for.
// Returns false if the file can't be opened.
bool RegisterFile(int id, const char* file)
{
  const std::string path = std::string(QV_IMAGE_DIR) + "/" + file;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  std::vector<unsigned char> bytes;
  unsigned char buf[65536];
  // fread may return fewer bytes than asked, so only n bytes are appended; a count of 0 ends the
  // loop.
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) bytes.insert(bytes.end(), buf, buf + n);
  std::fclose(f);
  RegisterImageResource(id, bytes.data(), bytes.size());
  return true;
}

// The editor's twenty-nine controls: the background and twenty-eight
// alpha-blended ones (the custom buttons as plain image controls).
struct Editor
{
  Editor()
  {
    // The order is fixed: entry i gets id 150 + i, so patterns.png at index 3 is the image loaded
    // as 153 below.
    const char* files[] = {"background.png",
                           "logo.png",
                           "in_regler.png",
                           "patterns.png",
                           "soundpattern_slider.png",
                           "verlauf.png",
                           "info_button_r.png",
                           "info_button_n.png",
                           "out_regler.png",
                           "shapes.png",
                           "scala_main_spindpattern.png",
                           "scala_verlauf.png",
                           "soundpattern_frame.png",
                           "pattern_auswahl_a.png",
                           "pattern_auswahl_i.png",
                           "regler_rechts_n.png",
                           "regler_links_n.png"};
    // RegisterFile stands left of the && so that the remaining files are still registered after
    // one has failed.
    for (int i = 0; i < 17; ++i) ok = RegisterFile(150 + i, files[i]) && ok;
    g = new IGraphicsOffscreen(&plug, 550, 370);
    g->AttachBackground(150, "resources/img/background.png");
    // Each call passes the same path, so the id alone tells the images apart.
    auto load = [&](int id, int frames = 1) { return g->LoadIBitmap(id, "resources/img/x.png", frames); };
    IBitmap logo = load(151), patterns = load(153), in = load(152), bar = load(155), scale = load(161), out = load(158);
    // Controls are drawn in the order they are attached, so each scale must follow the meters it
    // overlays.
    g->AttachControl(new IBitmapControl(&plug, 17, 17, -1, &logo));
    g->AttachControl(new IBitmapControl(&plug, 17, 305, -1, &patterns));
    g->AttachControl(new IBitmapControl(&plug, 17, 56, -1, &in));
    const int meterX[4] = {33, 92, 441, 500};
    for (int i = 0; i < 2; ++i) meters.push_back(new Meter(&plug, meterX[i], 86, &bar));
    for (int i = 0; i < 2; ++i) g->AttachControl(meters[static_cast<size_t>(i)]);
    for (int i = 0; i < 2; ++i) g->AttachControl(new IBitmapControl(&plug, meterX[i], 86, -1, &scale));
    g->AttachControl(new IBitmapControl(&plug, 425, 56, -1, &out));
    for (int i = 2; i < 4; ++i) meters.push_back(new Meter(&plug, meterX[i], 86, &bar));
    for (int i = 2; i < 4; ++i) g->AttachControl(meters[static_cast<size_t>(i)]);
    for (int i = 2; i < 4; ++i) g->AttachControl(new IBitmapControl(&plug, meterX[i], 86, -1, &scale));
    IBitmap left = load(166), right = load(165), info = load(157), frame = load(162), slider = load(154);
    g->AttachControl(new IFaderControl(&plug, 429, 79, 214, 1, &left));
    g->AttachControl(new IFaderControl(&plug, 496, 79, 214, 1, &right));
    g->AttachControl(new IBitmapControl(&plug, 513, 17, -1, &info));
    g->AttachControl(new IBitmapControl(&plug, 17, 305, -1, &frame));
    g->AttachControl(new IFaderControl(&plug, 17, 305, 516, 0, &slider, IFaderControl::kHorizontal));
    IBitmap button = load(164);
    // Nine buttons 57 pixels apart, from x = 39 to x = 495.
    for (int i = 0; i < 9; ++i) g->AttachControl(new IBitmapControl(&plug, 39 + 57 * i, 355, -1, &button));
    IBitmap shapes = load(159, 128), grid = load(160);
    g->AttachControl(new IBitmapControl(&plug, 161, 36, -1, &shapes));
    g->AttachControl(new IBitmapControl(&plug, 134, 26, -1, &grid));
    plug.AttachGraphics(g);
    // Draws everything once outside the timing, so that later passes find only the meters dirty.
    g->RedrawDirty();
  }
  BenchPlug plug;
  IGraphicsOffscreen* g = nullptr;
  std::vector<Meter*> meters;
  bool ok = true;
};

void BM_MeterPass(benchmark::State& state)
{
  Editor e;
  // After SkipWithError the timed loop runs no iterations.
  if (!e.ok) state.SkipWithError("editor images not found");
  int n = 0;
  for (auto _ : state)
  {
    for (Meter* m : e.meters)
    {
      // Steps through 0.30, 0.35 and so on to 0.75, then starts again, so the bar differs from one
      // pass to the next.
      m->level = 0.3 + 0.05 * (n % 10);
      m->SetDirty(true);
    }
    benchmark::DoNotOptimize(e.g->RedrawDirty());
    ++n;
  }
}
BENCHMARK(BM_MeterPass)->Unit(benchmark::kMicrosecond);

void BM_FullRedraw(benchmark::State& state)
{
  Editor e;
  if (!e.ok) state.SkipWithError("editor images not found");
  for (auto _ : state)
  {
    e.g->RedrawAll();
    benchmark::ClobberMemory();
  }
  // Reported beside the time, so a change in the number of controls is noticed when results are
  // compared.
  state.counters["controls"] = e.g->NControls();
}
BENCHMARK(BM_FullRedraw)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
