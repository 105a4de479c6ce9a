#pragma once
// Plain types of the editor: rectangles, blends, colours, text styles,
// mouse state and image records.

#include <algorithm>
#include <cstdint>
#include <vector>

struct IRECT
{
  int L = 0, T = 0, R = 0, B = 0;

  IRECT() = default;
  IRECT(int l, int t, int r, int b) : L(l), T(t), R(r), B(b) {}

  int W() const { return R - L; }
  int H() const { return B - T; }
  bool Empty() const { return R <= L || B <= T; }
  bool operator==(const IRECT& o) const { return L == o.L && T == o.T && R == o.R && B == o.B; }
  bool operator!=(const IRECT& o) const { return !(*this == o); }
  // Left and top inclusive, right and bottom exclusive.
  bool Contains(int x, int y) const { return !Empty() && x >= L && x < R && y >= T && y < B; }
  bool Intersects(const IRECT& o) const { return !Empty() && !o.Empty() && L < o.R && o.L < R && T < o.B && o.T < B; }
  IRECT Intersect(const IRECT& o) const
  {
    if (!Intersects(o)) return IRECT();
    return IRECT(std::max(L, o.L), std::max(T, o.T), std::min(R, o.R), std::min(B, o.B));
  }
  IRECT Union(const IRECT& o) const
  {
    if (Empty()) return o;
    if (o.Empty()) return *this;
    return IRECT(std::min(L, o.L), std::min(T, o.T), std::max(R, o.R), std::max(B, o.B));
  }
};

struct IChannelBlend
{
  // kBlendNone: over, mixed by the image's alpha times the weight.
  // kBlendClobber: the image's colour replaces what lies beneath, alpha ignored.
  enum EBlendMethod
  {
    kBlendNone = 0,
    kBlendClobber = 1
  };
  EBlendMethod mMethod;
  float mWeight;
  explicit IChannelBlend(EBlendMethod method = kBlendNone, float weight = 1.0f) : mMethod(method), mWeight(weight) {}
};

struct IColor
{
  int A = 255, R = 0, G = 0, B = 0;
  IColor() = default;
  IColor(int a, int r, int g, int b) : A(a), R(r), G(g), B(b) {}
  bool operator==(const IColor& o) const { return A == o.A && R == o.R && G == o.G && B == o.B; }
  bool operator!=(const IColor& o) const { return !(*this == o); }
};

inline const IColor COLOR_BLACK(255, 0, 0, 0);
inline const IColor COLOR_WHITE(255, 255, 255, 255);
inline const IColor DEFAULT_TEXT_COLOR = COLOR_BLACK;
inline const IColor DEFAULT_TEXT_ENTRY_BGCOLOR = COLOR_WHITE;
inline const IColor DEFAULT_TEXT_ENTRY_FGCOLOR = COLOR_BLACK;

#if defined(__APPLE__)
inline constexpr const char* DEFAULT_FONT = "Monaco";
inline constexpr int DEFAULT_TEXT_SIZE = 10;
#else
inline constexpr const char* DEFAULT_FONT = "Verdana";
inline constexpr int DEFAULT_TEXT_SIZE = 12;
#endif
inline constexpr int FONT_LEN = 32;

struct IText
{
  enum EStyle
  {
    kStyleNormal,
    kStyleBold,
    kStyleItalic
  };
  enum EAlign
  {
    kAlignNear,
    kAlignCenter,
    kAlignFar
  };

  char mFont[FONT_LEN];
  int mSize;
  IColor mColor;
  EStyle mStyle = kStyleNormal;
  EAlign mAlign = kAlignCenter;
  int mOrientation = 0; // tenths of a degree, anticlockwise
  IColor mTextEntryBGColor = DEFAULT_TEXT_ENTRY_BGCOLOR;
  IColor mTextEntryFGColor = DEFAULT_TEXT_ENTRY_FGCOLOR;

  explicit IText(int size = DEFAULT_TEXT_SIZE, const IColor& color = DEFAULT_TEXT_COLOR, const char* font = nullptr)
    : mSize(size), mColor(color)
  {
    const char* f = font ? font : DEFAULT_FONT;
    int i = 0;
    for (; i < FONT_LEN - 1 && f[i]; ++i) mFont[i] = f[i];
    mFont[i] = '\0';
  }
};

// Buttons and modifier keys at the time of a mouse event.
struct IMouseMod
{
  bool L = false, R = false, S = false, C = false, A = false;
  IMouseMod() = default;
  IMouseMod(bool l, bool r = false, bool s = false, bool c = false, bool a = false) : L(l), R(r), S(s), C(c), A(a) {}
};

// Decoded pixels, 8-bit R, G, B, A in memory order, not premultiplied.
// Owned by the process-wide image cache, never by a control.
struct IBitmapData
{
  int w = 0, h = 0;
  std::vector<uint32_t> pixels; // w * h, row after row
};

// An image record. Controls copy it; the pixels are shared. A failed load
// gives a record without pixels and of size 0 by 0, which draws nothing.
struct IBitmap
{
  const IBitmapData* mData = nullptr;
  int W = 0, H = 0, N = 1;
  bool mFramesAreHorizontal = false;

  IBitmap() = default;
  IBitmap(const IBitmapData* data, int w, int h, int n = 1, bool framesAreHorizontal = false)
    : mData(data), W(w), H(h), N(n > 0 ? n : 1), mFramesAreHorizontal(framesAreHorizontal)
  {
  }

  // Size of one frame.
  int frameWidth() const { return mFramesAreHorizontal ? W / N : W; }
  int frameHeight() const { return mFramesAreHorizontal ? H : H / N; }
};
