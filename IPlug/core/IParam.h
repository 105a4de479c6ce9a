#pragma once
// A plug-in parameter: value in its own units, range, step, label.

#include <algorithm>
#include <cmath>
#include <string>

class IParam
{
public:
  enum EParamType
  {
    kTypeNone,
    kTypeDouble
  };

  static constexpr int kMaxDisplayDecimals = 6;

  IParam() = default;

  void InitDouble(const char* name, double defaultVal, double minVal, double maxVal, double step,
                  const char* label = "", const char* group = "", double shape = 1.0);

  EParamType Type() const { return mType; }

  // Plain value, no clamping, no quantisation.
  void Set(double value) { mValue = value; }
  double Value() const { return mValue; }

  // Hosts hand in normalised values outside [0, 1]; every path limits them
  // with this before use. A value that is not finite passes unchanged, for
  // the setter to ignore.
  static double LimitNormalized(double normalized)
  {
    return std::isfinite(normalized) ? std::clamp(normalized, 0.0, 1.0) : normalized;
  }

  // From a normalised value, limited first, so the result lies within the
  // range. A value that is not finite leaves the parameter as it was.
  void SetNormalized(double normalized);

  // The value clamped to the range and normalised.
  double GetNormalized() const { return ToNormalized(mValue); }
  double ToNormalized(double value) const;
  double FromNormalized(double normalized) const;

  double GetMin() const { return mMin; }
  double GetMax() const { return mMax; }
  double GetStep() const { return mStep; }
  double GetDefault() const { return mDefault; }
  int GetDisplayPrecision() const { return mDisplayPrecision; }

  const char* GetNameForHost() const { return mName.c_str(); }
  const char* GetLabelForHost() const { return mLabel.c_str(); }

  // Display text of the current value with the precision derived from the step.
  void GetDisplayForHost(char* buf, int bufSize) const { GetDisplayForHost(mValue, buf, bufSize); }
  void GetDisplayForHost(double value, char* buf, int bufSize) const;

private:
  EParamType mType = kTypeNone;
  double mValue = 0.0;
  double mDefault = 0.0;
  double mMin = 0.0;
  double mMax = 1.0;
  double mStep = 1.0;
  double mShape = 1.0;
  int mDisplayPrecision = 0;
  std::string mName;
  std::string mLabel;
};
