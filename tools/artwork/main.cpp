// Draws the editor's seventeen images and, on request, pictures of the
// whole editor composed from them.
//
//   quorventa-artwork <image dir> [<preview dir>]
//
// Fonts are loaded from files (DejaVu) through FreeType rather than looked
// up by name, and all font options are pinned, so two runs give the same
// bytes.

#include "geometry.h"
#include "png_out.h"

#include <cairo-ft.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace artwork
{
namespace
{

constexpr double kPi = 3.14159265358979323846;

// ---------------------------------------------------------------- palette

struct Rgb
{
  double r, g, b;
};

constexpr Rgb Hex(unsigned v)
{
  return {((v >> 16) & 0xff) / 255.0, ((v >> 8) & 0xff) / 255.0, (v & 0xff) / 255.0};
}

const Rgb kBgTop = Hex(0x1d2024);
const Rgb kBgBottom = Hex(0x15171a);
const Rgb kPanelTop = Hex(0x262a2f);
const Rgb kPanelBottom = Hex(0x202327);
const Rgb kPanelEdge = Hex(0x363b42);
const Rgb kWell = Hex(0x0b0c0e);
const Rgb kText = Hex(0x8d96a0);
const Rgb kTextBright = Hex(0xd3d9df);
const Rgb kAccent = Hex(0x4fd08f);       // selection green
const Rgb kLobeMain = Hex(0x52c7e0);     // in-phase lobe
const Rgb kLobeInverted = Hex(0xf0a23c); // polarity-inverted lobe
const Rgb kGrid = Hex(0xc4ccd4);

void SetRgb(cairo_t* cr, Rgb c, double a = 1.0)
{
  cairo_set_source_rgba(cr, c.r, c.g, c.b, a);
}

Rgb Mix(Rgb a, Rgb b, double t)
{
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// ------------------------------------------------------------------ fonts

struct Fonts
{
  FT_Library lib = nullptr;
  FT_Face regularFace = nullptr;
  FT_Face boldFace = nullptr;
  cairo_font_face_t* regular = nullptr;
  cairo_font_face_t* bold = nullptr;

  bool Load(const std::string& dir)
  {
    if (FT_Init_FreeType(&lib) != 0) return false;
    if (FT_New_Face(lib, (dir + "/DejaVuSans.ttf").c_str(), 0, &regularFace) != 0) return false;
    if (FT_New_Face(lib, (dir + "/DejaVuSans-Bold.ttf").c_str(), 0, &boldFace) != 0) return false;
    regular = cairo_ft_font_face_create_for_ft_face(regularFace, 0);
    bold = cairo_ft_font_face_create_for_ft_face(boldFace, 0);
    return true;
  }
  ~Fonts()
  {
    if (regular) cairo_font_face_destroy(regular);
    if (bold) cairo_font_face_destroy(bold);
    if (regularFace) FT_Done_Face(regularFace);
    if (boldFace) FT_Done_Face(boldFace);
    if (lib) FT_Done_FreeType(lib);
  }
};

Fonts* gFonts = nullptr;

void UseFont(cairo_t* cr, bool bold, double size)
{
  cairo_set_font_face(cr, bold ? gFonts->bold : gFonts->regular);
  cairo_set_font_size(cr, size);
  cairo_font_options_t* o = cairo_font_options_create();
  cairo_font_options_set_antialias(o, CAIRO_ANTIALIAS_GRAY);
  cairo_font_options_set_hint_style(o, CAIRO_HINT_STYLE_SLIGHT);
  cairo_font_options_set_hint_metrics(o, CAIRO_HINT_METRICS_ON);
  cairo_font_options_set_subpixel_order(o, CAIRO_SUBPIXEL_ORDER_DEFAULT);
  cairo_set_font_options(cr, o);
  cairo_font_options_destroy(o);
}

// Width of `s` with `tracking` pixels added after every glyph but the last.
double TextWidth(cairo_t* cr, const std::string& s, double tracking)
{
  cairo_text_extents_t e;
  double w = 0;
  for (size_t i = 0; i < s.size(); ++i)
  {
    const std::string ch(1, s[i]);
    cairo_text_extents(cr, ch.c_str(), &e);
    w += e.x_advance + (i + 1 < s.size() ? tracking : 0.0);
  }
  return w;
}

// Draws `s` with its baseline at y; `align` 0 = left at x, 0.5 = centred,
// 1 = right. Tracking spreads capitals the way panel lettering is spaced.
void DrawText(cairo_t* cr, const std::string& s, double x, double y, double align, double tracking = 0.0)
{
  double pen = x - align * TextWidth(cr, s, tracking);
  cairo_text_extents_t e;
  for (char c : s)
  {
    const std::string ch(1, c);
    cairo_move_to(cr, pen, y);
    cairo_show_text(cr, ch.c_str());
    cairo_text_extents(cr, ch.c_str(), &e);
    pen += e.x_advance + tracking;
  }
}

// Baseline that centres digits vertically on yc.
double DigitBaseline(cairo_t* cr, double yc)
{
  cairo_text_extents_t e;
  cairo_text_extents(cr, "0", &e);
  return std::round(yc - (e.y_bearing + e.height / 2.0));
}

// -------------------------------------------------------------- surfaces

struct Image
{
  cairo_surface_t* surface;
  cairo_t* cr;
  int w, h;
};

Image MakeImage(int w, int h)
{
  Image im{cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h), nullptr, w, h};
  im.cr = cairo_create(im.surface);
  cairo_set_antialias(im.cr, CAIRO_ANTIALIAS_GRAY);
  return im;
}

void FreeImage(Image& im)
{
  cairo_destroy(im.cr);
  cairo_surface_destroy(im.surface);
}

void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r)
{
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
  cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
  cairo_arc(cr, x + r, y + r, r, kPi, 3 * kPi / 2);
  cairo_close_path(cr);
}

void VerticalGradient(cairo_t* cr, double y0, double y1, Rgb top, Rgb bottom, double a = 1.0)
{
  cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
  cairo_pattern_add_color_stop_rgba(p, 0, top.r, top.g, top.b, a);
  cairo_pattern_add_color_stop_rgba(p, 1, bottom.r, bottom.g, bottom.b, a);
  cairo_set_source(cr, p);
  cairo_pattern_destroy(p);
}

// ------------------------------------------------------------ meter scale

struct Tick
{
  double dbfs;
  bool major; // labelled, and drawn across the whole bar
};

const std::vector<Tick> kTicks = {
  {0, true},   {-3, true},   {-6, true},   {-10, true},  {-15, true},  {-20, true}, {-30, true},
  {-40, true}, {-50, true},  {-60, true},  {-1, false},  {-2, false},  {-4, false}, {-5, false},
  {-8, false}, {-12, false}, {-25, false}, {-35, false}, {-45, false},
};

// Meter wells inside a panel, in panel pixels: the bar rectangles.
constexpr int kWellTop = 30;
constexpr int kWellLeft[2] = {16, 75};
constexpr int kWellWidth = 18;

// -------------------------------------------------------------- the images

void DrawBackground(Image& im)
{
  cairo_t* cr = im.cr;
  VerticalGradient(cr, 0, im.h, kBgTop, kBgBottom);
  cairo_paint(cr);

  // A faint lighter sheen from the top edge, so the face does not look flat.
  cairo_pattern_t* sheen = cairo_pattern_create_radial(275, -120, 40, 275, -120, 420);
  cairo_pattern_add_color_stop_rgba(sheen, 0, 1, 1, 1, 0.045);
  cairo_pattern_add_color_stop_rgba(sheen, 1, 1, 1, 1, 0.0);
  cairo_set_source(cr, sheen);
  cairo_paint(cr);
  cairo_pattern_destroy(sheen);

  // Hairline bevel around the whole face.
  cairo_rectangle(cr, 0.5, 0.5, im.w - 1, im.h - 1);
  cairo_set_line_width(cr, 1);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.06);
  cairo_stroke(cr);

  // The scope: a recessed disc behind the polar display, centred on it.
  const double cx = 275.5, cy = 150.5, r = 113.5;
  cairo_pattern_t* shadow = cairo_pattern_create_radial(cx, cy + 2, r - 2, cx, cy + 2, r + 9);
  cairo_pattern_add_color_stop_rgba(shadow, 0, 0, 0, 0, 0.45);
  cairo_pattern_add_color_stop_rgba(shadow, 1, 0, 0, 0, 0.0);
  cairo_set_source(cr, shadow);
  cairo_arc(cr, cx, cy, r + 10, 0, 2 * kPi);
  cairo_fill(cr);
  cairo_pattern_destroy(shadow);

  cairo_pattern_t* disc = cairo_pattern_create_radial(cx, cy - 30, 10, cx, cy, r);
  const Rgb inner = Hex(0x16191d), outer = Hex(0x0e1012);
  cairo_pattern_add_color_stop_rgb(disc, 0, inner.r, inner.g, inner.b);
  cairo_pattern_add_color_stop_rgb(disc, 1, outer.r, outer.g, outer.b);
  cairo_set_source(cr, disc);
  cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
  cairo_fill(cr);
  cairo_pattern_destroy(disc);

  cairo_arc(cr, cx, cy, r + 0.5, 0, 2 * kPi);
  cairo_set_line_width(cr, 1);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.07);
  cairo_stroke(cr);

  // Recessed strip under the pattern icons.
  RoundedRect(cr, 17, 305, 515, 48, 4);
  SetRgb(cr, Hex(0x111316));
  cairo_fill(cr);
  RoundedRect(cr, 17.5, 305.5, 514, 47, 3.5);
  cairo_set_source_rgba(cr, 0, 0, 0, 0.5);
  cairo_stroke(cr);
  cairo_move_to(cr, 20, 353.5);
  cairo_line_to(cr, 529, 353.5);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.05);
  cairo_stroke(cr);

  // Caption between the scope and the pattern row.
  UseFont(cr, false, 7);
  SetRgb(cr, kText, 0.55);
  DrawText(cr, "POLAR PATTERN", 275.5, 292, 0.5, 1.6);
}

