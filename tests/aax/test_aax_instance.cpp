// The AAX wrapper with the plug-in in the same process: what EffectInit,
// the render entry and the editor glue do to the plug-in's own state.
#include "AaxHost.h"
#include "KalvexAAXDescription.h"
#include "KalvexTestAccess.h"
#include "StateBytes.h"

#include "graphics/IGraphics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

using aaxhost::Instance;
using aaxhost::Recorder;
using A = KalvexTestAccess;

namespace
{
// Registers the plug-in once per process and keeps the recorder and the found entry in statics, so
// that every test shares the same description and the reference stays usable after the call
// returns.
const Recorder::Effect& Effect()
{
  static Recorder rec;
  static const Recorder::Effect* effect = [] {
    const AAX_HostCollection host = rec.Collection();
    void* def = nullptr;
    EXPECT_EQ(AAXRegisterPlugin(&host, &def), AAX_SUCCESS);
    return rec.FindEffect("com.Ombrel.aax.Quorventa");
  }();
  return *effect;
}

// The plug-in is linked into this test program, so the interface pointer can be cast down to the
// concrete class and its private state read through A. The tests call this after Open has
// succeeded.
Kalvex& Plug(Instance& inst)
{
  return *dynamic_cast<Kalvex*>(inst.Params());
}

// The framework's wrapper around a plug-in that only counts.
class CountingPlug : public IPlugAAX
{
public:
  // Plug-in indices 0 and 1 become the host IDs "1" and "2"; the host list also starts with
  // "MasterBypassID". B spans -60 to 0 dB, so its default of -6 is (-6 + 60) / 60 = 0.9
  // normalised.
  CountingPlug()
    : IPlugAAX(IPlugInstanceInfo(), 2, "2-2", 1, "Counting", "", "Maker", 0x10000, MakeFourCC('C', 'N', 'T', 'P'),
               MakeFourCC('M', 'K', 'R', 'Z'))
  {
    GetParam(0)->InitDouble("A", 0.5, 0.0, 1.0, 0.01, "x");
    GetParam(1)->InitDouble("B", -6.0, -60.0, 0.0, 0.01, "dB");
  }
  void Reset() override { ++resets; }
  // Notes the plug-in index, not the host ID, in order of arrival, so a test can see both which
  // parameter changed and whether it was told twice.
  void OnParamChange(int idx) override { changes.push_back(idx); }
  int resets = 0;
  std::vector<int> changes;
};

// A sine that advances 0.01 radian per sample and starts at 0. 300 samples cover about 3 radians,
// just under half a period, so the peak of the given scale is reached near sample 157.
std::vector<float> Wave(int n, float scale)
{
  std::vector<float> v(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) v[static_cast<size_t>(i)] = scale * static_cast<float>(std::sin(0.01 * i));
  return v;
}
} // namespace

TEST(AaxEffectInit, HostRateOnceResetOnceParametersInOrder)
{
  CountingPlug plug;
  aaxhost::Controller host;
  // No float equals 48000.1; the nearest is 48000.1015625. The two rate checks below thus show
  // that the host's float is widened to double as it is, without being rounded back to a decimal
  // value.
  host.sampleRate = 48000.1f;
  host.params = &plug;
  // Construction alone must not reset, so the single count after Initialize belongs to Initialize.
  ASSERT_EQ(plug.resets, 0);
  ASSERT_EQ(plug.Initialize(&host), AAX_SUCCESS);
  EXPECT_EQ(plug.resets, 1);
  EXPECT_EQ(plug.GetSampleRate(), static_cast<double>(48000.1f));
  EXPECT_NE(plug.GetSampleRate(), 48000.1);

  int32_t n = 0;
  plug.GetNumberOfParameters(&n);
  // The bypass, which the framework adds in front, plus the two parameters of the plug-in.
  ASSERT_EQ(n, 3);
  char id[16];
  plug.GetParameterIDFromIndex(0, id, sizeof(id));
  EXPECT_STREQ(id, "MasterBypassID");
  double v = -1;
  plug.GetParameterDefaultNormalizedValue("2", &v);
  EXPECT_DOUBLE_EQ(v, 0.9);
  plug.GetParameterNormalizedValue("1", &v);
  EXPECT_DOUBLE_EQ(v, 0.5);

  // A second Initialize adds nothing twice.
  ASSERT_EQ(plug.Initialize(&host), AAX_SUCCESS);
  plug.GetNumberOfParameters(&n);
  EXPECT_EQ(n, 3);
}

