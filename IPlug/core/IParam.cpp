#include "core/IParam.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{
// Fewest decimals that show the step exactly, at most six.
int DecimalsForStep(double step)
{
  double scaled = std::fabs(step);
  for (int d = 0; d < IParam::kMaxDisplayDecimals; ++d)
  {
    if (std::fabs(scaled - std::round(scaled)) < 1e-9) return d;
    scaled *= 10.0;
  }
  return IParam::kMaxDisplayDecimals;
}
} // namespace

void IParam::InitDouble(const char* name, double defaultVal, double minVal, double maxVal, double step,
                        const char* label, const char* /*group*/, double shape)
{
  mType = kTypeDouble;
  mName = name ? name : "";
  mLabel = label ? label : "";
  mMin = minVal;
  mMax = std::max(maxVal, minVal);
  mStep = step;
  mDefault = defaultVal;
  mValue = defaultVal;
  mShape = shape > 0.0 ? shape : 1.0;
  mDisplayPrecision = DecimalsForStep(step);
}

double IParam::FromNormalized(double normalized) const
{
  // A shape of 1 is a straight line; keep it free of pow so it is exact.
  const double shaped = (mShape == 1.0 || normalized <= 0.0) ? normalized : std::pow(normalized, mShape);
  return mMin + shaped * (mMax - mMin);
}

double IParam::ToNormalized(double value) const
{
  if (mMax <= mMin) return 0.0;
  const double clamped = std::clamp(value, mMin, mMax);
  const double linear = (clamped - mMin) / (mMax - mMin);
  return mShape == 1.0 ? linear : std::pow(linear, 1.0 / mShape);
}

void IParam::SetNormalized(double normalized)
{
  // Hosts hand in floats; a NaN or infinity would poison every gain.
  if (!std::isfinite(normalized)) return;
  // Rounding may still land a hair above the maximum.
  const double v = FromNormalized(LimitNormalized(normalized));
  mValue = std::isnan(v) ? mValue : std::min(v, mMax);
}

void IParam::GetDisplayForHost(double value, char* buf, int bufSize) const
{
  if (!buf || bufSize <= 0) return;
  std::snprintf(buf, static_cast<size_t>(bufSize), "%.*f", mDisplayPrecision, value);
}