void DrawLogo(Image& im)
{
  cairo_t* cr = im.cr;
  // Mark: the two capsules, front solid, back hollow, as the display
  // colours the in-phase and the inverted lobe.
  cairo_set_line_width(cr, 1.3);
  SetRgb(cr, kLobeMain);
  cairo_arc(cr, 4.5, 6.5, 3.6, 0, 2 * kPi);
  cairo_fill(cr);
  SetRgb(cr, kLobeInverted);
  cairo_arc(cr, 4.5, 14.5, 3.2, 0, 2 * kPi);
  cairo_stroke(cr);

  UseFont(cr, true, 12);
  SetRgb(cr, kTextBright);
  DrawText(cr, "Quorventa", 11, 14, 0, 0.0);
  UseFont(cr, false, 7);
  SetRgb(cr, kText);
  DrawText(cr, "OMBREL", 11.5, 25, 0, 1.5);
  SetRgb(cr, kText, 0.7);
  DrawText(cr, "1.0.0", 89, 25, 1, 0.3);
}

void DrawPanel(Image& im, const char* heading, const char* const channel[2], bool withHandleTracks)
{
  cairo_t* cr = im.cr;
  RoundedRect(cr, 0, 0, im.w, im.h, 5);
  VerticalGradient(cr, 0, im.h, kPanelTop, kPanelBottom);
  cairo_fill(cr);
  RoundedRect(cr, 0.5, 0.5, im.w - 1, im.h - 1, 4.5);
  cairo_set_line_width(cr, 1);
  SetRgb(cr, kPanelEdge);
  cairo_stroke(cr);
  cairo_move_to(cr, 5, 1.5);
  cairo_line_to(cr, im.w - 5, 1.5);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.07);
  cairo_stroke(cr);

  UseFont(cr, true, 10);
  SetRgb(cr, kTextBright, 0.9);
  DrawText(cr, heading, 54, 16, 0.5, 2.0);

  UseFont(cr, false, 6);
  for (int i = 0; i < 2; ++i)
  {
    SetRgb(cr, kText, 0.85);
    DrawText(cr, channel[i], kWellLeft[i] + kWellWidth / 2.0, 26, 0.5, 0.6);
  }

  // Wells: the bar fills exactly the inner rectangle, the bevel sits outside.
  for (int i = 0; i < 2; ++i)
  {
    const double x = kWellLeft[i], y = kWellTop;
    cairo_rectangle(cr, x - 1, y - 1, kWellWidth + 2, kMeterRows + 2);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.55);
    cairo_fill(cr);
    cairo_rectangle(cr, x - 1, y + kMeterRows + 1, kWellWidth + 2, 1);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.08);
    cairo_fill(cr);
    cairo_rectangle(cr, x, y, kWellWidth, kMeterRows);
    SetRgb(cr, kWell);
    cairo_fill(cr);
    // Unlit segments hint at the bar that will stand there.
    for (int row = 0; row < kMeterRows; row += 3)
    {
      cairo_rectangle(cr, x + 2, y + row, kWellWidth - 4, 2);
    }
    cairo_set_source_rgba(cr, 1, 1, 1, 0.018);
    cairo_fill(cr);
  }

  // Scale between the wells. Every tick lands on the row where a bar for
  // its level ends, so label and bar edge agree.
  UseFont(cr, false, 7.5);
  const double labelX = (kWellLeft[0] + kWellWidth + kWellLeft[1]) / 2.0;
  for (const Tick& t : kTicks)
  {
    const int row = kWellTop + MeterRowFor(t.dbfs);
    const double len = t.major ? 4 : 2;
    const double l0 = kWellLeft[0] + kWellWidth + 1;
    const double r0 = kWellLeft[1] - 1;
    cairo_rectangle(cr, l0, row, len, 1);
    cairo_rectangle(cr, r0 - len, row, len, 1);
    SetRgb(cr, kText, t.major ? 0.9 : 0.5);
    cairo_fill(cr);
    if (t.major)
    {
      char buf[8];
      std::snprintf(buf, sizeof buf, "%d", static_cast<int>(t.dbfs));
      SetRgb(cr, kText);
      DrawText(cr, buf, labelX, DigitBaseline(cr, row + 0.5), 0.5);
    }
  }
  UseFont(cr, false, 6.5);
  SetRgb(cr, kText, 0.75);
  DrawText(cr, "dBFS", labelX, 240, 0.5, 0.6);

  if (withHandleTracks)
  {
    // Travel of the gain handles' middle rows: 0 dB at the wells' top row,
    // -60 dB one row below their bottom.
    for (double x : {10.0, 98.0})
    {
      cairo_rectangle(cr, x - 1, kWellTop, 2, kMeterRows + 1);
      cairo_set_source_rgba(cr, 0, 0, 0, 0.6);
      cairo_fill(cr);
      cairo_rectangle(cr, x + 1, kWellTop, 1, kMeterRows + 1);
      cairo_set_source_rgba(cr, 1, 1, 1, 0.06);
      cairo_fill(cr);
    }
  }
}

