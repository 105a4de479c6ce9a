/*
 * Paints the editor in software and routes its input: controls draw into a 32-bit backbuffer in
 * list order, and pointer and key events go to the topmost control that accepts the point.
 * GetDirtyAreas or IsDirty collects what changed; Draw then marks the touched controls clean and
 * repaints the visible ones that overlap each area, with mDrawRECT as the clip DrawBitmap obeys.
 * PrepDraw has to size the backbuffer first, because DrawBitmap writes nothing into an empty one.
 * A press captures a control and opens a host edit on its parameter, which the release or the next
 * press closes. Decoded images live in one process-wide cache behind a mutex.
 */
#include "graphics/IGraphics.h"

#include "core/IPlugBase.h"
#include "graphics/IImageResources.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace
{
// Decoded images for the whole process, never freed while it runs.
struct ImageCache
{
  std::mutex mutex;
  // Bitmaps handed out by LoadIBitmap point at this data without owning it, so erasing an entry
  // would leave them dangling.
  std::map<int, std::unique_ptr<IBitmapData>> images;
};

ImageCache& TheImageCache()
{
  static ImageCache cache;
  return cache;
}

constexpr uint32_t kOpaqueBlack = 0xFF000000u;

// Weight as a factor of 256: 1.0 is 256, so alpha * 256 >> 8 is alpha itself.
inline uint32_t WeightFactor(float weight)
{
  // Written as a negated test so that NaN also gives 0.
  if (!(weight > 0.0f)) return 0;
  if (weight >= 1.0f) return 256;
  return static_cast<uint32_t>(std::lround(static_cast<double>(weight) * 256.0));
}

// Mixes src over dst by a (0 to 255): each of R, G, B is
// round((s * a + d * (255 - a)) / 255), and alpha the same with s = 255.
// Two channels at a time, in 16-bit lanes: no lane ever exceeds 65535.
inline uint32_t Mix(uint32_t src, uint32_t dst, uint32_t a)
{
  const uint32_t na = 255 - a;
  // The added 128 per lane rounds to nearest, and v + (v >> 8), shifted down by 8, divides by 255.
  // For s = 200, d = 100, a = 128: 25600 + 12700 + 128 = 38428, plus 150 is 38578, and >> 8 gives
  // 150.
  uint32_t rb = (src & 0x00FF00FFu) * a + (dst & 0x00FF00FFu) * na + 0x00800080u;
  rb = ((rb + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
  // The source's alpha is replaced by 255 in the upper lane, so an opaque destination stays
  // opaque.
  uint32_t ga = (((src >> 8) & 0xFFu) | 0x00FF0000u) * a + ((dst >> 8) & 0x00FF00FFu) * na + 0x00800080u;
  // No final shift here: the high byte of each lane already sits where green and alpha belong.
  ga = (ga + ((ga >> 8) & 0x00FF00FFu)) & 0xFF00FF00u;
  return rb | ga;
}

// One row of method 0: src over dst by the source's alpha times the weight.
void BlendRow(const uint32_t* s, uint32_t* d, int w, uint32_t weight)
{
  int x = 0;
#if defined(__SSE2__)
  // Four pixels at a time, with the same lane arithmetic as Mix.
  const __m128i zero = _mm_setzero_si128();
  const __m128i full = _mm_set1_epi32(255);
  const __m128i alphaOne = _mm_set1_epi32(static_cast<int>(0xFF000000u));
  const __m128i w32 = _mm_set1_epi32(static_cast<int>(weight));
  const __m128i half16 = _mm_set1_epi16(128);
  const __m128i max16 = _mm_set1_epi16(255);
  for (; x + 4 <= w; x += 4)
  {
    const __m128i src = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + x));
    __m128i a = _mm_srli_epi32(src, 24);
    // Alpha and weight both fit in the low 16 bits of their lanes and their product stays below
    // 65536, so a 16-bit multiply is enough. Alpha 255 at weight 128 gives (32640 + 128) >> 8 =
    // 128. A weight of 256 would leave alpha as it is, hence the shortcut.
    if (weight != 256) a = _mm_srli_epi32(_mm_add_epi32(_mm_mullo_epi16(a, w32), _mm_set1_epi32(128)), 8);
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(a, zero)) == 0xFFFF) continue;
    // A result of 255 needs both source alpha 255 and weight 256 (weight 255 gives at most 254),
    // so the pixels can be copied with their alpha already opaque.
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(a, full)) == 0xFFFF)
    {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x), src);
      continue;
    }
    const __m128i dst = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + x));
    const __m128i so = _mm_or_si128(src, alphaOne); // the alpha channel mixes 255
    const __m128i a16 = _mm_packs_epi32(a, a);      // a0 a1 a2 a3 a0 a1 a2 a3
    const __m128i a01 = _mm_unpacklo_epi16(a16, a16);
    const __m128i aLo = _mm_unpacklo_epi32(a01, a01); // a0 x4, a1 x4
    const __m128i aHi = _mm_unpackhi_epi32(a01, a01); // a2 x4, a3 x4
    __m128i lo = _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(so, zero), aLo),
                                             _mm_mullo_epi16(_mm_unpacklo_epi8(dst, zero), _mm_sub_epi16(max16, aLo))),
                               half16);
    __m128i hi = _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(so, zero), aHi),
                                             _mm_mullo_epi16(_mm_unpackhi_epi8(dst, zero), _mm_sub_epi16(max16, aHi))),
                               half16);
    // The shifts must be logical, because lane sums reach 65153 and would look negative as signed
    // 16-bit values.
    lo = _mm_srli_epi16(_mm_add_epi16(lo, _mm_srli_epi16(lo, 8)), 8);
    hi = _mm_srli_epi16(_mm_add_epi16(hi, _mm_srli_epi16(hi, 8)), 8);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x), _mm_packus_epi16(lo, hi));
  }
