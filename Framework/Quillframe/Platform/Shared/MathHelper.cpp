/*
 * Each public function settles its special arguments first, then maps the rest to a small interval
 * where a polynomial or rational kernel is accurate. Sin and Cos share Reduce and choose kernel
 * and sign from the quadrant it returns. Atan2 divides magnitudes, calls AtanOf and restores the
 * quadrant from the signs; Acos builds on AsinRatio. Several constants come as a high and a low
 * part, the low one giving back bits that rounding cut from the high one. No state is kept between
 * calls.
 */
#include "Platform/Shared/MathHelper.h"

#include <cstring>
#include <limits>

// Sine, cosine, arc tangent and arc cosine in plain double arithmetic: range reduction by a three-part pi / 2
// and minimax polynomials on the reduced range. Only +, -, *, /, floor, fmod and sqrt are used, each exactly
// rounded by IEEE 754, so every build and device computes the same bits.
namespace
{
// pi / 2 in three parts; the first two have 33 significant bits, so n * part is exact for |n| < 2^20.
constexpr double kPiOver2Part1 = 1.57079632673412561417e+00;
constexpr double kPiOver2Part2 = 6.07710050630396597660e-11;
constexpr double kPiOver2Part3 = 2.02226624871116645580e-21;
constexpr double kTwoOverPi = 6.36619772367581382433e-01;
// Beyond this the quadrant count leaves the exact range of the split; the angle is first taken modulo 2 pi.
constexpr double kReductionLimit = 823549.0;
constexpr double kTwoPi = 6.28318530717958647692e+00;

// pi and pi / 2, each as the nearest double plus the remainder which that rounding dropped.
constexpr double kHalfTurn = 3.14159265358979311600e+00;
constexpr double kHalfTurnLow = 1.22464679914735317720e-16;
constexpr double kPiOver2High = 1.57079632679489655800e+00;
constexpr double kPiOver2Low = 6.12323399573676603587e-17;

// Meant for the reduced angle only, about -pi / 4 to pi / 4. The small correction is added to x
// last, so x keeps its full precision.
double SinKernel(double x)
{
    constexpr double s1 = -1.66666666666666324348e-01;
    constexpr double s2 = 8.33333333332248946124e-03;
    constexpr double s3 = -1.98412698298579493134e-04;
    constexpr double s4 = 2.75573137070700676789e-06;
    constexpr double s5 = -2.50507602534068634195e-08;
    constexpr double s6 = 1.58969099521155010221e-10;
    const double z = x * x;
    const double r = s2 + z * (s3 + z * (s4 + z * (s5 + z * s6)));
    return x + z * x * (s1 + z * r);
}

double CosKernel(double x)
{
    constexpr double c1 = 4.16666666666666019037e-02;
    constexpr double c2 = -1.38888888888741095749e-03;
    constexpr double c3 = 2.48015872894767294178e-05;
    constexpr double c4 = -2.75573143513906633035e-07;
    constexpr double c5 = 2.08757232129817482790e-09;
    constexpr double c6 = -1.13596475577881948265e-11;
    const double z = x * x;
    const double r = z * (c1 + z * (c2 + z * (c3 + z * (c4 + z * (c5 + z * c6)))));
    const double half = 0.5 * z;
    // w is 1 - z / 2 after rounding; (1 - w) - half recovers the rounding error, which is added
    // back together with the higher terms.
    const double w = 1.0 - half;
    return w + (((1.0 - w) - half) + z * r);
}

// x = quadrant * pi / 2 + reduced, |reduced| <= about pi / 4; quadrant in 0 to 3.
int Reduce(double x, double &reduced)
{
    if (x > kReductionLimit || x < -kReductionLimit)
        x = std::fmod(x, kTwoPi);
    // Adding 0.5 before the floor picks the nearest multiple of pi / 2: x = 3 gives floor(2.41) =
    // 2 and a remainder of about -0.1416.
    const double n = std::floor(x * kTwoOverPi + 0.5);
    reduced = ((x - n * kPiOver2Part1) - n * kPiOver2Part2) - n * kPiOver2Part3;
    // The remainder takes the sign of n, so negative angles need the shift by 4: n = -1 becomes
    // quadrant 3.
    const auto quadrant = static_cast<long long>(n) % 4;
    return static_cast<int>(quadrant < 0 ? quadrant + 4 : quadrant);
}

// Arc tangent of a finite or infinite x.
double AtanOf(double x)
{
    // atan(0.5), atan(1), atan(1.5) and pi / 2 in high and low parts, indexed by id below.
    static constexpr double kHigh[] = {4.63647609000806093515e-01, 7.85398163397448278999e-01,
                                       9.82793723247329054082e-01, 1.57079632679489655800e+00};
    static constexpr double kLow[] = {2.26987774529616870924e-17, 3.06161699786838301793e-17,
                                      1.39033110312309984516e-17, 6.12323399573676603587e-17};
    static constexpr double kT[] = {3.33333333333329318027e-01,  -1.99999999998764832476e-01,
                                    1.42857142725034663711e-01,  -1.11111104054623557880e-01,
                                    9.09088713343650656196e-02,  -7.69187620504482999495e-02,
                                    6.66107313738753120669e-02,  -5.83357013379057348645e-02,
                                    4.97687799461593236017e-02,  -3.65315727442169155270e-02,
                                    1.62858201153657823623e-02};
    if (x != x)
        return x;
    const bool negative = x < 0.0;
    double a = negative ? -x : x;
    // From 2^66 up, infinity included, 1 / a is too small to move the result from pi / 2.
    if (a >= 0x1p66)
        return negative ? -(kHigh[3] + kLow[3]) : kHigh[3] + kLow[3];
    int id = -1;
    if (a < 0.4375)
    {
        if (a < 0x1p-27)
            return x;
    }
    else if (a < 1.1875)
    {
        if (a < 0.6875)
        {
            // atan(a) = atan(c) + atan((a - c) / (1 + a * c)), here with c = 0.5 and the fraction
            // doubled: a = 0.6 gives 0.2 / 2.6, about 0.077. The next two cases use c = 1 and c =
            // 1.5.
            id = 0;
            a = (2.0 * a - 1.0) / (2.0 + a);
        }
        else
        {
            id = 1;
            a = (a - 1.0) / (a + 1.0);
        }
    }
    else if (a < 2.4375)
    {
        id = 2;
        a = (a - 1.5) / (1.0 + 1.5 * a);
    }
    else
    {
        id = 3;
        // atan(a) = pi / 2 + atan(-1 / a) for positive a, so a = 4 continues with -0.25.
        a = -1.0 / a;
    }
    const double value = id < 0 ? x : a;
    const double z = value * value;
    const double w = z * z;
    // Even- and odd-indexed coefficients are summed apart in powers of w; regrouping them would
    // change the rounding and so the result's bits.
    const double s1 = z * (kT[0] + w * (kT[2] + w * (kT[4] + w * (kT[6] + w * (kT[8] + w * kT[10])))));
    const double s2 = w * (kT[1] + w * (kT[3] + w * (kT[5] + w * (kT[7] + w * kT[9]))));
    if (id < 0)
        return x - x * (s1 + s2);
    // The low part joins the small correction first; added straight to the high part it would
    // round away.
    const double result = kHigh[id] - ((a * (s1 + s2) - kLow[id]) - a);
    return negative ? -result : result;
}

// The rational part of the arc sine near 0: asin(x) = x + x * R(x * x).
double AsinRatio(double z)
{
    constexpr double p0 = 1.66666666666666657415e-01;
    constexpr double p1 = -3.25565818622400915405e-01;
    constexpr double p2 = 2.01212532134862925881e-01;
    constexpr double p3 = -4.00555345006794114027e-02;
    constexpr double p4 = 7.91534994289814532176e-04;
    constexpr double p5 = 3.47933107596021167570e-05;
    constexpr double q1 = -2.40339491173441421878e+00;
    constexpr double q2 = 2.02094576023350569471e+00;
    constexpr double q3 = -6.88283971605453293030e-01;
    constexpr double q4 = 7.70381505559019352791e-02;
    const double p = z * (p0 + z * (p1 + z * (p2 + z * (p3 + z * (p4 + z * p5)))));
    const double q = 1.0 + z * (q1 + z * (q2 + z * (q3 + z * q4)));
    return p / q;
}

bool IsFinite(double x)
{
    // Infinity minus infinity and NaN minus NaN are both NaN, which never equals 0, so only finite
    // values pass.
    return x - x == 0.0;
}
} // namespace