// Red at the top through yellow to green at the bottom, with the colour
// changes at the levels an engineer reads them: red above -3, yellow
// around -12, green from -20 down.
void DrawMeterBar(Image& im)
{
  struct Stop
  {
    double row;
    Rgb c;
  };
  const Stop stops[] = {
    {0, Hex(0xf0402e)},
    {static_cast<double>(MeterRowFor(-3)), Hex(0xf05a2c)},
    {static_cast<double>(MeterRowFor(-6)), Hex(0xf39a2a)},
    {static_cast<double>(MeterRowFor(-12)), Hex(0xe9d23c)},
    {static_cast<double>(MeterRowFor(-20)), Hex(0x9fd64a)},
    {static_cast<double>(MeterRowFor(-40)), Hex(0x42c46a)},
    {kMeterRows - 1.0, Hex(0x2f9e55)},
  };
  cairo_surface_flush(im.surface);
  unsigned char* data = cairo_image_surface_get_data(im.surface);
  const int stride = cairo_image_surface_get_stride(im.surface);
  for (int y = 0; y < im.h; ++y)
  {
    Rgb c = stops[0].c;
    for (size_t s = 1; s < sizeof stops / sizeof stops[0]; ++s)
    {
      if (y <= stops[s].row)
      {
        const double t = (y - stops[s - 1].row) / (stops[s].row - stops[s - 1].row);
        c = Mix(stops[s - 1].c, stops[s].c, t);
        break;
      }
    }
    auto* px = reinterpret_cast<uint32_t*>(data + y * stride);
    for (int x = 0; x < im.w; ++x)
    {
      // Rounded lighting across the bar; the outer columns darker.
      const double u = (x + 0.5) / im.w * 2.0 - 1.0;
      double k = 1.0 - 0.28 * u * u * u * u - 0.08 * u * u;
      if (x == 0 || x == im.w - 1) k *= 0.7;
      if (y % 3 == 2) k *= 0.82; // segment gaps
      auto ch = [k](double v) {
        const double o = std::round(std::fmin(1.0, v * k) * 255.0);
        return static_cast<uint32_t>(o);
      };
      px[x] = 0xff000000u | ch(c.r) << 16 | ch(c.g) << 8 | ch(c.b);
    }
  }
  cairo_surface_mark_dirty(im.surface);
}

