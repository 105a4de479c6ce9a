#include "IGraphics.h"

#include "../core/IPlugBase.h"
#include "IImageResources.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>

namespace
{
// Decoded images for the whole process, never freed while it runs.
struct ImageCache
{
  std::mutex mutex;
  std::map<int, std::unique_ptr<IBitmapData>> images;
};

ImageCache& TheImageCache()
{
  static ImageCache cache;
  return cache;
}

constexpr uint32_t kOpaqueBlack = 0xFF000000u;

// round(v / 255) for v in [0, 255 * 255], exactly.
inline uint32_t Div255(uint32_t v)
{
  v += 128;
  return (v + (v >> 8)) >> 8;
}

// Weight as a factor of 256: 1.0 is 256, so alpha * 256 >> 8 is alpha itself.
inline uint32_t WeightFactor(float weight)
{
  if (!(weight > 0.0f)) return 0;
  if (weight >= 1.0f) return 256;
  return static_cast<uint32_t>(std::lround(static_cast<double>(weight) * 256.0));
}

// Mixes src over dst by a (0 to 255): each of R, G, B is
// round((s * a + d * (255 - a)) / 255), and alpha the same with s = 255.
inline uint32_t Mix(uint32_t src, uint32_t dst, uint32_t a)
{
  const uint32_t na = 255 - a;
  const uint32_t r = Div255((src & 0xFF) * a + (dst & 0xFF) * na);
  const uint32_t g = Div255(((src >> 8) & 0xFF) * a + ((dst >> 8) & 0xFF) * na);
  const uint32_t b = Div255(((src >> 16) & 0xFF) * a + ((dst >> 16) & 0xFF) * na);
  const uint32_t al = Div255(255 * a + (dst >> 24) * na);
  return r | (g << 8) | (b << 16) | (al << 24);
}
} // namespace

IGraphics::IGraphics(IPlugBase* plug, int width, int height, int frameRate)
  : mPlug(plug), mWidth(std::max(width, 0)), mHeight(std::max(height, 0)), mFPS(frameRate > 0 ? frameRate : 25),
    mDrawRECT(0, 0, mWidth, mHeight)
{
}

IGraphics::~IGraphics()
{
  for (auto it = mControls.rbegin(); it != mControls.rend(); ++it) delete *it;
  mControls.clear();
  mBackbuffer.clear();
  mBackbuffer.shrink_to_fit();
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
  if (!data) return IBitmap(nullptr, 0, 0, nStates, framesAreHorizontal);
  return IBitmap(data, data->w, data->h, nStates, framesAreHorizontal);
}

IBitmapData* IGraphics::OSLoadBitmap(int id, const char* name)
{
  if (!HasPNGExtension(name)) return nullptr;
  std::vector<unsigned char> bytes;
  if (!FindImageResource(id, &bytes) || bytes.size() <= kMissingResourceMaxBytes) return nullptr;
  return DecodePNG(bytes.data(), bytes.size());
}

// ---------------------------------------------------------------------------
// Controls

void IGraphics::AttachBackground(int id, const char* name)
{
  IBitmap bg = LoadIBitmap(id, name, 1);
  mControls.insert(mControls.begin(), new IBitmapControl(mPlug, 0, 0, -1, &bg, IChannelBlend::kBlendClobber));
}

int IGraphics::AttachControl(IControl* control)
{
  mControls.push_back(control);
  return NControls() - 1;
}

void IGraphics::SetParameterFromPlug(int paramIdx, double value, bool normalized)
{
  double v = value;
  if (!normalized && mPlug)
    if (IParam* param = mPlug->GetParam(paramIdx)) v = param->ToNormalized(value);
  for (IControl* control : mControls)
    if (control->ParamIdx() == paramIdx) control->SetValueFromPlug(v);
}

void IGraphics::SetAllControlsDirty()
{
  for (IControl* control : mControls) control->SetDirty(false);
}

// ---------------------------------------------------------------------------
// Drawing

void IGraphics::PrepDraw()
{
  mBackbuffer.assign(static_cast<size_t>(mWidth) * static_cast<size_t>(mHeight), kOpaqueBlack);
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
    if (!control->IsDirty()) continue;
    dirty = true;
    area = area.Union(*control->GetRECT());
  }
  if (pR) *pR = area.Intersect(IRECT(0, 0, mWidth, mHeight));
  return dirty;
}

