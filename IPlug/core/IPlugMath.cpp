#include "core/IPlugMath.h"

#include <cfloat>
#include <cmath>

// Double-double arithmetic is only exact with plain IEEE doubles.
static_assert(FLT_EVAL_METHOD == 0, "needs double evaluation in double precision (SSE2, not x87)");

namespace
{
struct DD
{
  double hi, lo;
};

// a + b exactly, as a rounded sum and its error.
DD TwoSum(double a, double b)
{
  const double s = a + b;
  const double bb = s - a;
  return {s, (a - (s - bb)) + (b - bb)};
}

DD QuickTwoSum(double a, double b) // |a| >= |b|
{
  const double s = a + b;
  return {s, b - (s - a)};
}

// a * b exactly (Dekker), without a fused multiply-add.
DD TwoProd(double a, double b)
{
  constexpr double kSplit = 134217729.0; // 2^27 + 1
  const double p = a * b;
  const double ta = kSplit * a, tb = kSplit * b;
  const double ah = ta - (ta - a), al = a - ah;
  const double bh = tb - (tb - b), bl = b - bh;
  return {p, ((ah * bh - p) + ah * bl + al * bh) + al * bl};
}

DD Add(DD a, DD b)
{
  DD s = TwoSum(a.hi, b.hi);
  const DD t = TwoSum(a.lo, b.lo);
  s.lo += t.hi;
  s = QuickTwoSum(s.hi, s.lo);
  s.lo += t.lo;
  return QuickTwoSum(s.hi, s.lo);
}

DD Mul(DD a, DD b)
{
  DD p = TwoProd(a.hi, b.hi);
  p.lo += a.hi * b.lo + a.lo * b.hi;
  return QuickTwoSum(p.hi, p.lo);
}

DD DivD(DD a, double b)
{
  const double q1 = a.hi / b;
  const DD p = TwoProd(q1, b);
  const DD r = TwoSum(a.hi, -p.hi);
  const double q2 = (r.hi + (r.lo - p.lo + a.lo)) / b;
  return QuickTwoSum(q1, q2);
}

// ln 10 and ln 2 as three doubles each (about 160 bits).
constexpr double kLn10[3] = {0x1.26bb1bbb55516p+1, -0x1.f48ad494ea3e9p-53, -0x1.9ebae3ae0260cp-107};
constexpr double kLn2[3] = {0x1.62e42fefa39efp-1, 0x1.abc9e3b39803fp-56, 0x1.7b57a079a1934p-111};

// x * c for a double x and a three-part constant, as a double-double.
DD MulConst(double x, const double (&c)[3])
{
  DD p = TwoProd(x, c[0]);
  p = Add(p, TwoProd(x, c[1]));
  p.lo += x * c[2];
  return QuickTwoSum(p.hi, p.lo);
}
} // namespace

double Pow10CorrectlyRounded(double x)
{
  if (!(std::fabs(x) <= 300.0)) return std::pow(10.0, x);
  if (x == 0.0) return 1.0;

  // 10^x = 2^k * e^r with t = x ln 10 = k ln 2 + r, |r| <= ln 2 / 2.
  const DD t = MulConst(x, kLn10);
  const double k = std::nearbyint(t.hi / kLn2[0]);
  DD r = Add(t, MulConst(-k, kLn2));

  // e^r - 1 for r / 32 by its series, then doubled back five times with
  // e^2s - 1 = (e^s - 1)(e^s - 1 + 2), which keeps the small part exact.
  constexpr int kHalvings = 5;
  const double scale = 1.0 / (1 << kHalvings);
  const DD s = {r.hi * scale, r.lo * scale};
  // Horner: s (1 + s/2 (1 + s/3 (1 + ... ))), |s| < 0.011, 16 terms.
  DD em1 = {1.0, 0.0};
  for (int n = 16; n >= 2; --n) em1 = Add({1.0, 0.0}, DivD(Mul(s, em1), n));
  em1 = Mul(s, em1);
  for (int i = 0; i < kHalvings; ++i) em1 = Mul(em1, Add(em1, {2.0, 0.0}));

  const DD e = Add({1.0, 0.0}, em1);
  // The rounded sum of the two parts is the nearest double to e^r; scaling
  // by 2^k keeps it exact for every result in the normal range.
  const int ik = static_cast<int>(k);
  return std::ldexp(e.hi + e.lo, ik);
}

double Pow10(double x)
{
#if defined(__GLIBC__)
  return std::pow(10.0, x);
#else
  return Pow10CorrectlyRounded(x);
#endif
}