void DrawMeterScale(Image& im)
{
  cairo_t* cr = im.cr;
  for (const Tick& t : kTicks)
  {
    const int row = MeterRowFor(t.dbfs);
    if (t.major)
    {
      cairo_rectangle(cr, 0, row, im.w, 1);
      cairo_set_source_rgba(cr, 0.02, 0.02, 0.03, 0.55);
    }
    else
    {
      cairo_rectangle(cr, 0, row, 3, 1);
      cairo_rectangle(cr, im.w - 3, row, 3, 1);
      cairo_set_source_rgba(cr, 0.02, 0.02, 0.03, 0.45);
    }
    cairo_fill(cr);
  }
}

// Outline of the lobes of a pattern, traced from the origin and back at
// each null. `emit` gets each lobe as a closed path already on `cr`, with
// whether its polarity is opposite to that of the strongest pick-up.
template <typename Emit> void ForEachLobe(cairo_t* cr, CapsuleGains g, double cx, double cy, double radius, Emit emit)
{
  const int kSteps = 720;
  // Strongest pick-up is at 0 or 180 degrees; its sign is the reference.
  const double ref = std::fabs(g.front) >= std::fabs(g.back) ? g.front : g.back;
  auto point = [&](double t) {
    const double m = std::fabs(Response(g, t)) * radius;
    cairo_line_to(cr, cx + m * std::sin(t), cy - m * std::cos(t));
  };
  // Nulls where cos t = -(F + B) / (F - B).
  double null = -1;
  if (g.front != g.back)
  {
    const double c = -(g.front + g.back) / (g.front - g.back);
    if (c > -1.0 && c < 1.0) null = std::acos(c);
  }
  if (null < 0)
  {
    cairo_new_path(cr);
    for (int i = 0; i < kSteps; ++i) point(2 * kPi * i / kSteps);
    cairo_close_path(cr);
    emit(false);
    return;
  }
  auto lobe = [&](double a, double b) {
    cairo_new_path(cr);
    cairo_move_to(cr, cx, cy);
    for (int i = 0; i <= kSteps; ++i) point(a + (b - a) * i / kSteps);
    cairo_close_path(cr);
  };
  lobe(-null, null); // front lobe
  emit((g.front > 0) != (ref > 0));
  lobe(null, 2 * kPi - null); // back lobe
  emit((g.back > 0) != (ref > 0));
}

// The display's polar origin is the centre of frame pixel (114, 114), the
// same point as pixel (141, 124) of the grid.
constexpr double kFrameCentre = 114.5;
constexpr double kGridCentreX = 141.5;
constexpr double kGridCentreY = 124.5;
constexpr double kShapeRadius = 108.0; // the grid's 0 dB ring
constexpr int kFrameSize = 228;
constexpr int kFrames = 128;

void DrawShapeFrame(cairo_t* cr, CapsuleGains g, double cx, double cy)
{
  ForEachLobe(cr, g, cx, cy, kShapeRadius, [&](bool inverted) {
    const Rgb c = inverted ? kLobeInverted : kLobeMain;
    cairo_path_t* path = cairo_copy_path(cr);
    SetRgb(cr, c, 0.30);
    cairo_fill_preserve(cr);
    // Rim drawn inside the outline only, so the extent is the curve's.
    cairo_save(cr);
    cairo_clip_preserve(cr);
    cairo_set_line_width(cr, 2.6);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    SetRgb(cr, Mix(c, Hex(0xffffff), 0.2));
    cairo_stroke(cr);
    cairo_restore(cr);
    cairo_new_path(cr);
    cairo_path_destroy(path);
  });
}