namespace MathHelper
{
double Sin(const double &radians)
{
    if (!IsFinite(radians))
        return std::numeric_limits<double>::quiet_NaN();
    // Below 2^-27 the cubic term is under half an ulp; this also keeps the sign of -0.
    if (radians > -0x1p-27 && radians < 0x1p-27)
        return radians;
    double r = 0.0;
    // sin(q * pi / 2 + r) runs through sin r, cos r, -sin r and -cos r as q goes from 0 to 3.
    switch (Reduce(radians, r))
    {
    case 0:
        return SinKernel(r);
    case 1:
        return CosKernel(r);
    case 2:
        return -SinKernel(r);
    default:
        return -CosKernel(r);
    }
}

double Cos(const double &radians)
{
    if (!IsFinite(radians))
        return std::numeric_limits<double>::quiet_NaN();
    double r = 0.0;
    // The same cycle as in Sin, one quadrant ahead.
    switch (Reduce(radians, r))
    {
    case 0:
        return CosKernel(r);
    case 1:
        return -SinKernel(r);
    case 2:
        return -CosKernel(r);
    default:
        return SinKernel(r);
    }
}

double Atan2(const double &y, const double &x)
{
    if (x != x || y != y)
        return std::numeric_limits<double>::quiet_NaN();
    // signbit also tells -0 from +0, which y < 0 would not; the axis cases below depend on it.
    const bool yNegative = std::signbit(y);
    const bool xNegative = std::signbit(x);
    const double ay = yNegative ? -y : y;
    const double ax = xNegative ? -x : x;
    if (ay == 0.0)
        return xNegative ? (yNegative ? -kHalfTurn : kHalfTurn) : y;
    if (ax == 0.0)
        return yNegative ? -kPiOver2High : kPiOver2High;
    double z = 0.0;
    if (!IsFinite(ax))
    {
        if (!IsFinite(ay))
            z = xNegative ? 3.0 * kHalfTurn / 4.0 : kHalfTurn / 4.0;
        else
            z = xNegative ? kHalfTurn : 0.0;
        return yNegative ? -z : z;
    }
    // Beyond a ratio of 2^60 the angle equals pi / 2 in double precision.
    if (!IsFinite(ay) || ay > ax * 0x1p60)
        return yNegative ? -(kPiOver2High + 0.5 * kHalfTurnLow) : kPiOver2High + 0.5 * kHalfTurnLow;
    // Only a negative x may drop a tiny quotient, since it vanishes beside pi; for a positive x
    // that quotient is itself the answer.
    if (xNegative && ay * 0x1p60 < ax)
        z = 0.0;
    else
        z = AtanOf(ay / ax);
    if (!xNegative)
        return yNegative ? -z : z;
    // z is the angle from the negative x axis, so it is taken from pi: y = 1, x = -1 gives z = pi
    // / 4 and a result of 3 * pi / 4.
    return yNegative ? (z - kHalfTurnLow) - kHalfTurn : kHalfTurn - (z - kHalfTurnLow);
}

double Acos(const double &value)
{
    const double a = value < 0.0 ? -value : value;
    // The negated test lets NaN in as well, so it reaches the NaN return.
    if (!(a < 1.0))
    {
        if (value == 1.0)
            return 0.0;
        if (value == -1.0)
            return kHalfTurn + 2.0 * kPiOver2Low;
        return std::numeric_limits<double>::quiet_NaN();
    }
    if (a < 0.5)
    {
        if (a <= 0x1p-57)
            return kPiOver2High + kPiOver2Low;
        const double r = AsinRatio(value * value);
        // acos(v) = pi / 2 - (v + v * r), with the low part of pi / 2 folded into the small terms.
        return kPiOver2High - (value - (kPiOver2Low - value * r));
    }
    if (value < 0.0)
    {
        // acos(v) = pi - 2 * asin(sqrt((1 + v) / 2)): v = -0.5 gives s = 0.5 and pi - 2 * pi / 6 =
        // 2 * pi / 3.
        const double z = (1.0 + value) * 0.5;
        const double s = std::sqrt(z);
        const double w = AsinRatio(z) * s - kPiOver2Low;
        return kHalfTurn - 2.0 * (s + w);
    }
    // acos(v) = 2 * asin(sqrt((1 - v) / 2)). For v from 0.5 to 1 the subtraction is exact, which
    // keeps small angles accurate.
    const double z = (1.0 - value) * 0.5;
    const double s = std::sqrt(z);
    // s cut to its high 21 significant bits, so high * high is exact.
    std::uint64_t bits = 0;
    std::memcpy(&bits, &s, sizeof(bits));
    bits &= 0xffffffff00000000ull;
    double high = 0.0;
    std::memcpy(&high, &bits, sizeof(high));
    // c is what high lacks of the true root of z, from z - high^2 = (root - high) * (root + high).
    const double c = (z - high * high) / (s + high);
    const double w = AsinRatio(z) * s + c;
    return 2.0 * (high + w);
}
} // namespace MathHelper
