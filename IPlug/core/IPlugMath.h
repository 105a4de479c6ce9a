#pragma once
// Powers of ten that come out the same in every build.
//
// Gains and decay factors are computed as 10^x and then used bit for bit,
// so the library's pow decides the plug-in's numbers. glibc's pow is
// accurate to about half an ulp; mingw-w64's (x87 powl, rounded to double)
// is off by one ulp for about one argument in a thousand, 10^-3 among them.
// Pow10 is std::pow on glibc and the correctly rounded power elsewhere.

// 10^x. Not for the audio path: it costs a few hundred operations.
double Pow10(double x);

// 10^x correctly rounded to nearest, for |x| <= 300 (std::pow beyond, and
// for NaN). Computed in double-double arithmetic, so it needs IEEE double
// evaluation (SSE2, not x87) and no fused multiply-add.
double Pow10CorrectlyRounded(double x);