void IGraphics::Draw(const IRECT* pR)
{
  const IRECT full(0, 0, mWidth, mHeight);
  mDrawRECT = pR ? pR->Intersect(full) : full;
  for (IControl* control : mControls)
  {
    const IRECT& r = *control->GetRECT();
    const bool overlaps = r.Intersects(mDrawRECT);
    // A dirty control with nothing to draw (empty or off-screen) is done too.
    if (!overlaps && !(control->IsDirty() && r.Intersect(full).Empty())) continue;
    control->SetClean();
    if (overlaps && !control->IsHidden()) control->Draw(this);
  }
  mDrawRECT = full;
}

bool IGraphics::DrawBitmap(IBitmap* pBitmap, IRECT* pDest, int bmpState, const IChannelBlend* pBlend)
{
  if (!pBitmap || !pDest) return false;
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
  r.R = std::min(r.R, r.L + (img->w - sx));
  r.B = std::min(r.B, r.T + (img->h - sy));
  if (r.Empty()) return true;

  const IChannelBlend blend = pBlend ? *pBlend : IChannelBlend();
  const uint32_t weight = WeightFactor(blend.mWeight);
  const int w = r.W();
  for (int y = r.T; y < r.B; ++y)
  {
    const uint32_t* s = img->pixels.data() + static_cast<size_t>(sy + (y - r.T)) * static_cast<size_t>(img->w) + static_cast<size_t>(sx);
    uint32_t* d = mBackbuffer.data() + static_cast<size_t>(y) * static_cast<size_t>(mWidth) + static_cast<size_t>(r.L);
    if (blend.mMethod == IChannelBlend::kBlendClobber)
    {
      const uint32_t a = (255 * weight + 128) >> 8;
      if (a == 255)
        for (int x = 0; x < w; ++x) d[x] = s[x] | 0xFF000000u;
      else if (a != 0)
        for (int x = 0; x < w; ++x) d[x] = Mix(s[x], d[x], a);
    }
    else
    {
      for (int x = 0; x < w; ++x)
      {
        const uint32_t a = ((s[x] >> 24) * weight + 128) >> 8;
        if (a == 255)
          d[x] = s[x];
        else if (a != 0)
          d[x] = Mix(s[x], d[x], a);
      }
    }
  }
  return true;
}

// ---------------------------------------------------------------------------
// Mouse

int IGraphics::GetMouseControlIdx(int x, int y)
{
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
  mCaptureEditParam = -1;
}

void IGraphics::OnMouseDown(int x, int y, IMouseMod* pMod)
{
  // A press without a release in between (lost by the window system)
  // still closes the host edit it began.
  EndCaptureEdit();
  mMouseX = x;
  mMouseY = y;
  mMouseCapture = GetMouseControlIdx(x, y);
  if (mMouseCapture < 0) return;
  IControl* c = mControls[static_cast<size_t>(mMouseCapture)];
  const int paramIdx = c->ParamIdx();
  if (paramIdx >= 0 && mPlug)
  {
    mPlug->BeginInformHostOfParamChange(paramIdx);
    mCaptureEditParam = paramIdx;
  }
  c->OnMouseDown(x, y, pMod);
}

void IGraphics::OnMouseUp(int x, int y, IMouseMod* pMod)
{
  const int idx = mMouseCapture;
  mMouseCapture = -1;
  if (IControl* c = GetControl(idx)) c->OnMouseUp(x, y, pMod);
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
  EndCaptureEdit();
  mMouseX = x;
  mMouseY = y;
  mMouseCapture = GetMouseControlIdx(x, y);
  if (mMouseCapture < 0) return;
  IControl* c = mControls[static_cast<size_t>(mMouseCapture)];
  const int paramIdx = c->ParamIdx();
  if (paramIdx >= 0 && mPlug)
  {
    mPlug->BeginInformHostOfParamChange(paramIdx);
    mCaptureEditParam = paramIdx;
  }
  c->OnMouseDblClick(x, y, pMod);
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
  if (mMouseOverIdx >= 0 && mMouseOverIdx != idx)
    if (IControl* left = GetControl(mMouseOverIdx)) left->OnMouseOut();
  mMouseOverIdx = idx;
  if (IControl* c = GetControl(idx)) c->OnMouseOver(x, y, pMod);
  return true;
}

void IGraphics::OnMouseOut()
{
  for (IControl* c : mControls) c->OnMouseOut();
  mMouseOverIdx = -1;
}

void IGraphics::OnGUIIdle()
{
  for (IControl* c : mControls) c->OnGUIIdle();
}