// The host's rate reaches GetSampleRate, but the glide step and peak decay stay at the values for
// 44100 Hz. A glide therefore takes the same number of samples at any host rate: a gain change of
// 2 needs 2 * 44100 / 16, about 5512 samples.
TEST(AaxEffectInit, KalvexKeepsItsConstructionRateFields)
{
  Instance inst(Effect());
  ASSERT_TRUE(inst.Open(96000.0f));
  Kalvex& k = Plug(inst);
  EXPECT_EQ(k.GetSampleRate(), 96000.0);
  EXPECT_EQ(A::smoothingStep(k), 16.0 / 44100.0);
  // Multiplied in once per sample, this factor brings a peak down to a tenth, or by 20 dB, in
  // 44100 samples.
  EXPECT_EQ(A::peakDecay(k), std::pow(10.0, -1.0 / 44100.0));
}

TEST(AaxParams, HostChangesReachThePlugin)
{
  CountingPlug plug;
  aaxhost::Controller host;
  ASSERT_EQ(plug.Initialize(&host), AAX_SUCCESS);
  // Halfway along B's range: -60 + 0.5 * 60 = -30 dB.
  ASSERT_EQ(plug.UpdateParameterNormalizedValue("2", 0.5, AAX_eUpdateSource_Parameter), AAX_SUCCESS);
  EXPECT_EQ(plug.GetParam(1)->Value(), -30.0);
  ASSERT_EQ(plug.UpdateParameterNormalizedValue("MasterBypassID", 1.0, AAX_eUpdateSource_Parameter), AAX_SUCCESS);
  // 7.0 lies above the normalised range and is limited to 1.0 before the plug-in sees it.
  ASSERT_EQ(plug.UpdateParameterNormalizedValue("1", 7.0, AAX_eUpdateSource_Parameter), AAX_SUCCESS);
  EXPECT_EQ(plug.GetParam(0)->Value(), 1.0);
  // The bypass belongs to the wrapper and leaves no entry. The list was not cleared after
  // Initialize either, so this also shows that Initialize reports no changes through
  // OnParamChange.
  EXPECT_EQ(plug.changes, (std::vector<int>{1, 0}));

  // An editor change shows on the host side.
  plug.SetParameterFromGUI(1, 0.25);
  double v = -1;
  plug.GetParameterNormalizedValue("2", &v);
  EXPECT_EQ(v, 0.25);

  // Restoring a chunk sets the host side only: no second round of changes.
  plug.changes.clear();
  aaxhost::ChunkBuffer chunk(MakeFourCC('C', 'N', 'T', 'P'), statebytes::Record(0.125, -12.0));
  ASSERT_EQ(plug.SetChunk(MakeFourCC('C', 'N', 'T', 'P'), chunk.get()), AAX_SUCCESS);
  // One entry for each parameter, in index order. If updating the host side led back into the
  // plug-in, the indices would appear a second time.
  EXPECT_EQ(plug.changes, (std::vector<int>{0, 1}));
  plug.GetParameterNormalizedValue("1", &v);
  EXPECT_EQ(v, 0.125);
}