#endif
  // Finishes the last 0 to 3 pixels, or the whole row without SSE2. The rounding must match the
  // vector loop, or the right edge of a row would differ in shade.
  for (; x < w; ++x)
  {
    const uint32_t a = ((s[x] >> 24) * weight + 128) >> 8;
    if (a == 255)
      d[x] = s[x];
    else if (a != 0)
      d[x] = Mix(s[x], d[x], a);
  }
}
} // namespace

// mDrawRECT is built from mWidth and mHeight, so the class must declare those two before it.
IGraphics::IGraphics(IPlugBase* plug, int width, int height, int frameRate)
  : mPlug(plug),
    mWidth(std::max(width, 0)),
    mHeight(std::max(height, 0)),
    mFPS(frameRate > 0 ? frameRate : 25),
    mDrawRECT(0, 0, mWidth, mHeight)
{
}

// The list owns its controls, so each must come from new and be deleted nowhere else. They go in
// reverse order, the background last.
IGraphics::~IGraphics()
{
  for (auto it = mControls.rbegin(); it != mControls.rend(); ++it) delete *it;
  mControls.clear();
  ReleaseBackbuffer();
}

// ---------------------------------------------------------------------------
// Images

IBitmap IGraphics::LoadIBitmap(int id, const char* name, int nStates, bool framesAreHorizontal)
{
  ImageCache& cache = TheImageCache();
  const IBitmapData* data = nullptr;
  {
    // Held while decoding, so two instances never decode the same id twice.
    std::lock_guard<std::mutex> lock(cache.mutex);
    // The id alone is the key; for a cached id the name is not looked at.
    auto it = cache.images.find(id);
    if (it != cache.images.end())
    {
      data = it->second.get();
    }
    else if (IBitmapData* loaded = OSLoadBitmap(id, name))
    {
      cache.images.emplace(id, std::unique_ptr<IBitmapData>(loaded));
      data = loaded;
    }
  }
  // A failed load is not cached, so the next call tries again. DrawBitmap accepts the resulting
  // bitmap without data and draws nothing.
  if (!data) return IBitmap(nullptr, 0, 0, nStates, framesAreHorizontal);
  return IBitmap(data, data->w, data->h, nStates, framesAreHorizontal);
}

IBitmapData* IGraphics::OSLoadBitmap(int id, const char* name)
{
  if (!HasPNGExtension(name)) return nullptr;
  std::vector<unsigned char> bytes;
  // A resource of up to kMissingResourceMaxBytes counts as missing and is not decoded.
  if (!FindImageResource(id, &bytes) || bytes.size() <= kMissingResourceMaxBytes) return nullptr;
  return DecodePNG(bytes.data(), bytes.size());
}