void DrawShapes(Image& im)
{
  for (int k = 1; k <= kFrames; ++k)
  {
    cairo_save(im.cr);
    const double top = (k - 1) * kFrameSize;
    cairo_rectangle(im.cr, 0, top, kFrameSize, kFrameSize);
    cairo_clip(im.cr);
    DrawShapeFrame(im.cr, GainsForPattern(PatternForFrame(k)), kFrameCentre, top + kFrameCentre);
    cairo_restore(im.cr);
  }
}

void DrawPolarGrid(Image& im)
{
  cairo_t* cr = im.cr;
  const double cx = kGridCentreX, cy = kGridCentreY;
  const double rings[] = {0, -3, -6, -10, -20};
  auto ringRadius = [](double db) { return kShapeRadius * std::pow(10.0, db / 20.0); };

  // Radial lines every 30 degrees, from the innermost ring outward.
  cairo_set_line_width(cr, 1);
  for (int a = 0; a < 360; a += 30)
  {
    const double t = a * kPi / 180.0;
    const double r0 = ringRadius(-20), r1 = kShapeRadius;
    cairo_move_to(cr, cx + r0 * std::sin(t), cy - r0 * std::cos(t));
    cairo_line_to(cr, cx + r1 * std::sin(t), cy - r1 * std::cos(t));
    SetRgb(cr, kGrid, a % 90 == 0 ? 0.22 : 0.12);
    cairo_stroke(cr);
  }
  // Fine degree ticks on the outer ring every 10 degrees.
  for (int a = 0; a < 360; a += 10)
  {
    if (a % 30 == 0) continue;
    const double t = a * kPi / 180.0;
    const double r0 = kShapeRadius - 3, r1 = kShapeRadius;
    cairo_move_to(cr, cx + r0 * std::sin(t), cy - r0 * std::cos(t));
    cairo_line_to(cr, cx + r1 * std::sin(t), cy - r1 * std::cos(t));
  }
  SetRgb(cr, kGrid, 0.22);
  cairo_stroke(cr);

  // dB rings at the radii where the drawn pick-up has that level.
  for (double db : rings)
  {
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy, ringRadius(db), 0, 2 * kPi);
    cairo_set_line_width(cr, db == 0 ? 1.2 : 1.0);
    SetRgb(cr, kGrid, db == 0 ? 0.42 : 0.16);
    cairo_stroke(cr);
  }
  // Centre cross.
  cairo_move_to(cr, cx - 3, cy);
  cairo_line_to(cr, cx + 3, cy);
  cairo_move_to(cr, cx, cy - 3);
  cairo_line_to(cr, cx, cy + 3);
  SetRgb(cr, kGrid, 0.35);
  cairo_stroke(cr);

  // Ring labels just below the 90 degree line, each inside its ring.
  UseFont(cr, false, 6.5);
  for (double db : rings)
  {
    if (db == -20) continue; // too close to the centre to read
    char buf[8];
    std::snprintf(buf, sizeof buf, db == 0 ? "%d dB" : "%d", static_cast<int>(db));
    SetRgb(cr, kGrid, 0.55);
    DrawText(cr, buf, std::round(cx + ringRadius(db) - 2.5), cy + 9, 1);
  }

  // Degree labels outside the outer ring, clockwise, 90 on the right.
  UseFont(cr, false, 7.5);
  for (int a = 0; a < 360; a += 30)
  {
    const double t = a * kPi / 180.0;
    const double r = kShapeRadius + 9.5;
    char buf[8];
    std::snprintf(buf, sizeof buf, "%d\u00b0", a);
    const double x = cx + r * std::sin(t), y = cy - r * std::cos(t);
    cairo_text_extents_t e;
    cairo_text_extents(cr, buf, &e);
    SetRgb(cr, kGrid, a % 90 == 0 ? 0.75 : 0.45);
    // The degree sign hangs to the right, so centre on the digits.
    cairo_text_extents_t deg;
    cairo_text_extents(cr, "\u00b0", &deg);
    cairo_move_to(cr, std::round(x - (e.x_advance - deg.x_advance) / 2.0), DigitBaseline(cr, y));
    cairo_show_text(cr, buf);
  }
}

// The nine pattern icons sit over buttons whose centres lie at x = 45 + 57 i
// in the editor, 28 + 57 i in this image.
void DrawPatternIcons(Image& im)
{
  cairo_t* cr = im.cr;
  const double radius = 17.0;
  for (int i = 0; i < 9; ++i)
  {
    const CapsuleGains g = GainsForPattern(i * 0.125);
    // Centre each icon on its own height, so the row reads evenly; the dot
    // marks where the capsules are.
    double top = 1e9, bottom = -1e9;
    ForEachLobe(cr, g, 0, 0, radius, [&](bool) {
      double x0, y0, x1, y1;
      cairo_path_extents(cr, &x0, &y0, &x1, &y1);
      top = std::fmin(top, y0);
      bottom = std::fmax(bottom, y1);
      cairo_new_path(cr);
    });
    const double cx = 28 + 57 * i;
    const double cy = std::round(23 - (top + bottom) / 2.0);
    ForEachLobe(cr, g, cx, cy, radius, [&](bool inverted) {
      cairo_set_line_width(cr, 1.3);
      cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
      if (inverted)
      {
        SetRgb(cr, kLobeInverted, 0.85);
      }
      else
      {
        SetRgb(cr, Hex(0xb9c2cb), 0.9);
      }
      cairo_stroke(cr);
    });
    cairo_arc(cr, cx, cy, 1.0, 0, 2 * kPi);
    SetRgb(cr, kText, 0.7);
    cairo_fill(cr);
  }
}