// Finite values outside 0 to 1 are clamped, while infinities and NaN are dropped and the previous
// value stays. Both rules hold for changes from the host and from the editor, and the host's value
// has to agree with the plug-in's.
TEST(AaxParams, EveryPathLimitsToTheRangeAndIgnoresWhatIsNotFinite)
{
  CountingPlug plug;
  aaxhost::Controller host;
  ASSERT_EQ(plug.Initialize(&host), AAX_SUCCESS);
  double v = -1;

  ASSERT_EQ(plug.UpdateParameterNormalizedValue("1", -0.5, AAX_eUpdateSource_Parameter), AAX_SUCCESS);
  EXPECT_EQ(plug.GetParam(0)->Value(), 0.0);
  // An editor control handing on a value below 0: the parameter and the
  // host both take the bottom of the range.
  plug.SetParameterFromGUI(1, -0.25);
  EXPECT_EQ(plug.GetParam(1)->Value(), -60.0);
  plug.GetParameterNormalizedValue("2", &v);
  EXPECT_EQ(v, 0.0);
  plug.SetParameterFromGUI(1, 1.5);
  EXPECT_EQ(plug.GetParam(1)->Value(), 0.0);
  const double inf = std::numeric_limits<double>::infinity();
  // B stands at 0 dB from the step before. Clamping minus infinity would move it to -60, so an
  // unchanged 0 shows that the value was ignored.
  plug.SetParameterFromGUI(1, -inf);
  EXPECT_EQ(plug.GetParam(1)->Value(), 0.0);
  plug.GetParameterNormalizedValue("2", &v);
  EXPECT_EQ(v, 1.0);

  plug.changes.clear();
  // With B at the top of its range, a clamped plus infinity would give the same value as an
  // ignored one. The change list, cleared just before, tells the two apart, because an accepted
  // update would leave an entry there.
  for (double bad : {inf, -inf, std::numeric_limits<double>::quiet_NaN()})
  {
    ASSERT_EQ(plug.UpdateParameterNormalizedValue("2", bad, AAX_eUpdateSource_Parameter), AAX_SUCCESS);
    // This setter writes the host's copy directly, so it needs the same guard as the update call
    // above it.
    ASSERT_EQ(plug.SetParameterNormalizedValue("2", bad), AAX_SUCCESS);
    plug.GetParameterNormalizedValue("2", &v);
    EXPECT_EQ(v, 1.0) << bad;
    EXPECT_EQ(plug.GetParam(1)->Value(), 0.0) << bad;
  }
  EXPECT_TRUE(plug.changes.empty());
}

// The pattern moves in steps of 1/128: 0.3 * 128 = 38.4 snaps to 38, and 38/128 = 0.296875. The
// back gain then heads for 1 - 4 * 0.296875 = -0.1875. These values are exact in binary, so plain
// equality is enough.
TEST(AaxParams, PatternFromTheHostIsSnapped)
{
  Instance inst(Effect());
  ASSERT_TRUE(inst.Open());
  ASSERT_EQ(inst.Set("1", 0.3), AAX_SUCCESS);
  EXPECT_EQ(Plug(inst).GetParam(kPolarPattern)->Value(), 0.296875);
  EXPECT_EQ(A::targetBackGain(Plug(inst)), 1.0 - 4.0 * 0.296875);
}

TEST(AaxRender, BypassLeavesGainsAndPeaksAlone)
{
  Instance inst(Effect());
  ASSERT_TRUE(inst.Open());
  // Gives the front gain a new target far enough away that it is still moving after 300 samples,
  // in which a step of 16/44100 covers only about 0.11.
  ASSERT_EQ(inst.Set("1", 1.0), AAX_SUCCESS);
  const std::vector<float> in1 = Wave(300, 0.5f), in2 = Wave(300, -0.25f);
  std::vector<float> o1(300), o2(300);
  inst.Render({in1.data(), in2.data()}, {o1.data(), o2.data()}, 300);
  Kalvex& k = Plug(inst);
  // Everything that processing carries from one block to the next. The second array has to list
  // the same seven values in the same order, since they are compared by index.
  const double state[] = {A::frontGain(k), A::backGain(k), A::outputGain(k), A::peakIn1(k),
                          A::peakIn2(k),   A::peakOut1(k), A::peakOut2(k)};
  ASSERT_GT(A::peakIn1(k), 0.0);
  // Without a glide in progress, frozen gains could not be told from gains that had already
  // arrived.
  ASSERT_NE(A::frontGain(k), A::targetFrontGain(k)); // mid-glide

  ASSERT_EQ(inst.Set("MasterBypassID", 1.0), AAX_SUCCESS);
  // Louder than the first input, so any peak detector still running during bypass would move.
  const std::vector<float> loud1 = Wave(300, 0.9f), loud2 = Wave(300, 0.95f);
  inst.Render({loud1.data(), loud2.data()}, {o1.data(), o2.data()}, 300);
  // An empty block in bypass must leave both the outputs already written and the stored state
  // untouched.
  inst.Render({loud1.data(), loud2.data()}, {o1.data(), o2.data()}, 0);
  EXPECT_EQ(o1, loud1);
  EXPECT_EQ(o2, loud2);
  const double after[] = {A::frontGain(k), A::backGain(k), A::outputGain(k), A::peakIn1(k),
                          A::peakIn2(k),   A::peakOut1(k), A::peakOut2(k)};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(after[i], state[i]) << i;
}

