// The trigonometric functions and the cube root: special values, values
// checked against correctly rounded ones (computed with MPFR at 53 bits and
// written here in hexadecimal), symmetries, the one-reduction and four-lane
// forms bit for bit, the flush-to-zero mode, and one checksum of the bits of
// a fixed set of results that every compiler and optimisation level must
// reproduce.
#include "elemfn/trig.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <vector>

#include "records/fpmode.h"

namespace {

std::uint64_t bits(double x) { return std::bit_cast<std::uint64_t>(x); }

// Distance in representable doubles between two finite doubles of one sign
// (or zeros).
std::int64_t ulp_distance(double a, double b) {
  const auto ordered = [](double x) {
    const std::int64_t i = std::bit_cast<std::int64_t>(x);
    return i < 0 ? std::numeric_limits<std::int64_t>::min() - i : i;
  };
  const std::int64_t d = ordered(a) - ordered(b);
  return d < 0 ? -d : d;
}

const double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kDenormMin = std::numeric_limits<double>::denorm_min();

// x, then sin x, cos x and tan x correctly rounded. The arguments: small
// ones, pi/4, pi/2, pi, 3pi/2 and 2pi as doubles (their results show the
// difference of the double from the true multiple), callers' angles, the
// doubles closest to multiples of pi/2 below 2^20*pi/2 (72.6, 70.9, 70.6 and
// 74.8 bits cancel, the last just beyond; they need the third piece of
// pi/2), both sides of the end of the three-piece reduction (2^20*pi/2 lies
// between 0x1.921fbp+20 and 0x1.921fcp+20), 1e22, 2^1023, the largest double,
// and 6381956970095103*2^797, the double closest to a multiple of pi/2
// (2^-61 away).
struct AngleRow {
  double x, s, c, t;
};
const AngleRow kAngles[] = {
      {0x1.5798ee2308c3ap-27, 0x1.5798ee2308c3ap-27, 0x1p+0, 0x1.5798ee2308c3ap-27},
      {0x1.999999999999ap-4, 0x1.98eaecb8bcb2cp-4, 0x1.fd712f9a817c1p-1, 0x1.9af8877430b8p-4},
      {0x1p-1, 0x1.eaee8744b05fp-2, 0x1.c1528065b7d5p-1, 0x1.17b4f5bf3474ap-1},
      {0x1.921fb54442d18p-1, 0x1.6a09e667f3bccp-1, 0x1.6a09e667f3bcdp-1, 0x1.fffffffffffffp-1},
      {0x1p+0, 0x1.aed548f090ceep-1, 0x1.14a280fb5068cp-1, 0x1.8eb245cbee3a6p+0},
      {0x1.921fb54442d18p+0, 0x1p+0, 0x1.1a62633145c07p-54, 0x1.d02967c31cdb5p+53},
      {0x1.4p+1, 0x1.326af0dcfcab1p-1, -0x1.9a2f7ef858b7dp-1, -0x1.7e79b4e00bb15p-1},
      {0x1.921fb54442d18p+1, 0x1.1a62633145c07p-53, -0x1p+0, -0x1.1a62633145c07p-53},
      {0x1.2d97c7f3321d2p+2, -0x1p+0, -0x1.a79394c9e8a0ap-53, 0x1.3570efd768923p+52},
      {-0x1.ep+2, -0x1.e041886fcae3p-1, 0x1.62f45e66f5c2fp-2, -0x1.5a5ea99227d5bp+1},
      {0x1.921fb54442d18p+2, -0x1.1a62633145c07p-52, 0x1p+0, -0x1.1a62633145c07p-52},
      {0x1.4p+3, -0x1.1689ef5f34f52p-1, -0x1.ad9ac890c6b1fp-1, 0x1.4bf5f34be3782p-1},
      {0x1.9p+6, -0x1.03425b78c4db8p-1, 0x1.b981dbf665fdfp-1, -0x1.2ca74d62b5d38p-1},
      {0x1.63p+8, -0x1.f9bd0307d1de3p-16, -0x1.fffffffc18e4cp-1, 0x1.f9bd030bacc16p-16},
      {0x1.f4p+9, 0x1.a75cc150a206bp-1, 0x1.1ff026793f1bbp-1, 0x1.786729f34311ap+0},
      {0x1.81cd6c8b43958p+13, -0x1.687d5890974a5p-1, 0x1.6b94c3bbe24b8p-1, -0x1.fba5836323a4ep-1},
      {0x1.9639p+16, -0x1.40efdf1eb8de7p-16, 0x1.fffffffe6da77p-1, -0x1.40efdf1fb5124p-16},
      {0x1.e848p+19, -0x1.6664b2568d867p-2, 0x1.df9df9906d32cp-1, -0x1.7e9768ab734cp-2},
      {0x1.39c6fd67805a7p+18, -0x1p+0, -0x1.988efe18ff83fp-55, 0x1.40d0d167bccd6p+54},
      {0x1.39c6fd67805a7p+20, -0x1.988efe18ff83fp-53, 0x1p+0, -0x1.988efe18ff83fp-53},
      {0x1.a9adcc7f96cfp+19, -0x1p+0, -0x1.d2a4f27e8c119p-52, 0x1.18e1cbf7c7c3fp+51},
      {0x1.93c05c9ed3cbcp+18, 0x1p+0, -0x1.065d73720c4f9p-52, -0x1.f39428ed72aa4p+51},
      {0x1.921fbp+20, -0x1.4b02e5be91e9ep-2, 0x1.e4831257a62dap-1, -0x1.5dca6bd170c6fp-2},
      {0x1.921fcp+20, 0x1.3e479a61836ebp-1, 0x1.910d18d26c0d4p-1, 0x1.9654894d5652ap-1},
      {0x1.9eb7148f354d6p+20, 0x1p+0, -0x1.d0afa32c646cap-55, -0x1.1a10d0f282028p+54},
      {0x1.2a05f2p+33, -0x1.f334c7896a4e3p-2, 0x1.bf098901c931ap-1, -0x1.1de000f443f5p-1},
      {0x1.0f0cf064dd592p+73, -0x1.b453ab76bf397p-1, 0x1.0be2cef01c8f4p-1, -0x1.a0f79c1b6b257p+0},
      {0x1.249ad2594c37dp+332, -0x1.85c5e5b929359p-2, 0x1.d9757496841f5p-1, -0x1.a5807d6f76f7dp-2},
      {0x1.7e43c8800759cp+996, -0x1.a2c16b010e385p-1, -0x1.2699022adc4c1p-1, 0x1.6be411f37ac77p+0},
      {0x1.6ac5b262ca1ffp+849, 0x1p+0, -0x1.14ae72e6ba22fp-61, -0x1.d9ba9a7975636p+60},
      {0x1p+1023, 0x1.205248cbdb76p-1, -0x1.a719f26c232bfp-1, -0x1.5ce6b4c0d02a3p-1},
      {0x1.fffffffffffffp+1023, 0x1.452fc98b34e97p-8, -0x1.fffe62ecfab75p-1, -0x1.4530cfe729484p-8},
      {-0x1.0f0cf064dd592p+73, 0x1.b453ab76bf397p-1, 0x1.0be2cef01c8f4p-1, 0x1.a0f79c1b6b257p+0},
};

struct Row {
  double x, y;
};
// x, atan x correctly rounded: both sides of the breakpoints 7/16 and 11/16,
// the breakpoints 19/16 and 39/16 and the points 1/2, 1, 3/2 whose atan the
// function holds as two doubles, large arguments up to and beyond 2^66.
const Row kAtan[] = {
      {0x1.b7cdfd9d7bdbbp-34, 0x1.b7cdfd9d7bdbbp-34},
      {0x1.999999999999ap-4, 0x1.983e282e2cc4dp-4},
      {0x1.cp-2, 0x1.a64eec3cc23fdp-2},
      {0x1.bfffffffffffep-2, 0x1.a64eec3cc23fbp-2},
      {0x1.6p-1, 0x1.345f01cce37bbp-1},
      {0x1p+0, 0x1.921fb54442d18p-1},
      {0x1.3p+0, 0x1.bde70ed439fe7p-1},
      {0x1.8p+0, 0x1.f730bd281f69bp-1},
      {0x1.38p+1, 0x1.2e75728833a54p+0},
      {0x1.8p+1, 0x1.3fc176b7a856p+0},
      {0x1.4p+3, 0x1.789bd2c160054p+0},
      {0x1.86ap+16, 0x1.921f0d7e968a8p+0},
      {0x1.5af1d78b58c4p+66, 0x1.921fb54442d18p+0},
      {0x1p+66, 0x1.921fb54442d18p+0},
      {-0x1.8p-1, -0x1.4978fa3269ee1p-1},
      {-0x1p+1, -0x1.1b6e192ebbe44p+0},
};
// x, acos x correctly rounded: near 0 (below 2^-57 acos is pi/2 rounded),
// both sides of +-1/2, next to +-1, callers' cosines.
const Row kAcos[] = {
      {0x1.79ca10c924223p-67, 0x1.921fb54442d18p+0},
      {0x1p-57, 0x1.921fb54442d18p+0},
      {0x1.999999999999ap-4, 0x1.787b22ce3f59p+0},
      {-0x1.999999999999ap-4, 0x1.abc447ba464a1p+0},
      {0x1.ffffffffffffep-2, 0x1.0c152382d7366p+0},
      {0x1p-1, 0x1.0c152382d7366p+0},
      {-0x1p-1, 0x1.0c152382d7366p+1},
      {0x1.6666666666666p-1, 0x1.973e83f5d5c9bp-1},
      {-0x1.6666666666666p-1, 0x1.2c501446cd5f1p+1},
      {0x1.fffffffffffffp-1, 0x1p-26},
      {-0x1.fffffffffffffp-1, 0x1.921fb52442d18p+1},
      {0x1.fae147ae147aep-1, 0x1.21df72882bfd8p-3},
      {-0x1.fae147ae147aep-1, 0x1.8001be1bc011bp+1},
      {0x1.bb67ae8584cabp-1, 0x1.0c152382d7364p-1},
      {-0x1.3333333333333p-2, 0x1.e0200bbc96ad8p+0},
};
// x, cbrt x correctly rounded: the atomic-number sums of the stopping power
// (2 to 200), negatives, both ends of the range, denormals.
const Row kCbrt[] = {
      {0x1p+1, 0x1.428a2f98d728bp+0},
      {0x1.8p+1, 0x1.7137449123ef6p+0},
      {0x1.4p+3, 0x1.13c484138704fp+1},
      {0x1.3cp+6, 0x1.129d212a9ba9cp+2},
      {0x1.7p+6, 0x1.20eb3b72f42d5p+2},
      {0x1.9p+6, 0x1.290fca9c761f8p+2},
      {0x1.9p+7, 0x1.764636974629cp+2},
      {0x1.0624dd2f1a9fcp-10, 0x1.999999999999ap-4},
      {-0x1.4p+2, -0x1.b5c0fbcfec4d4p+0},
      {0x1.56e1fc2f8f359p-997, 0x1.bff2ee48e053p-333},
      {0x1.7e43c8800759cp+996, 0x1.249ad2594c37dp+332},
      {0x1.fffffffffffffp+1023, 0x1.428a2f98d728bp+341},
      {0x1p-1022, 0x1.428a2f98d728bp-341},
      {0x0.0000000006p-1022, 0x1.d12ed0af1a27fp-354},
      {-0x0.0000000000001p-1022, -0x1p-358},
      {0x1p-1, 0x1.965fea53d6e3dp-1},
};

// Arguments from the bits alone (no library function), the same on every
// machine: |x| = 2^e * (1 + m) with e uniform in [elo, ehi] and a random
// sign, from a fixed splitmix64 sequence.
std::vector<double> sample(int n, int elo, int ehi, std::uint64_t seed) {
  std::vector<double> v;
  v.reserve(n);
  std::uint64_t s = seed;
  auto next = [&] {
    std::uint64_t z = (s += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
  };
  for (int i = 0; i < n; ++i) {
    const std::uint64_t r = next();
    const std::uint64_t e = static_cast<std::uint64_t>(elo + 1023 + static_cast<int>((r >> 52) % (ehi - elo + 1)));
    v.push_back(std::bit_cast<double>((r & 0x000fffffffffffffull) | e << 52 | (next() & 1) << 63));
  }
  return v;
}

// Angles of every kind: the callers' (up to a few times 2pi), small, medium,
// far, and denormal.
std::vector<double> angle_sample() {
  std::vector<double> v = sample(3000, -3, 4, 11);
  for (double x : sample(500, -40, 0, 12)) v.push_back(x);
  for (double x : sample(500, 5, 20, 13)) v.push_back(x);
  for (double x : sample(500, 21, 1023, 14)) v.push_back(x);
  for (const AngleRow& r : kAngles) v.push_back(r.x);
  v.push_back(0x1.8p-1070);
  return v;
}

TEST(Trig, AnglesAgainstCorrectlyRounded) {
  for (const AngleRow& r : kAngles) {
    SCOPED_TRACE(r.x);
    EXPECT_LE(ulp_distance(ef::sin(r.x), r.s), 1);
    EXPECT_LE(ulp_distance(ef::cos(r.x), r.c), 1);
    EXPECT_LE(ulp_distance(ef::tan(r.x), r.t), 1);
    EXPECT_LE(ulp_distance(ef::sin(-r.x), -r.s), 1);
    EXPECT_LE(ulp_distance(ef::cos(-r.x), r.c), 1);
  }
}

TEST(Trig, InverseFunctionsAndCubeRootAgainstCorrectlyRounded) {
  for (const Row& r : kAtan) {
    SCOPED_TRACE(r.x);
    EXPECT_LE(ulp_distance(ef::atan(r.x), r.y), 1);
    EXPECT_LE(ulp_distance(ef::atan(-r.x), -r.y), 1);
  }
  for (const Row& r : kAcos) {
    SCOPED_TRACE(r.x);
    EXPECT_LE(ulp_distance(ef::acos(r.x), r.y), 1);
  }
  for (const Row& r : kCbrt) {
    SCOPED_TRACE(r.x);
    EXPECT_LE(ulp_distance(ef::cbrt(r.x), r.y), 1);
    EXPECT_LE(ulp_distance(ef::cbrt(-r.x), -r.y), 1);
  }
}

// Exact results, bit for bit (signs of zeros included).
TEST(Trig, SpecialValues) {
  struct Case {
    const char* what;
    double got, want;
  };
  const double pio2 = 0x1.921fb54442d18p+0, pi = 0x1.921fb54442d18p+1;
  const Case cases[] = {
      {"sin +0", ef::sin(0.0), 0.0},
      {"sin -0", ef::sin(-0.0), -0.0},
      {"cos +0", ef::cos(0.0), 1.0},
      {"cos -0", ef::cos(-0.0), 1.0},
      {"tan -0", ef::tan(-0.0), -0.0},
      {"sin of a denormal", ef::sin(-kDenormMin), -kDenormMin},
      {"cos of a denormal", ef::cos(kDenormMin), 1.0},
      {"tan of a denormal", ef::tan(0x1p-1060), 0x1p-1060},
      {"sin 1e-9 (x rounds to itself)", ef::sin(1e-9), 1e-9},
      {"cos 1e-9", ef::cos(1e-9), 1.0},
      {"sin 2^-27", ef::sin(0x1p-27), 0x1p-27},
      {"atan +0", ef::atan(0.0), 0.0},
      {"atan -0", ef::atan(-0.0), -0.0},
      {"atan of a denormal", ef::atan(-0x1p-1070), -0x1p-1070},
      {"atan +inf", ef::atan(kInf), pio2},
      {"atan -inf", ef::atan(-kInf), -pio2},
      {"atan 1", ef::atan(1.0), 0x1.921fb54442d18p-1},
      {"atan 1e300", ef::atan(1e300), pio2},
      {"acos 1", ef::acos(1.0), 0.0},
      {"acos -1", ef::acos(-1.0), pi},
      {"acos 0", ef::acos(0.0), pio2},
      {"acos -0", ef::acos(-0.0), pio2},
      {"acos of a denormal", ef::acos(kDenormMin), pio2},
      {"cbrt +0", ef::cbrt(0.0), 0.0},
      {"cbrt -0", ef::cbrt(-0.0), -0.0},
      {"cbrt +inf", ef::cbrt(kInf), kInf},
      {"cbrt -inf", ef::cbrt(-kInf), -kInf},
      {"cbrt 1", ef::cbrt(1.0), 1.0},
      {"cbrt 8", ef::cbrt(8.0), 2.0},
      {"cbrt -27", ef::cbrt(-27.0), -3.0},
      {"cbrt 1000", ef::cbrt(1000.0), 10.0},
      {"cbrt 2^-1074", ef::cbrt(kDenormMin), 0x1p-358},
      {"cbrt -2^-1071", ef::cbrt(-0x1p-1071), -0x1p-357},
      {"cbrt 2^-1020", ef::cbrt(0x1p-1020), 0x1p-340},
      {"cbrt 2^1023", ef::cbrt(0x1p+1023), 0x1p+341},
  };
  for (const Case& c : cases) EXPECT_EQ(bits(c.got), bits(c.want)) << c.what << ": " << c.got;
}

// Invalid arguments give the positive quiet NaN; a NaN comes back with its
// payload, quieted.
TEST(Trig, NotANumber) {
  const std::uint64_t quiet = 0x7ff8000000000000ull;
  const double payload = std::bit_cast<double>(0xfff8000000012345ull);
  const double signalling = std::bit_cast<double>(0x7ff0000000000077ull);
  for (double (*f)(double) : {+[](double x) { return ef::sin(x); }, +[](double x) { return ef::cos(x); },
                              +[](double x) { return ef::tan(x); }}) {
    EXPECT_EQ(bits(f(kInf)), quiet);
    EXPECT_EQ(bits(f(-kInf)), quiet);
    EXPECT_EQ(bits(f(payload)), bits(payload));
    EXPECT_EQ(bits(f(signalling)), 0x7ff8000000000077ull);
  }
  double s, c;
  ef::sincos(-kInf, s, c);
  EXPECT_EQ(bits(s), quiet);
  EXPECT_EQ(bits(c), quiet);
  ef::sincos(payload, s, c);
  EXPECT_EQ(bits(s), bits(payload));
  EXPECT_EQ(bits(c), bits(payload));
  for (double x : {1.0000000000000002, -1.0000000000000002, 2.0, -1e300, kInf, -kInf})
    EXPECT_EQ(bits(ef::acos(x)), quiet) << x;
  EXPECT_EQ(bits(ef::acos(payload)), bits(payload));
  EXPECT_EQ(bits(ef::atan(payload)), bits(payload));
  EXPECT_EQ(bits(ef::cbrt(payload)), bits(payload));
  EXPECT_EQ(bits(ef::atan(kNaN)), bits(kNaN));
}

// The odd functions are odd and cosine even, bit for bit: the reduction
// rounds n to nearest, symmetrically.
TEST(Trig, Symmetries) {
  for (double x : angle_sample()) {
    EXPECT_EQ(bits(ef::sin(-x)), bits(-ef::sin(x))) << x;
    EXPECT_EQ(bits(ef::cos(-x)), bits(ef::cos(x))) << x;
    EXPECT_EQ(bits(ef::tan(-x)), bits(-ef::tan(x))) << x;
    EXPECT_EQ(bits(ef::atan(-x)), bits(-ef::atan(x))) << x;
    EXPECT_EQ(bits(ef::cbrt(-x)), bits(-ef::cbrt(x))) << x;
  }
}

// One reduction for both results, and four or n lanes at a time, give the
// bits of sin and cos, with lanes of every kind side by side (tiny, far,
// infinite, not a number, next to a multiple of pi/2, in place).
TEST(Trig, SincosFormsGiveTheScalarBits) {
  std::vector<double> x = angle_sample();
  const double odd[] = {0.0, -0.0, kDenormMin, 1e-12, kInf, -kInf, kNaN, 1e300, 0x1.39c6fd67805a7p+20,
                        0x1.921fb54442d18p+0, 3.0, 0x1.921fbp+20, 0x1.921fcp+20};
  for (int k = 0; k < 4; ++k)
    for (double o : odd) x.insert(x.begin() + (x.size() * k) / 5, o);
  const int n = static_cast<int>(x.size());
  std::vector<double> s(n), c(n);
  ef::sincos_n(x.data(), s.data(), c.data(), n);
  for (int i = 0; i < n; ++i) {
    double s1, c1;
    ef::sincos(x[i], s1, c1);
    EXPECT_EQ(bits(s1), bits(ef::sin(x[i]))) << x[i];
    EXPECT_EQ(bits(c1), bits(ef::cos(x[i]))) << x[i];
    EXPECT_EQ(bits(s[i]), bits(s1)) << i << " " << x[i];
    EXPECT_EQ(bits(c[i]), bits(c1)) << i << " " << x[i];
  }
  for (int i = 0; i + 4 <= n; i += 4) {
    double s4[4], c4[4];
    ef::sincos4(&x[i], s4, c4);
    for (int k = 0; k < 4; ++k) {
      EXPECT_EQ(bits(s4[k]), bits(s[i + k]));
      EXPECT_EQ(bits(c4[k]), bits(c[i + k]));
    }
  }
  // In place: the sines over the arguments.
  std::vector<double> y = x;
  ef::sincos_n(y.data(), y.data(), c.data(), n);
  for (int i = 0; i < n; ++i) EXPECT_EQ(bits(y[i]), bits(s[i])) << x[i];
}

// FNV-1a over the bits of the results of every function on fixed samples.
std::uint64_t checksum() {
  std::uint64_t h = 0xcbf29ce484222325ull;
  auto add = [&](double y) {
    std::uint64_t b = bits(y);
    for (int k = 0; k < 8; ++k) {
      h ^= b & 0xff;
      h *= 0x100000001b3ull;
      b >>= 8;
    }
  };
  const std::vector<double> angles = angle_sample();
  std::vector<double> s(angles.size()), c(angles.size());
  ef::sincos_n(angles.data(), s.data(), c.data(), static_cast<int>(angles.size()));
  for (std::size_t i = 0; i < angles.size(); ++i) {
    add(ef::sin(angles[i]));
    add(ef::cos(angles[i]));
    add(ef::tan(angles[i]));
    add(s[i]);
    add(c[i]);
  }
  for (double x : sample(3000, -30, 70, 21)) add(ef::atan(x));
  for (double x : sample(3000, -60, -1, 22)) add(ef::acos(x));
  for (double x : sample(3000, -1022, 1023, 23)) add(ef::cbrt(x));
  return h;
}

// The bits of the first build on x86-64 (GCC 12, -O2). GCC at -O3 and
// Clang must give them too, as must every IEEE-754 machine.
constexpr std::uint64_t kChecksum = 0x11d702d31e5b73daull;

TEST(Trig, ChecksumOfFixedResults) { EXPECT_EQ(checksum(), kChecksum) << std::hex << checksum(); }

// Flush-to-zero and denormals-are-zero change no result.
TEST(Trig, FlushToZeroChangesNothing) {
  const std::uint64_t plain = checksum();
  const unsigned old = rec::set_fp_mode();
  const std::uint64_t flushed = checksum();
  double s = 0.0, c = 0.0;
  ef::sincos(0x1p-1060, s, c);
  const double sd = ef::sin(kDenormMin), cb = ef::cbrt(-0x1p-1071);
  rec::restore_fp_mode(old);
  EXPECT_EQ(flushed, plain);
  EXPECT_EQ(bits(s), bits(0x1p-1060));
  EXPECT_EQ(bits(c), bits(1.0));
  EXPECT_EQ(bits(sd), bits(kDenormMin));
  EXPECT_EQ(bits(cb), bits(-0x1p-357));
}

}  // namespace