void DrawPatternFrame(Image& im)
{
  cairo_t* cr = im.cr;
  RoundedRect(cr, 0.5, 0.5, im.w - 1, im.h - 1, 4);
  cairo_set_line_width(cr, 1);
  SetRgb(cr, Hex(0x4a5058));
  cairo_stroke(cr);
  // Dividers between the icons, short, at the top and bottom edges.
  for (int i = 1; i < 9; ++i)
  {
    const double x = std::floor(28 + 57 * i - 28.5) + 0.5;
    cairo_move_to(cr, x, 1);
    cairo_line_to(cr, x, 5);
    cairo_move_to(cr, x, im.h - 5);
    cairo_line_to(cr, x, im.h - 1);
  }
  SetRgb(cr, Hex(0x4a5058), 0.8);
  cairo_stroke(cr);
}

void DrawSliderHandle(Image& im)
{
  cairo_t* cr = im.cr;
  RoundedRect(cr, 1, 1, im.w - 2, im.h - 2, 4);
  SetRgb(cr, kAccent, 0.07);
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, 2);
  SetRgb(cr, kAccent);
  cairo_stroke(cr);
  // Pointer notches at the middle of the top and bottom bars.
  const double mx = im.w / 2.0;
  cairo_move_to(cr, mx - 4, 2);
  cairo_line_to(cr, mx + 4, 2);
  cairo_line_to(cr, mx, 6);
  cairo_close_path(cr);
  cairo_move_to(cr, mx - 4, im.h - 2);
  cairo_line_to(cr, mx + 4, im.h - 2);
  cairo_line_to(cr, mx, im.h - 6);
  cairo_close_path(cr);
  SetRgb(cr, kAccent);
  cairo_fill(cr);
}

// Button triangles point up at the icon they choose.
void DrawButtonTriangle(Image& im, bool lit)
{
  cairo_t* cr = im.cr;
  if (lit)
  {
    cairo_move_to(cr, 6, 0);
    cairo_line_to(cr, 12, 6);
    cairo_line_to(cr, 0, 6);
    cairo_close_path(cr);
    SetRgb(cr, kAccent);
    cairo_fill(cr);
  }
  else
  {
    cairo_move_to(cr, 6, 1.2);
    cairo_line_to(cr, 10.8, 5.5);
    cairo_line_to(cr, 1.2, 5.5);
    cairo_close_path(cr);
    cairo_set_line_width(cr, 1);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    SetRgb(cr, Hex(0x7d8690));
    cairo_stroke(cr);
  }
}

// Gain handle: its middle row (7) marks the value. `pointRight` is the left
// handle, whose triangle stands outside the meter and points at it.
void DrawGainHandle(Image& im, bool pointRight)
{
  cairo_t* cr = im.cr;
  const double mid = 7.5;
  cairo_save(cr);
  if (!pointRight)
  {
    cairo_translate(cr, im.w, 0);
    cairo_scale(cr, -1, 1);
  }
  // Shadow, body, highlight.
  cairo_move_to(cr, 0.5, 1.5);
  cairo_line_to(cr, 12.5, mid + 0.5);
  cairo_line_to(cr, 0.5, 14.5);
  cairo_close_path(cr);
  cairo_set_source_rgba(cr, 0, 0, 0, 0.5);
  cairo_fill(cr);
  cairo_move_to(cr, 0.5, 0.5);
  cairo_line_to(cr, 12, mid);
  cairo_line_to(cr, 0.5, 14.5);
  cairo_close_path(cr);
  VerticalGradient(cr, 0, 15, Hex(0xe6ebef), Hex(0x9aa3ac));
  cairo_fill(cr);
  // Marker line across the meter.
  cairo_rectangle(cr, 11, 7, 22, 1);
  SetRgb(cr, Hex(0xf2f5f7), 0.95);
  cairo_fill(cr);
  cairo_rectangle(cr, 11, 8, 22, 1);
  cairo_set_source_rgba(cr, 0, 0, 0, 0.45);
  cairo_fill(cr);
  cairo_restore(cr);
}

void DrawInfoButton(Image& im, bool bright)
{
  cairo_t* cr = im.cr;
  const double cx = 10, cy = 8.5;
  cairo_arc(cr, cx, cy, 7, 0, 2 * kPi);
  if (bright)
  {
    SetRgb(cr, kAccent, 0.18);
    cairo_fill_preserve(cr);
  }
  cairo_set_line_width(cr, 1.2);
  SetRgb(cr, bright ? kAccent : kText, bright ? 1.0 : 0.7);
  cairo_stroke(cr);
  UseFont(cr, true, 10);
  SetRgb(cr, bright ? kTextBright : kText, bright ? 1.0 : 0.8);
  cairo_text_extents_t e;
  cairo_text_extents(cr, "i", &e);
  cairo_move_to(cr, cx - e.x_bearing - e.width / 2.0, cy - e.y_bearing - e.height / 2.0);
  cairo_show_text(cr, "i");
}

// ------------------------------------------------------------- composing