TEST(AaxRender, LongBlocksAreProcessedWhole)
{
  Instance inst(Effect());
  ASSERT_TRUE(inst.Open());
  const int n = 3000; // more than the scratch buffers hold
  const std::vector<float> in1 = Wave(n, 0.5f), in2 = Wave(n, 0.3f);
  // The fill value lies outside anything the input can produce, so samples that were skipped show
  // up.
  std::vector<float> o1(n, -9.f), o2(n, -9.f);
  inst.Render({in1.data(), in2.data()}, {o1.data(), o2.data()}, n);
  for (int i = 0; i < n; ++i)
  {
    // At the defaults all gains are 1 and the output is the plain sum of the inputs. It is formed
    // in double and narrowed to float at the end, which lets the comparison be exact.
    const float y = static_cast<float>(static_cast<double>(in1[i]) + static_cast<double>(in2[i]));
    ASSERT_EQ(o1[i], y) << i;
    ASSERT_EQ(o2[i], y) << i;
  }
}

TEST(AaxRender, ChannelsFollowTheHostsStemFormats)
{
  const std::vector<float> in1 = Wave(64, 0.5f), in2 = Wave(64, 0.3f);
  {
    // Mono in: the second input is silent.
    Instance inst(Effect());
    ASSERT_TRUE(inst.Open());
    // Changed after Open, so rendering has to go by the format the host reports then, not by one
    // kept from opening. The record carries a single input pointer here.
    inst.Host().inputStem = AAX_eStemFormat_Mono;
    std::vector<float> o1(64), o2(64);
    inst.Render({in1.data()}, {o1.data(), o2.data()}, 64);
    EXPECT_EQ(o1, in1);
    // Both outputs carry the same mix, and with a silent second input that mix is the first input.
    EXPECT_EQ(o2, in1);
    EXPECT_EQ(A::peakIn2(Plug(inst)), 0.0);
  }
  {
    // Mono out: only the first output exists.
    Instance inst(Effect());
    ASSERT_TRUE(inst.Open());
    inst.Host().outputStem = AAX_eStemFormat_Mono;
    std::vector<float> o1(64);
    inst.Render({in1.data(), in2.data()}, {o1.data()}, 64);
    for (size_t i = 0; i < 64; ++i) ASSERT_EQ(o1[i], static_cast<float>(double(in1[i]) + double(in2[i])));
  }
  {
    // None: nothing of the host's is read or written.
    Instance inst(Effect());
    ASSERT_TRUE(inst.Open());
    inst.Host().inputStem = AAX_eStemFormat_None;
    inst.Host().outputStem = AAX_eStemFormat_None;
    // The channel pointers are null, so a read or write through one of them would crash the test
    // instead of passing unnoticed.
    inst.Render({nullptr, nullptr}, {nullptr, nullptr}, 64);
    EXPECT_EQ(A::peakIn1(Plug(inst)), 0.0);
  }
}

TEST(AaxRender, EmptyAndMissingLengths)
{
  Instance inst(Effect());
  ASSERT_TRUE(inst.Open());
  const std::vector<float> in1 = Wave(16, 0.5f), in2 = Wave(16, 0.3f);
  std::vector<float> o1(16, 7.f), o2(16, 7.f);
  // A negative length counts as no samples. The outputs keep their fill of 7, and the peak stays 0
  // although the inputs are not silent.
  for (int32_t n : {0, -5})
  {
    inst.Render({in1.data(), in2.data()}, {o1.data(), o2.data()}, n);
    EXPECT_EQ(o1, std::vector<float>(16, 7.f));
    EXPECT_EQ(A::peakIn1(Plug(inst)), 0.0);
  }
  // A record without its length field renders nothing.
  std::vector<void*> fields(9, nullptr);
  // Field 7 holds the plug-in's address. A copy of the real block gives the render entry a valid
  // instance, so the absent length is what stops it, not an unknown plug-in.
  std::vector<unsigned char> instanceBlock(*inst.Block(7));
  fields[7] = instanceBlock.data();
  Instance::RenderBatch(inst.Process(), {fields.data()});
  EXPECT_EQ(A::peakIn1(Plug(inst)), 0.0);
}