// ---------------------------------------------------------------------------
// Controls

void IGraphics::AttachBackground(int id, const char* name)
{
  IBitmap bg = LoadIBitmap(id, name, 1);
  // Goes to the front to be painted first, which moves every control already attached up by one
  // index. The control copies bg, so the local may go out of scope.
  mControls.insert(mControls.begin(), new IBitmapControl(mPlug, 0, 0, -1, &bg, IChannelBlend::kBlendClobber));
}

int IGraphics::AttachControl(IControl* control)
{
  mControls.push_back(control);
  return NControls() - 1;
}

// Updates controls bound to the parameter and those that follow it as an auxiliary. Without a
// plug-in or a matching parameter, the value is passed on unconverted.
void IGraphics::SetParameterFromPlug(int paramIdx, double value, bool normalized)
{
  double v = value;
  if (!normalized && mPlug)
    if (IParam* param = mPlug->GetParam(paramIdx)) v = param->ToNormalized(value);
  for (IControl* control : mControls)
  {
    if (control->ParamIdx() == paramIdx) control->SetValueFromPlug(v);
    for (int i = 0; i < control->NAuxParams(); ++i)
      if (control->GetAuxParam(i)->mParamIdx == paramIdx) control->SetAuxParamValueFromPlug(i, v);
  }
}

// ---------------------------------------------------------------------------
// Drawing

void IGraphics::PrepDraw()
{
  mBackbuffer.assign(static_cast<size_t>(mWidth) * static_cast<size_t>(mHeight), kOpaqueBlack);
}

void IGraphics::ReleaseBackbuffer()
{
  // Swapping with an empty vector releases the memory, which clear() would keep as capacity.
  std::vector<uint32_t>().swap(mBackbuffer);
}

uint32_t IGraphics::GetPixel(int x, int y) const
{
  if (mBackbuffer.empty() || x < 0 || y < 0 || x >= mWidth || y >= mHeight) return 0;
  return mBackbuffer[static_cast<size_t>(y) * static_cast<size_t>(mWidth) + static_cast<size_t>(x)];
}

bool IGraphics::IsDirty(IRECT* pR)
{
  IRECT area;
  bool dirty = false;
  for (IControl* control : mControls)
  {
    // Hidden controls count too: Hide marks them dirty so that what lies beneath gets repainted.
    if (!control->IsDirty()) continue;
    dirty = true;
    area = area.Union(*control->GetRECT());
  }
  if (pR) *pR = area.Intersect(IRECT(0, 0, mWidth, mHeight));
  return dirty;
}

bool IGraphics::GetDirtyAreas(std::vector<IRECT>* pAreas)
{
  const IRECT full(0, 0, mWidth, mHeight);
  bool dirty = false;
  if (pAreas) pAreas->clear();
  for (IControl* control : mControls)
  {
    if (!control->IsDirty()) continue;
    dirty = true;
    if (!pAreas) continue;
    IRECT r = control->GetRECT()->Intersect(full);
    // An off-screen control adds no area but still makes the result true; Draw must run even with
    // an empty list to clean it.
    if (r.Empty()) continue;
    // Merge with everything it overlaps until it overlaps nothing.
    for (size_t i = 0; i < pAreas->size();)
    {
      if ((*pAreas)[i].Intersects(r))
      {
        r = r.Union((*pAreas)[i]);
        (*pAreas)[i] = pAreas->back();
        pAreas->pop_back();
        // The grown rectangle may now reach areas already passed, so the scan restarts. With spans
        // 0-10 and 20-30, a new 8-22 becomes 0-22, then 0-30. Each merge removes one area, so this
        // ends.
        i = 0;
      }
      else
      {
        ++i;
      }
    }
    pAreas->push_back(r);
  }
  return dirty;
}

void IGraphics::Draw(const IRECT* pR)
{
  const IRECT full(0, 0, mWidth, mHeight);
  mOneArea.assign(1, pR ? pR->Intersect(full) : full);
  Draw(mOneArea);
}