struct Set
{
  Image background, logo, inPanel, patterns, slider, bar, infoBright, infoDim, outPanel, shapes, grid, scale, frame,
    lit, unlit, handleRight, handleLeft;
};

void PaintAt(cairo_t* cr, const Image& im, double x, double y)
{
  cairo_set_source_surface(cr, im.surface, x, y);
  cairo_paint(cr);
}

// A meter as the plug-in draws it: the lowest `bar` rows of the image, in place.
void PaintMeter(cairo_t* cr, const Image& bar, int x, int y, double dbfs)
{
  const int px = MeterBarPixels(dbfs);
  cairo_save(cr);
  cairo_rectangle(cr, x, y + kMeterRows - px, bar.w, px);
  cairo_clip(cr);
  PaintAt(cr, bar, x, y);
  cairo_restore(cr);
}

struct EditorState
{
  double pattern;  // snapped "Polar Pattern" value
  double gainDb;   // "Output Gain"
  double peaks[4]; // dBFS, or below -100 for silence
};

bool WriteEditor(const Set& s, const EditorState& st, const std::string& path)
{
  Image ed = MakeImage(550, 370);
  cairo_t* cr = ed.cr;
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  PaintAt(cr, s.background, 0, 0);
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  PaintAt(cr, s.logo, 17, 17);
  PaintAt(cr, s.patterns, 17, 305);
  PaintAt(cr, s.inPanel, 17, 56);
  PaintMeter(cr, s.bar, 33, 86, st.peaks[0]);
  PaintMeter(cr, s.bar, 92, 86, st.peaks[1]);
  PaintAt(cr, s.scale, 33, 86);
  PaintAt(cr, s.scale, 92, 86);
  PaintAt(cr, s.outPanel, 425, 56);
  PaintMeter(cr, s.bar, 441, 86, st.peaks[2]);
  PaintMeter(cr, s.bar, 500, 86, st.peaks[3]);
  PaintAt(cr, s.scale, 441, 86);
  PaintAt(cr, s.scale, 500, 86);
  const double v = st.gainDb / 60.0 + 1.0;
  const int handleTop = 79 + static_cast<int>((1.0 - v) * (214 - 15));
  PaintAt(cr, s.handleLeft, 429, handleTop);
  PaintAt(cr, s.handleRight, 496, handleTop);
  PaintAt(cr, s.infoDim, 513, 17);
  PaintAt(cr, s.frame, 17, 305);
  PaintAt(cr, s.slider, 17 + static_cast<int>(st.pattern * (516 - 58)), 305);
  for (int i = 0; i < 9; ++i)
  {
    const bool lit = std::fabs(st.pattern - i * 0.125) < 1e-9;
    PaintAt(cr, lit ? s.lit : s.unlit, 39 + 57 * i, 355);
  }
  int frame = 1 + static_cast<int>(0.5 + (1.0 - st.pattern) * 127);
  if (frame < 1) frame = 1;
  if (frame > kFrames) frame = kFrames;
  cairo_save(cr);
  cairo_rectangle(cr, 161, 36, kFrameSize, kFrameSize);
  cairo_clip(cr);
  PaintAt(cr, s.shapes, 161, 36 - (frame - 1) * kFrameSize);
  cairo_restore(cr);
  PaintAt(cr, s.grid, 134, 26);
  bool ok = WritePng(ed.surface, path, PngLayout::Rgb);
  // A twice-size copy, pixel for pixel, for judging small details.
  Image big = MakeImage(1100, 740);
  cairo_scale(big.cr, 2, 2);
  cairo_set_source_surface(big.cr, ed.surface, 0, 0);
  cairo_pattern_set_filter(cairo_get_source(big.cr), CAIRO_FILTER_NEAREST);
  cairo_paint(big.cr);
  ok = WritePng(big.surface, path.substr(0, path.size() - 4) + "@2x.png", PngLayout::Rgb) && ok;
  FreeImage(big);
  FreeImage(ed);
  return ok;
}

// Selected frames of the strip under the grid, at half size, three by three.
bool WriteStripSheet(const Set& s, const std::string& path)
{
  const int frames[9] = {1, 17, 33, 49, 65, 81, 96, 112, 128};
  const int cellW = 139, cellH = 123;
  Image sheet = MakeImage(cellW * 3, cellH * 3);
  cairo_t* cr = sheet.cr;
  for (int i = 0; i < 9; ++i)
  {
    cairo_save(cr);
    cairo_translate(cr, (i % 3) * cellW, (i / 3) * cellH);
    cairo_rectangle(cr, 0, 0, cellW, cellH);
    cairo_clip(cr);
    cairo_scale(cr, 0.5, 0.5);
    PaintAt(cr, s.background, -134, -26);
    cairo_rectangle(cr, 27, 10, kFrameSize, kFrameSize);
    cairo_clip(cr);
    PaintAt(cr, s.shapes, 27, 10 - (frames[i] - 1) * kFrameSize);
    cairo_reset_clip(cr);
    PaintAt(cr, s.grid, 0, 0);
    cairo_restore(cr);
    UseFont(cr, false, 8);
    SetRgb(cr, kTextBright);
    char buf[32];
    std::snprintf(buf, sizeof buf, "frame %d", frames[i]);
    DrawText(cr, buf, (i % 3) * cellW + 4, (i / 3) * cellH + 10, 0);
  }
  const bool ok = WritePng(sheet.surface, path, PngLayout::Rgb);
  FreeImage(sheet);
  return ok;
}