TEST(AaxRender, ResetFieldDataOfAShortInstanceBlock)
{
  CountingPlug plug;
  // One byte short of a pointer, in the 32-bit build as in the 64-bit one.
  unsigned char small[sizeof(void*) - 1] = {1, 2, 3};
  // The size is refused, yet the block is cleared, so no stale bytes can later pass for part of an
  // address.
  EXPECT_EQ(plug.ResetFieldData(kAAX_IPlugField_PluginInstance, small, sizeof small), AAX_ERROR_INCORRECT_CHUNK_SIZE);
  for (unsigned char b : small) EXPECT_EQ(b, 0);
  EXPECT_EQ(plug.ResetFieldData(kAAX_IPlugField_Meters, nullptr, 4), AAX_ERROR_NULL_ARGUMENT);
  AAX_CIPlugParameters* stored = nullptr;
  ASSERT_EQ(plug.ResetFieldData(kAAX_IPlugField_PluginInstance, &stored, sizeof(stored)), AAX_SUCCESS);
  // The stored address has to be that of the AAX_CIPlugParameters base. In a class with several
  // bases it can differ from the address of the whole object, which is why the comparison casts
  // first.
  EXPECT_EQ(stored, static_cast<AAX_CIPlugParameters*>(&plug));
}

namespace
{
// An editor that only notes where it was opened.
class RecordingEditor : public IGraphics
{
public:
  RecordingEditor(IPlugBase* plug, std::vector<std::string>* log) : IGraphics(plug, 550, 370), mLog(log) {}
  void* OpenWindow(void* parent) override
  {
    // Reads the parent as a pointer to int, which fits the View below: its GetPtr hands out the
    // address of its number, so the log tells which container was opened.
    mLog->push_back(parent ? "open " + std::to_string(*static_cast<int*>(parent)) : "open null");
    return parent;
  }
  void CloseWindow() override { mLog->push_back("close"); }

private:
  std::vector<std::string>* mLog;
};

struct View : AAX_IViewContainer
{
  explicit View(int h) : handle(h) {}
  void* GetPtr() override { return &handle; }
  // Declines the press, leaving it to the editor.
  AAX_Result HandleParameterMouseDown(AAX_CParamID, uint32_t) override { return AAX_ERROR_UNIMPLEMENTED; }
  int handle;
};

// Takes the pointer's row as its value on press and drag, as a fader does.
class RowControl : public IControl
{
public:
  RowControl(IPlugBase* plug, IRECT r, int paramIdx, std::vector<std::string>* log)
    : IControl(plug, r, paramIdx), mLog(log)
  {
  }
  void OnMouseDown(int, int y, IMouseMod*) override { Take("down", y); }
  void OnMouseDrag(int, int y, int, int, IMouseMod*) override { Take("drag", y); }
  void OnMouseUp(int, int, IMouseMod*) override { mLog->push_back("up"); }
  bool Draw(IGraphics*) override { return true; }

private:
  // The value is set before SetDirty(true), because that call passes mValue on to the bound
  // parameter. Row 20 gives 0.2 and row 70 gives 0.7. With the index -1 there is no parameter to
  // receive it.
  void Take(const char* what, int y)
  {
    mLog->push_back(what);
    mValue = y / 100.0;
    SetDirty(true);
  }
  std::vector<std::string>* mLog;
};

// An editor that opens anything and counts the host's idle calls.
class IdleCountingEditor : public IGraphics
{
public:
  explicit IdleCountingEditor(IPlugBase* plug) : IGraphics(plug, 100, 100) {}
  void* OpenWindow(void* parent) override
  {
    mOpen = true;
    return parent;
  }
  void CloseWindow() override { mOpen = false; }
  // OpenWindow creates no real window here, so the flag has to answer for it.
  bool WindowIsOpen() const override { return mOpen; }
  void OnHostIdle() override { ++idles; }
  int idles = 0;

private:
  bool mOpen = false;
};

// A CountingPlug with an editor: an unbound control over everything and
// a control of parameter "2" over the left half.
struct EditedPlug
{
  EditedPlug()
  {
    editor = new IdleCountingEditor(&plug);
    // The order matters: where the two controls overlap, the one attached later gets the mouse. A
    // press at x = 10 goes to parameter "2" and one at x = 80 to the unbound control.
    editor->AttachControl(new RowControl(&plug, IRECT(0, 0, 100, 100), -1, &controlLog));
    editor->AttachControl(new RowControl(&plug, IRECT(0, 0, 50, 100), 1, &controlLog));
    plug.AttachGraphics(editor);
    host.params = &plug;
    host.automation = &automation;
    EXPECT_EQ(plug.Initialize(&host), AAX_SUCCESS);
    gui = AAX_CEffectGUI_IPLUG::Create();
    EXPECT_EQ(gui->Initialize(&host), AAX_SUCCESS);
  }
  ~EditedPlug()
  {
    // The GUI object goes first, while the plug-in, host and view it was connected to still exist;
    // as members they are destroyed after this body.
    gui->Uninitialize();
    delete gui;
  }
  // The handlers take the modifiers by pointer, so each gesture works on its own copy and the
  // caller's stays as it was.
  void Press(int x, int y, IMouseMod mod, int dragY)
  {
    editor->OnMouseDown(x, y, &mod);
    editor->OnMouseDrag(x, dragY, &mod);
    editor->OnMouseUp(x, dragY, &mod);
  }
  double HostValue(const char* id)
  {
    double v = -1.0;
    EXPECT_EQ(plug.GetParameterNormalizedValue(id, &v), AAX_SUCCESS);
    return v;
  }
  CountingPlug plug;
  IdleCountingEditor* editor = nullptr;
  std::vector<std::string> controlLog;
  aaxhost::Automation automation;
  aaxhost::Controller host;
  aaxhost::ViewContainer view{&host};
  AAX_IEffectGUI* gui = nullptr;
};
} // namespace

