// Small value types for positions, directions, rotations and colours.
// Rules: angles are in degrees at the API; Euler angles follow the engine convention
// (rotation applied about Z, then X, then Y) and read back in [0, 360).
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace engine {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kDeg2Rad = kPi / 180.0f;
constexpr float kRad2Deg = 180.0f / kPi;

inline float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
// The clamp on t keeps the result between a and b: Lerp(10, 20, 1.5) is 20, while LerpUnclamped
// gives 25.
inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
inline float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }

struct Vec2 {
  float x = 0, y = 0;
  constexpr Vec2() = default;
  constexpr Vec2(float ax, float ay) : x(ax), y(ay) {}
  constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vec2 operator-() const { return {-x, -y}; }
  constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
  constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
  Vec2& operator+=(Vec2 o) { x += o.x; y += o.y; return *this; }
  Vec2& operator-=(Vec2 o) { x -= o.x; y -= o.y; return *this; }
  Vec2& operator*=(float s) { x *= s; y *= s; return *this; }
  constexpr bool operator==(const Vec2&) const = default;
  float Length() const { return std::sqrt(x * x + y * y); }
  constexpr float SqrLength() const { return x * x + y * y; }
  // A vector of length 1e-5 or less becomes zero instead of being divided by almost nothing.
  Vec2 Normalized() const { float l = Length(); return l > 1e-5f ? *this / l : Vec2{}; }
  static constexpr float Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
  static Vec2 Lerp(Vec2 a, Vec2 b, float t) { t = Clamp01(t); return a + (b - a) * t; }
  static Vec2 LerpUnclamped(Vec2 a, Vec2 b, float t) { return a + (b - a) * t; }
  // Scales down only when too long: (3, 4) with max 2.5 becomes (1.5, 2). The l > 0 test prevents
  // a division by zero when max is negative and v is zero.
  static Vec2 ClampMagnitude(Vec2 v, float max) { float l = v.Length(); return l > max && l > 0 ? v * (max / l) : v; }
};
constexpr Vec2 operator*(float s, Vec2 v) { return v * s; }