void IGraphics::Draw(const std::vector<IRECT>& areas)
{
  const IRECT full(0, 0, mWidth, mHeight);
  // Cleaning comes before painting, so a mark set meanwhile, perhaps by the audio thread, survives
  // to the next pass. It happens once per control, however many areas it touches, because a second
  // SetClean would wipe out the redraw-again request.
  for (IControl* control : mControls)
  {
    const IRECT r = control->GetRECT()->Intersect(full);
    bool overlaps = false;
    for (const IRECT& a : areas) overlaps = overlaps || r.Intersects(a);
    // A dirty control with nothing to draw (empty or off-screen) is done too.
    if (overlaps || (r.Empty() && control->IsDirty())) control->SetClean();
  }
  for (const IRECT& a : areas)
  {
    mDrawRECT = a.Intersect(full);
    if (mDrawRECT.Empty()) continue;
    for (IControl* control : mControls)
      if (!control->IsHidden() && control->GetRECT()->Intersects(mDrawRECT)) control->Draw(this);
  }
  mDrawRECT = full;
}

bool IGraphics::DrawBitmap(IBitmap* pBitmap, IRECT* pDest, int bmpState, const IChannelBlend* pBlend)
{
  if (!pBitmap || !pDest) return false;
  // States count from 1: state 9 of 5 gives frame 4. The inner max keeps clamp's upper bound from
  // falling below its lower one when N is 0.
  const int frame = std::clamp(bmpState, 1, std::max(pBitmap->N, 1)) - 1;
  int srcX = 0, srcY = 0;
  if (pBitmap->mFramesAreHorizontal)
    srcX = frame * pBitmap->frameWidth();
  else
    srcY = frame * pBitmap->frameHeight();
  return DrawBitmap(pBitmap, pDest, srcX, srcY, pBlend);
}

bool IGraphics::DrawBitmap(IBitmap* pBitmap, IRECT* pDest, int srcX, int srcY, const IChannelBlend* pBlend)
{
  if (!pBitmap || !pDest) return false;
  const IBitmapData* img = pBitmap->mData;
  if (!img || mBackbuffer.empty()) return true;

  IRECT r = pDest->Intersect(mDrawRECT).Intersect(IRECT(0, 0, mWidth, mHeight));
  if (r.Empty()) return true;
  // The source moves with the clipping, then is kept inside the image.
  int sx = srcX + (r.L - pDest->L), sy = srcY + (r.T - pDest->T);
  // A negative source offset skips destination pixels instead: sx = -3 moves the left edge 3 to
  // the right and reads from column 0.
  if (sx < 0)
  {
    r.L -= sx;
    sx = 0;
  }
  if (sy < 0)
  {
    r.T -= sy;
    sy = 0;
  }
  // The limit is the whole image, not one frame, so a destination larger than a frame would show
  // its neighbour.
  r.R = std::min(r.R, r.L + (img->w - sx));
  r.B = std::min(r.B, r.T + (img->h - sy));
  if (r.Empty()) return true;

  const IChannelBlend blend = pBlend ? *pBlend : IChannelBlend();
  const uint32_t weight = WeightFactor(blend.mWeight);
  const int w = r.W();
  for (int y = r.T; y < r.B; ++y)
  {
    const uint32_t* s =
      img->pixels.data() + static_cast<size_t>(sy + (y - r.T)) * static_cast<size_t>(img->w) + static_cast<size_t>(sx);
    uint32_t* d = mBackbuffer.data() + static_cast<size_t>(y) * static_cast<size_t>(mWidth) + static_cast<size_t>(r.L);
    if (blend.mMethod == IChannelBlend::kBlendClobber)
    {
      // This method ignores the source's own alpha; the weight alone decides the mix, 256 giving
      // 255 and 128 giving 128.
      const uint32_t a = (255 * weight + 128) >> 8;
      if (a == 255)
        for (int x = 0; x < w; ++x) d[x] = s[x] | 0xFF000000u;
      else if (a != 0)
        for (int x = 0; x < w; ++x) d[x] = Mix(s[x], d[x], a);
    }
    else
    {
      BlendRow(s, d, w, weight);
    }
  }
  return true;
}

// ---------------------------------------------------------------------------
// Mouse