TEST(AaxEditor, FaderEditsAreTouchValuesRelease)
{
  EditedPlug e;
  ASSERT_EQ(e.gui->SetViewContainer(&e.view), AAX_SUCCESS);
  e.Press(10, 20, IMouseMod(true), 70);
  EXPECT_EQ(e.controlLog, (std::vector<std::string>{"down", "drag", "up"}));
  // One touch and one release frame the whole gesture, with a value for the press and one for the
  // drag.
  EXPECT_EQ(e.automation.log, (std::vector<std::string>{"touch 2", "set 2", "set 2", "release 2"}));
  EXPECT_EQ(e.automation.values, (std::vector<double>{0.2, 0.7}));
  // The entry is the parameter ID and the modifier bits; a plain left press has none. The drag is
  // not offered again.
  EXPECT_EQ(e.view.offers, (std::vector<std::string>{"2 0"}));
  EXPECT_EQ(e.HostValue("2"), 0.7);
  EXPECT_EQ(e.plug.GetParam(1)->GetNormalized(), 0.7);

  // The unbound control: not offered, nothing for the automation.
  e.automation.log.clear();
  e.controlLog.clear();
  e.view.offers.clear();
  // All buttons and modifiers are set, so it is the missing parameter and not the modifiers that
  // keeps this press from the host.
  e.Press(80, 20, IMouseMod(true, true, true, true, true), 40);
  EXPECT_EQ(e.controlLog, (std::vector<std::string>{"down", "drag", "up"}));
  EXPECT_TRUE(e.view.offers.empty());
  EXPECT_TRUE(e.automation.log.empty());
}

TEST(AaxEditor, PressesTheHostTakesGoNowhere)
{
  struct Case
  {
    // As the pairs below show, the arguments stand for left, right, shift, control and alt, in
    // that order.
    IMouseMod mod;
    uint32_t modifiers;
  };
  const Case cases[] = {
    {IMouseMod(true, false, false, true), AAX_eModifiers_Control},
    {IMouseMod(true, false, true, true, true), AAX_eModifiers_Shift | AAX_eModifiers_Control | AAX_eModifiers_Alt},
    {IMouseMod(false, true, false, true), AAX_eModifiers_Control | AAX_eModifiers_SecondaryButton},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.modifiers);
    EditedPlug e;
    // Each case includes Control, so this view takes them all. The drag and release that follow a
    // taken press must be swallowed too, or the control would see half a gesture.
    e.view.takes = AAX_eModifiers_Control;
    ASSERT_EQ(e.gui->SetViewContainer(&e.view), AAX_SUCCESS);
    const std::vector<int> changesBefore = e.plug.changes;
    e.Press(10, 20, c.mod, 70);
    IMouseMod dbl = c.mod;
    e.editor->OnMouseDblClick(10, 30, &dbl);
    e.editor->OnMouseUp(10, 30, &dbl);
    // Two equal entries: one for the press and one for the double click, which is offered in the
    // same way.
    EXPECT_EQ(e.view.offers, (std::vector<std::string>(2, "2 " + std::to_string(c.modifiers))));
    EXPECT_TRUE(e.controlLog.empty());
    EXPECT_TRUE(e.automation.log.empty());
    EXPECT_EQ(e.plug.changes, changesBefore);
    EXPECT_EQ(e.HostValue("2"), 0.9);
  }
}