struct Vec3 {
  float x = 0, y = 0, z = 0;
  constexpr Vec3() = default;
  constexpr Vec3(float ax, float ay, float az) : x(ax), y(ay), z(az) {}
  constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vec3 operator-() const { return {-x, -y, -z}; }
  constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
  Vec3& operator+=(Vec3 o) { x += o.x; y += o.y; z += o.z; return *this; }
  Vec3& operator-=(Vec3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
  Vec3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
  constexpr bool operator==(const Vec3&) const = default;
  // There is no bounds check: an index other than 0 or 1 selects z.
  float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
  float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
  float Length() const { return std::sqrt(x * x + y * y + z * z); }
  constexpr float SqrLength() const { return x * x + y * y + z * z; }
  // The zero result for tiny vectors matters to FromToRotation and LookRotation, which test for it
  // to detect a missing direction.
  Vec3 Normalized() const { float l = Length(); return l > 1e-5f ? *this / l : Vec3{}; }
  static constexpr Vec3 Zero() { return {0, 0, 0}; }
  static constexpr Vec3 One() { return {1, 1, 1}; }
  static constexpr Vec3 Up() { return {0, 1, 0}; }
  static constexpr Vec3 Forward() { return {0, 0, 1}; }
  static constexpr Vec3 Right() { return {1, 0, 0}; }
  static constexpr float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
  // Order matters, since swapping a and b flips the sign. Cross(Right(), Up()) is Forward().
  static constexpr Vec3 Cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  }
  static constexpr Vec3 Scale(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  static float Distance(Vec3 a, Vec3 b) { return (a - b).Length(); }
  static Vec3 Lerp(Vec3 a, Vec3 b, float t) { t = Clamp01(t); return a + (b - a) * t; }
  static Vec3 LerpUnclamped(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
};
constexpr Vec3 operator*(float s, Vec3 v) { return v * s; }

struct Vec4 {
  float x = 0, y = 0, z = 0, w = 0;
  constexpr bool operator==(const Vec4&) const = default;
};

// Unit quaternion (x, y, z, w).
struct Quat {
  float x = 0, y = 0, z = 0, w = 1;
  constexpr Quat() = default;
  constexpr Quat(float ax, float ay, float az, float aw) : x(ax), y(ay), z(az), w(aw) {}
  static constexpr Quat Identity() { return {0, 0, 0, 1}; }
  constexpr bool operator==(const Quat&) const = default;

  // The right-hand rotation acts first: (a * b) * v equals a * (b * v).
  constexpr Quat operator*(Quat b) const {
    return {w * b.x + x * b.w + y * b.z - z * b.y, w * b.y - x * b.z + y * b.w + z * b.x,
            w * b.z + x * b.y - y * b.x + z * b.w, w * b.w - x * b.x - y * b.y - z * b.z};
  }
  // Rotates v with two cross products instead of building a matrix; the quaternion must be unit
  // length. For 90 degrees about Y and v = (0, 0, 1), t is (1.414, 0, 0), t * w adds (1, 0, 0) and
  // the last cross adds (0, 0, -1), giving (1, 0, 0).
  Vec3 operator*(Vec3 v) const {
    Vec3 u{x, y, z};
    Vec3 t = Vec3::Cross(u, v) * 2.0f;
    return v + t * w + Vec3::Cross(u, t);
  }
  // Equals the inverse only for a unit quaternion; Inverse() also divides by the squared length.
  constexpr Quat Conjugate() const { return {-x, -y, -z, w}; }
  Quat Inverse() const {
    float n = x * x + y * y + z * z + w * w;
    return n > 0 ? Quat{-x / n, -y / n, -z / n, w / n} : Identity();
  }
  Quat Normalized() const {
    float n = std::sqrt(x * x + y * y + z * z + w * w);
    return n > 1e-8f ? Quat{x / n, y / n, z / n, w / n} : Identity();
  }
  static constexpr float Dot(Quat a, Quat b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }

  // The axis may have any length above the Normalized() cutoff. Quaternions store the half angle,
  // so 90 degrees about Y gives (0, 0.7071, 0, 0.7071).
  static Quat AngleAxis(float degrees, Vec3 axis) {
    Vec3 n = axis.Normalized();
    float h = degrees * kDeg2Rad * 0.5f;
    float s = std::sin(h);
    return {n.x * s, n.y * s, n.z * s, std::cos(h)};
  }
  // Rotation about Z, then X, then Y.
  static Quat Euler(float ex, float ey, float ez) {
    // Products apply right to left, so Z stands last to act first. EulerAngles depends on this
    // order.
    return AngleAxis(ey, {0, 1, 0}) * AngleAxis(ex, {1, 0, 0}) * AngleAxis(ez, {0, 0, 1});
  }
  static Quat Euler(Vec3 e) { return Euler(e.x, e.y, e.z); }
  // Inverse of Euler(); each angle in [0, 360).
  Vec3 EulerAngles() const {
    Quat q = Normalized();
    // Rotation matrix terms for R = Ry * Rx * Rz.
    float m12 = 2.0f * (q.y * q.z - q.w * q.x);
    // For this rotation order m12 is -sin(x). Rounding can push it just past 1 in size, where asin
    // would return NaN, hence the clamp.
    float sx = std::clamp(-m12, -1.0f, 1.0f);
    float ax = std::asin(sx);
    float ay, az;
    // Within about 0.8 degrees of straight up or down, the terms used here shrink towards zero,
    // because they all carry the factor cos(x), and atan2 would return noise.
    if (std::fabs(sx) < 0.9999f) {
      float m02 = 2.0f * (q.x * q.z + q.w * q.y);
      float m22 = 1.0f - 2.0f * (q.x * q.x + q.y * q.y);
      float m10 = 2.0f * (q.x * q.y + q.w * q.z);
      float m11 = 1.0f - 2.0f * (q.x * q.x + q.z * q.z);
      ay = std::atan2(m02, m22);
      az = std::atan2(m10, m11);
    } else {
      // Here Y and Z turn about the same line, so only their combination can be recovered. It all
      // goes to Y and Z reads 0: Euler(90, 50, 20) comes back as about (90, 30, 0), the same
      // rotation.
      float m20 = 2.0f * (q.x * q.z - q.w * q.y);
      float m00 = 1.0f - 2.0f * (q.y * q.y + q.z * q.z);
      ay = std::atan2(-m20, m00);
      az = 0;
    }
    // fmod keeps the sign, so -30 becomes 330. Adding 360 to a tiny negative can round to exactly
    // 360, which the last test turns into 0.
    auto wrap = [](float deg) {
      float r = std::fmod(deg, 360.0f);
      if (r < 0) r += 360.0f;
      if (r >= 360.0f) r -= 360.0f;
      return r;
    };
    return {wrap(ax * kRad2Deg), wrap(ay * kRad2Deg), wrap(az * kRad2Deg)};
  }
  // The shortest turn taking direction `from` to direction `to` (identity for zero vectors).
  static Quat FromToRotation(Vec3 from, Vec3 to) {
    Vec3 a = from.Normalized(), b = to.Normalized();
    if (a.SqrLength() < 1e-10f || b.SqrLength() < 1e-10f) return Identity();
    float d = Vec3::Dot(a, b);
    // For opposite directions the cross product and 1 + d both vanish, so a half turn about some
    // perpendicular axis is used. If X is parallel to a, its cross product is zero and Y takes its
    // place.
    if (d < -0.999999f) {
      Vec3 axis = Vec3::Cross(Vec3{1, 0, 0}, a);
      if (axis.SqrLength() < 1e-6f) axis = Vec3::Cross(Vec3{0, 1, 0}, a);
      return AngleAxis(180.0f, axis.Normalized());
    }
    Vec3 c = Vec3::Cross(a, b);
    // The cross product has length sin(angle) and w is 1 + cos(angle); normalising that pair
    // yields the half-angle quaternion without trigonometry. For a right angle both are 1, and
    // both become 0.7071.
    return Quat{c.x, c.y, c.z, 1.0f + d}.Normalized();
  }
  // Facing `forward` with `up` as the up hint; a zero forward gives identity.
  static Quat LookRotation(Vec3 forward, Vec3 up = Vec3::Up()) {
    Vec3 f = forward.Normalized();
    if (f.SqrLength() < 1e-10f) return Identity();
    // Zero when up is parallel to f, so two fallbacks follow. Looking along +Y with the default up
    // uses Z x f, giving right = -X and up = +Z. If f lies along Z as well as up, right is simply
    // X.
    Vec3 r = Vec3::Cross(up, f).Normalized();
    if (r.SqrLength() < 1e-10f) r = Vec3::Cross(Vec3{0, 0, 1}, f).Normalized();
    if (r.SqrLength() < 1e-10f) r = Vec3{1, 0, 0};
    Vec3 u = Vec3::Cross(f, r);
    // The columns of the rotation matrix are right, up and forward; mRC is row R, column C.
    float m00 = r.x, m01 = u.x, m02 = f.x;
    float m10 = r.y, m11 = u.y, m12 = f.y;
    float m20 = r.z, m21 = u.z, m22 = f.z;
    float tr = m00 + m11 + m22;
    Quat q;
    // Each branch solves first for a component known to be large, with s four times that
    // component, so the divisions stay stable. Identity has trace 3, s = 4 and w = 1. A half turn
    // about Y has trace -1 and m11 = 1, so the third branch gives y = 1.
    if (tr > 0) {
      float s = std::sqrt(tr + 1.0f) * 2;
      q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
      float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
      q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
      float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
      q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
      float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
      q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.Normalized();
  }
  static Quat Slerp(Quat a, Quat b, float t) { return SlerpUnclamped(a, b, Clamp01(t)); }
  // Expects unit quaternions; t outside [0, 1] continues the turn past a or b.
  static Quat SlerpUnclamped(Quat a, Quat b, float t) {
    float d = Dot(a, b);
    // q and -q are the same rotation, so flipping b selects the shorter way round.
    if (d < 0) { b = {-b.x, -b.y, -b.z, -b.w}; d = -d; }
    // Nearly equal rotations make sin(th) approach zero, so this blends linearly and restores unit
    // length.
    if (d > 0.9995f) {
      return Quat{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t}
          .Normalized();
    }
    float th = std::acos(std::clamp(d, -1.0f, 1.0f));
    float s = std::sin(th);
    // The weights give constant turning speed. With th at 60 degrees and t = 0.5, both are sin(30)
    // / sin(60), about 0.577.
    float wa = std::sin((1 - t) * th) / s, wb = std::sin(t * th) / s;
    return {a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
  }
  // Angle in degrees between two rotations.
  static float Angle(Quat a, Quat b) {
    // The absolute value treats q and -q as equal, which keeps the result within 0 to 180 degrees.
    float d = std::fabs(Dot(a.Normalized(), b.Normalized()));
    // Rounding may bring d above 1, where acos gives NaN.
    return d >= 1.0f ? 0.0f : 2.0f * std::acos(d) * kRad2Deg;
  }
};

// Linear RGBA colour, components in [0, 1].
struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  constexpr Color() = default;
  constexpr Color(float ar, float ag, float ab, float aa = 1.0f) : r(ar), g(ag), b(ab), a(aa) {}
  constexpr bool operator==(const Color&) const = default;
  // Arithmetic does not clamp, so sums and differences can leave [0, 1], and alpha takes part like
  // the other components.
  constexpr Color operator+(Color o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
  constexpr Color operator-(Color o) const { return {r - o.r, g - o.g, b - o.b, a - o.a}; }
  constexpr Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
  static Color Lerp(Color x, Color y, float t) { t = Clamp01(t); return x + (y - x) * t; }
  static Color LerpUnclamped(Color x, Color y, float t) { return x + (y - x) * t; }
  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Black() { return {0, 0, 0, 1}; }
  static constexpr Color Clear() { return {0, 0, 0, 0}; }
};

// Column-major 4x4 matrix (m[col*4 + row]).
struct Mat4 {
  float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  // Scales first, then rotates, then translates; r must be unit length. With scale 2, 90 degrees
  // about Y and t = (10, 0, 0), the point (0, 0, 1) goes to (0, 0, 2), then (2, 0, 0), then (12,
  // 0, 0).
  static Mat4 TRS(Vec3 t, Quat r, Vec3 s) {
    Mat4 o;
    float xx = r.x * r.x, yy = r.y * r.y, zz = r.z * r.z;
    float xy = r.x * r.y, xz = r.x * r.z, yz = r.y * r.z;
    float wx = r.w * r.x, wy = r.w * r.y, wz = r.w * r.z;
    o.m[0] = (1 - 2 * (yy + zz)) * s.x; o.m[1] = 2 * (xy + wz) * s.x;       o.m[2] = 2 * (xz - wy) * s.x;       o.m[3] = 0;
    o.m[4] = 2 * (xy - wz) * s.y;       o.m[5] = (1 - 2 * (xx + zz)) * s.y; o.m[6] = 2 * (yz + wx) * s.y;       o.m[7] = 0;
    o.m[8] = 2 * (xz + wy) * s.z;       o.m[9] = 2 * (yz - wx) * s.z;       o.m[10] = (1 - 2 * (xx + yy)) * s.z; o.m[11] = 0;
    o.m[12] = t.x; o.m[13] = t.y; o.m[14] = t.z; o.m[15] = 1;
    return o;
  }
  // The right-hand matrix acts first, so a parent's matrix goes on the left of its child's.
  Mat4 operator*(const Mat4& b) const {
    Mat4 o;
    for (int c = 0; c < 4; ++c)
      for (int r = 0; r < 4; ++r) {
        float v = 0;
        for (int k = 0; k < 4; ++k) v += m[k * 4 + r] * b.m[c * 4 + k];
        o.m[c * 4 + r] = v;
      }
    return o;
  }
  // The inverse of an affine matrix (rotation, scale, translation; last row 0 0 0 1) into out;
  // false, and out untouched, when its 3x3 part is singular or not finite.
  bool InverseAffine(Mat4& out) const {
    // Cofactors of the 3x3 part (column-major: m[col * 4 + row]).
    const float c00 = m[5] * m[10] - m[9] * m[6], c01 = m[8] * m[6] - m[4] * m[10], c02 = m[4] * m[9] - m[8] * m[5];
    const float det = m[0] * c00 + m[1] * c01 + m[2] * c02;
    // Written as a negated comparison so that a NaN determinant is refused too; infinity needs the
    // second test. Returning before the first write leaves out as it was.
    if (!(std::fabs(det) > 1e-18f) || !std::isfinite(det)) return false;
    const float d = 1.0f / det;
    // out must be a different matrix from this one, because m is still read after the first
    // elements of o are written.
    float* o = out.m;
    o[0] = c00 * d;
    o[4] = c01 * d;
    o[8] = c02 * d;
    o[1] = (m[9] * m[2] - m[1] * m[10]) * d;
    o[5] = (m[0] * m[10] - m[8] * m[2]) * d;
    o[9] = (m[8] * m[1] - m[0] * m[9]) * d;
    o[2] = (m[1] * m[6] - m[5] * m[2]) * d;
    o[6] = (m[4] * m[2] - m[0] * m[6]) * d;
    o[10] = (m[0] * m[5] - m[4] * m[1]) * d;
    o[3] = o[7] = o[11] = 0;
    // The inverse translation is the old one negated and passed through the inverted 3x3 part,
    // which must therefore be complete. Scale 2 with translation (10, 0, 0) gives o[0] = 0.5 and
    // o[12] = -5.
    o[12] = -(o[0] * m[12] + o[4] * m[13] + o[8] * m[14]);
    o[13] = -(o[1] * m[12] + o[5] * m[13] + o[9] * m[14]);
    o[14] = -(o[2] * m[12] + o[6] * m[13] + o[10] * m[14]);
    o[15] = 1;
    return true;
  }
  // Treats p as having w = 1 and ignores the bottom row, so there is no perspective divide.
  Vec3 MultiplyPoint(Vec3 p) const {
    return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
            m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
  }
  // Leaves out the translation, as suits directions and offsets; scale still changes the length.
  Vec3 MultiplyVector(Vec3 p) const {
    return {m[0] * p.x + m[4] * p.y + m[8] * p.z, m[1] * p.x + m[5] * p.y + m[9] * p.z,
            m[2] * p.x + m[6] * p.y + m[10] * p.z};
  }
};

}  // namespace engine