int IGraphics::GetMouseControlIdx(int x, int y)
{
  // Searched from the end because later controls are painted on top. Hidden and grayed ones let
  // the press through to what lies beneath.
  for (int i = NControls() - 1; i >= 0; --i)
  {
    IControl* c = mControls[static_cast<size_t>(i)];
    if (!c->IsHidden() && !c->IsGrayed() && c->IsHit(x, y)) return i;
  }
  return -1;
}

void IGraphics::EndCaptureEdit()
{
  if (mCaptureEditParam >= 0 && mPlug) mPlug->EndInformHostOfParamChange(mCaptureEditParam);
  // Resetting the index makes a repeated call harmless, so each begun edit is ended once.
  mCaptureEditParam = -1;
}

IControl* IGraphics::CapturePress(int x, int y, const IMouseMod* pMod)
{
  // A press without a release in between (lost by the window system)
  // still closes the host edit it began.
  EndCaptureEdit();
  mMouseX = x;
  mMouseY = y;
  mMouseCapture = GetMouseControlIdx(x, y);
  if (mMouseCapture < 0) return nullptr;
  IControl* c = mControls[static_cast<size_t>(mMouseCapture)];
  const int paramIdx = c->ParamIdx();
  // When the handler takes the press, the control gets no capture and no host edit is opened.
  if (paramIdx >= 0 && mHostPressHandler && mHostPressHandler(paramIdx, pMod ? *pMod : IMouseMod()))
  {
    mMouseCapture = -1;
    return nullptr;
  }
  if (paramIdx >= 0 && mPlug)
  {
    // Opened before the control sees the press, so a value it sets at once already falls inside
    // the edit.
    mPlug->BeginInformHostOfParamChange(paramIdx);
    mCaptureEditParam = paramIdx;
  }
  return c;
}

void IGraphics::OnMouseDown(int x, int y, IMouseMod* pMod)
{
  if (IControl* c = CapturePress(x, y, pMod)) c->OnMouseDown(x, y, pMod);
}

void IGraphics::OnMouseUp(int x, int y, IMouseMod* pMod)
{
  const int idx = mMouseCapture;
  mMouseCapture = -1;
  if (IControl* c = GetControl(idx)) c->OnMouseUp(x, y, pMod);
  // Closed after the control's handler, so a value set on release still belongs to the edit.
  EndCaptureEdit();
}

void IGraphics::OnMouseDrag(int x, int y, IMouseMod* pMod)
{
  const int dX = x - mMouseX, dY = y - mMouseY;
  mMouseX = x;
  mMouseY = y;
  if (dX == 0 && dY == 0) return;
  if (IControl* c = GetControl(mMouseCapture)) c->OnMouseDrag(x, y, dX, dY, pMod);
}

void IGraphics::OnMouseDblClick(int x, int y, IMouseMod* pMod)
{
  // The second press of a double click; its release still comes as a release.
  if (IControl* c = CapturePress(x, y, pMod)) c->OnMouseDblClick(x, y, pMod);
}

void IGraphics::OnMouseWheel(int x, int y, IMouseMod* pMod, int d)
{
  if (IControl* c = GetControl(GetMouseControlIdx(x, y))) c->OnMouseWheel(x, y, pMod, d);
}

bool IGraphics::OnKeyDown(int x, int y, int key)
{
  if (IControl* c = GetControl(GetMouseControlIdx(x, y))) return c->OnKeyDown(x, y, key);
  return false;
}

bool IGraphics::OnMouseOver(int x, int y, IMouseMod* pMod)
{
  if (!mHandleMouseOver) return false;
  mMouseX = x;
  mMouseY = y;
  const int idx = GetMouseControlIdx(x, y);
  // The control being left hears of it before the new one is entered.
  if (mMouseOverIdx >= 0 && mMouseOverIdx != idx)
    if (IControl* left = GetControl(mMouseOverIdx)) left->OnMouseOut();
  mMouseOverIdx = idx;
  if (IControl* c = GetControl(idx)) c->OnMouseOver(x, y, pMod);
  return true;
}

void IGraphics::OnMouseOut()
{
  // Tells every control, not just the one last hovered.
  for (IControl* c : mControls) c->OnMouseOut();
  mMouseOverIdx = -1;
}

void IGraphics::OnGUIIdle()
{
  for (IControl* c : mControls) c->OnGUIIdle();
}