int Run(const std::string& outDir, const std::string& previewDir, const std::string& fontDir)
{
  Fonts fonts;
  if (!fonts.Load(fontDir))
  {
    std::fprintf(stderr, "cannot load DejaVu fonts from %s\n", fontDir.c_str());
    return 1;
  }
  gFonts = &fonts;

  Set s{MakeImage(550, 370), MakeImage(90, 29),
        MakeImage(108, 244), MakeImage(513, 46),
        MakeImage(58, 48),   MakeImage(18, 199),
        MakeImage(20, 17),   MakeImage(20, 17),
        MakeImage(108, 244), MakeImage(kFrameSize, kFrameSize * kFrames),
        MakeImage(278, 246), MakeImage(18, 199),
        MakeImage(515, 48),  MakeImage(12, 6),
        MakeImage(12, 6),    MakeImage(33, 15),
        MakeImage(33, 15)};

  DrawBackground(s.background);
  DrawLogo(s.logo);
  const char* const capsules[2] = {"FRONT", "BACK"};
  const char* const outputs[2] = {"1", "2"};
  DrawPanel(s.inPanel, "IN", capsules, false);
  DrawPatternIcons(s.patterns);
  DrawSliderHandle(s.slider);
  DrawMeterBar(s.bar);
  DrawInfoButton(s.infoBright, true);
  DrawInfoButton(s.infoDim, false);
  DrawPanel(s.outPanel, "OUT", outputs, true);
  DrawShapes(s.shapes);
  DrawPolarGrid(s.grid);
  DrawMeterScale(s.scale);
  DrawPatternFrame(s.frame);
  DrawButtonTriangle(s.lit, true);
  DrawButtonTriangle(s.unlit, false);
  DrawGainHandle(s.handleRight, false);
  DrawGainHandle(s.handleLeft, true);

  struct Out
  {
    const Image* im;
    const char* name;
    PngLayout layout;
  };
  const Out outs[] = {
    {&s.background, "background.png", PngLayout::Rgba},
    {&s.logo, "logo.png", PngLayout::Rgba},
    {&s.inPanel, "in_regler.png", PngLayout::Rgba},
    {&s.patterns, "patterns.png", PngLayout::Rgba},
    {&s.slider, "soundpattern_slider.png", PngLayout::Rgba},
    {&s.bar, "verlauf.png", PngLayout::Rgb},
    {&s.infoBright, "info_button_r.png", PngLayout::Rgba},
    {&s.infoDim, "info_button_n.png", PngLayout::Rgba},
    {&s.outPanel, "out_regler.png", PngLayout::Rgba},
    {&s.shapes, "shapes.png", PngLayout::Rgba},
    {&s.grid, "scala_main_spindpattern.png", PngLayout::Rgba},
    {&s.scale, "scala_verlauf.png", PngLayout::Rgba},
    {&s.frame, "soundpattern_frame.png", PngLayout::Rgba},
    {&s.lit, "pattern_auswahl_a.png", PngLayout::Rgba},
    {&s.unlit, "pattern_auswahl_i.png", PngLayout::Rgba},
    {&s.handleRight, "regler_rechts_n.png", PngLayout::Rgba},
    {&s.handleLeft, "regler_links_n.png", PngLayout::Rgba},
  };
  int rc = 0;
  for (const Out& o : outs)
  {
    const std::string path = outDir + "/" + o.name;
    if (!WritePng(o.im->surface, path, o.layout))
    {
      std::fprintf(stderr, "cannot write %s\n", path.c_str());
      rc = 1;
    }
  }

  if (rc == 0 && !previewDir.empty())
  {
    const EditorState idle{0.0, 0.0, {-200, -200, -200, -200}};
    const EditorState busy{0.25, -12.0, {-7.5, -9.0, -16.0, -21.0}};
    if (!WriteEditor(s, idle, previewDir + "/editor-pattern-0.png") ||
        !WriteEditor(s, busy, previewDir + "/editor-pattern-0.25.png") ||
        !WriteStripSheet(s, previewDir + "/pattern-strip.png"))
    {
      std::fprintf(stderr, "cannot write the previews in %s\n", previewDir.c_str());
      rc = 1;
    }
  }

  for (Image* im :
       {&s.background, &s.logo, &s.inPanel, &s.patterns, &s.slider, &s.bar, &s.infoBright, &s.infoDim, &s.outPanel,
        &s.shapes, &s.grid, &s.scale, &s.frame, &s.lit, &s.unlit, &s.handleRight, &s.handleLeft})
  {
    FreeImage(*im);
  }
  gFonts = nullptr;
  return rc;
}

} // namespace
} // namespace artwork

int main(int argc, char** argv)
{
  if (argc < 2 || argc > 3)
  {
    std::fprintf(stderr, "usage: %s <image dir> [<preview dir>]\n", argv[0]);
    return 2;
  }
  const char* fontDir = std::getenv("QV_FONT_DIR");
  return artwork::Run(argv[1], argc == 3 ? argv[2] : "", fontDir ? fontDir : "/usr/share/fonts/truetype/dejavu");
}