TEST(AaxEditor, OnlyAnOpenViewOffersPressesAndIdles)
{
  EditedPlug e;
  e.view.takes = AAX_eModifiers_Shift;
  const IMouseMod shift(true, false, true);
  // Waking the timer without a view is not an error, but the editor gets no idle call.
  ASSERT_EQ(e.gui->TimerWakeup(), AAX_SUCCESS);
  EXPECT_EQ(e.editor->idles, 0);
  ASSERT_EQ(e.gui->SetViewContainer(&e.view), AAX_SUCCESS);
  ASSERT_EQ(e.gui->TimerWakeup(), AAX_SUCCESS);
  ASSERT_EQ(e.gui->TimerWakeup(), AAX_SUCCESS);
  EXPECT_EQ(e.editor->idles, 2);
  ASSERT_EQ(e.gui->SetViewContainer(nullptr), AAX_SUCCESS);
  ASSERT_EQ(e.gui->TimerWakeup(), AAX_SUCCESS);
  EXPECT_EQ(e.editor->idles, 2);
  // Closed: the container is gone, so nobody is asked and the editor keeps the press.
  e.Press(10, 20, shift, 20);
  EXPECT_TRUE(e.view.offers.empty());
  // The open view would have taken this shift press. The drag ends on the row where it began, so
  // there is one set instead of two.
  EXPECT_EQ(e.automation.log, (std::vector<std::string>{"touch 2", "set 2", "release 2"}));
}

TEST(AaxEditor, WithoutAutomationEditsStillSetTheHostValue)
{
  EditedPlug e;
  // Edits reach the host's value by two routes, and without automation the direct one has to do:
  // row 30 ends as 0.3.
  e.host.automation = nullptr;
  ASSERT_EQ(e.gui->SetViewContainer(&e.view), AAX_SUCCESS);
  e.Press(10, 20, IMouseMod(true), 30);
  EXPECT_EQ(e.controlLog, (std::vector<std::string>{"down", "drag", "up"}));
  EXPECT_EQ(e.HostValue("2"), 0.3);
}

TEST(AaxEditor, ViewTakesTheInstancesEditor)
{
  // Declared before the plug-ins and so destroyed after them, because the editor keeps a pointer
  // to it.
  std::vector<std::string> log;
  CountingPlug withEditor, without;
  withEditor.AttachGraphics(new RecordingEditor(&withEditor, &log));
  for (CountingPlug* plug : {&withEditor, &without})
  {
    SCOPED_TRACE(plug == &withEditor ? "with editor" : "without");
    log.clear();
    aaxhost::Controller host;
    host.params = plug;
    AAX_IEffectGUI* gui = AAX_CEffectGUI_IPLUG::Create();
    ASSERT_NE(gui, nullptr);
    ASSERT_EQ(gui->Initialize(&host), AAX_SUCCESS);
    AAX_Point size;
    // Starts at a size no view has, so the zeros expected without an editor must have been written
    // by GetViewSize.
    size.horz = size.vert = -1.0f;
    ASSERT_EQ(gui->GetViewSize(&size), AAX_SUCCESS);
    EXPECT_EQ(size.horz, plug == &withEditor ? 550.0f : 0.0f);
    EXPECT_EQ(size.vert, plug == &withEditor ? 370.0f : 0.0f);

    View first(1), second(2);
    EXPECT_EQ(gui->SetViewContainer(&first), AAX_SUCCESS);
    EXPECT_EQ(gui->SetViewContainer(nullptr), AAX_SUCCESS);
    EXPECT_EQ(gui->SetViewContainer(&second), AAX_SUCCESS);
    delete gui; // still open: closes with the GUI object
    const std::vector<std::string> expected = {"open 1", "close", "open 2", "close"};
    // Without an editor the same calls still succeed and simply open nothing.
    EXPECT_EQ(log, plug == &withEditor ? expected : std::vector<std::string>{});
  }
}
