#include "engine/anim/Clips.h"

#include <cmath>

namespace engine {

namespace {

// Rotations about the character's axes. Signs, for a bone hanging down (-Y): Rx(+) swings its
// tip backward, Rz(+) swings it towards +X. For a bone pointing up: Rx(+) leans it forward.
Quat Rx(float deg) { return Quat::AngleAxis(deg, {1, 0, 0}); }
Quat Ry(float deg) { return Quat::AngleAxis(deg, {0, 1, 0}); }
Quat Rz(float deg) { return Quat::AngleAxis(deg, {0, 0, 1}); }

constexpr float kTau = 2.0f * kPi;

// Every frequency below is a multiple of 1 / kClipPeriod Hz so that clips loop seamlessly.
float Wave(float t, float hz, float phase = 0) { return std::sin(kTau * hz * t + phase); }

struct Writer {
  Pose& p;
  void Set(int bone, Quat q) { p.Local[static_cast<size_t>(bone)] = q.Normalized(); }
  // Left side: s = -1, right side: s = +1 (outward = Rz(s * deg)).
  void Arm(int side, float outward, float forward, float elbow, float elbowIn = 0) {
    const float s = static_cast<float>(side);
    const int upper = side < 0 ? UpperArmL : UpperArmR;
    Set(upper, Rz(s * outward) * Rx(-forward));
    Set(upper + 1, Ry(-s * elbowIn) * Rx(-elbow));
  }
  // Thigh forward and knee bend (positive bends the shin backward); `tilt` counters hip roll.
  void Leg(int side, float forward, float knee, float outward = 0) {
    const float s = static_cast<float>(side);
    const int upper = side < 0 ? UpperLegL : UpperLegR;
    Set(upper, Rz(s * outward) * Rx(-forward));
    Set(upper + 1, Rx(knee));
  }
  // Hip-height drop of a squat where the thigh goes forward by `deg` and the shin back by as
  // much (feet stay under the hips). Authored for the 1 m humanoid (0.38 of leg).
  static float SquatDrop(float deg) { return 0.38f * (1.0f - std::cos(deg * kDeg2Rad)); }
  void Squat(float deg) {
    Leg(-1, deg, 2 * deg);
    Leg(1, deg, 2 * deg);
    p.RootOffset.y -= SquatDrop(deg);
  }
};

void Stand(Writer& w, int v, float t) {
  switch (v) {
    case 0: {  // breathing
      const float b = Wave(t, 0.35f);
      w.Set(Spine, Rx(1.5f * b));
      w.Set(Head, Rx(-1.0f * b));
      w.Arm(-1, 5 + 1.5f * b, 0, 8);
      w.Arm(1, 5 + 1.5f * b, 0, 8);
      w.p.RootOffset.y = -0.004f * (1 + b);
      break;
    }
    case 1: {  // slow sway
      const float s = Wave(t, 0.25f);
      w.Set(Hips, Ry(5 * s));
      w.Set(Spine, Rz(2.5f * s) * Ry(-3 * s));
      w.Set(Head, Ry(8 * s) * Rx(-2));
      w.Arm(-1, 6 - 2 * s, 3 * s, 10);
      w.Arm(1, 6 + 2 * s, -3 * s, 10);
      w.p.RootOffset.y = -0.003f * (1 + Wave(t, 0.5f));
      break;
    }
    default: {  // weight shift, glance down
      const float s = Wave(t, 0.2f);
      w.Set(Hips, Rz(2 * s));
      w.Leg(-1, 0, 3 + 3 * std::max(0.0f, -s), 2 * s);
      w.Leg(1, 0, 3 + 3 * std::max(0.0f, s), -2 * s);
      w.Set(Spine, Rz(-3.5f * s) * Rx(2));
      w.Set(Head, Rz(4 * s) * Rx(6 + 3 * Wave(t, 0.1f)));
      w.Arm(-1, 7, 2, 12);
      w.Arm(1, 7, 8 + 4 * std::max(0.0f, s), 25);
      w.p.RootOffset.y = -0.004f;
      break;
    }
  }
}

void StandPose(Writer& w, int v, float t) {
  const float b = Wave(t, 0.3f);
  w.p.RootOffset.y = -0.003f * (1 + b);
  switch (v) {
    case 0:  // hands on hips, chest out
      w.Set(Spine, Rx(-4 + b));
      w.Set(Head, Rx(-6) * Ry(6 * Wave(t, 0.15f)));
      for (int side : {-1, 1}) {
        const float s = static_cast<float>(side);
        const int upper = side < 0 ? UpperArmL : UpperArmR;
        w.Set(upper, Rz(s * (50 + b)) * Rx(12));
        w.Set(upper + 1, Rz(-s * 100) * Rx(-10));
      }
      break;
    case 1:  // arms folded in front of the chest
      w.Set(Spine, Rx(2 + b));
      w.Set(Head, Rx(3) * Rz(4 * Wave(t, 0.1f)));
      w.Arm(-1, 12, 30, 105, 60);
      w.Arm(1, 12, 36, 100, 55);
      break;
    default: {  // looking around
      const float look = Wave(t, 0.2f);
      w.Set(Spine, Ry(10 * look) * Rx(b));
      w.Set(Head, Ry(35 * look) * Rx(4 * Wave(t, 0.4f) - 3));
      w.Arm(-1, 6, -4 * look, 12);
      w.Arm(1, 6, 4 * look, 12);
      w.Set(Hips, Ry(4 * look));
      break;
    }
  }
}

void Run(Writer& w, int v, float t) {
  static constexpr float kCadence[] = {1.6f, 2.0f, 1.8f};  // strides per second
  const float phi = kTau * kCadence[v] * t;
  const float s = std::sin(phi), c = std::cos(phi);
  const float stride = v == 1 ? 42.0f : 35.0f;
  w.Leg(-1, stride * s, 15 + 55 * std::max(0.0f, c));
  w.Leg(1, -stride * s, 15 + 55 * std::max(0.0f, -c));
  w.Set(Hips, Ry(8 * s));
  w.Set(Spine, Ry(-12 * s) * Rx(v == 1 ? 14.0f : 9.0f));
  w.Set(Head, Rx(-7) * Ry(4 * s));
  switch (v) {
    case 0:  // relaxed jog
      w.Arm(-1, 8, -35 * s, 70);
      w.Arm(1, 8, 35 * s, 70);
      break;
    case 1:  // sprint, pumping arms
      w.Arm(-1, 10, -55 * s, 95);
      w.Arm(1, 10, 55 * s, 95);
      break;
    default:  // arms flailing out wide
      w.Arm(-1, 60 + 18 * s, 10 * c, 25 + 15 * c);
      w.Arm(1, 60 - 18 * s, -10 * c, 25 - 15 * c);
      break;
  }
  w.p.RootOffset.y = -0.035f + 0.03f * std::fabs(s);
}

void Dance(Writer& w, int v, float t) {
  switch (v) {
    case 0: {  // arms up, swaying side to side
      const float s = Wave(t, 1.0f);
      w.Set(Hips, Rz(6 * s));
      w.Leg(-1, 0, 6, -6 * s);
      w.Leg(1, 0, 6, -6 * s);
      w.Set(Spine, Rz(-12 * s));
      w.Set(Head, Rz(-8 * s));
      w.Arm(-1, 155 + 10 * s, 0, 0);
      w.Arm(1, 155 - 10 * s, 0, 0);
      w.Set(LowerArmL, Rz(-25 * s));
      w.Set(LowerArmR, Rz(-25 * s));
      w.p.RootOffset.y = -0.01f;
      break;
    }
    case 1: {  // disco: pointing up and down across the body
      const float s = Wave(t, 1.0f);
      const float up = 0.5f + 0.5f * s;
      w.Set(Hips, Ry(10 * s));
      w.Set(Spine, Ry(-8 * s) * Rz(-6 * up));
      w.Set(Head, Rz(-10 * up) * Rx(-10 * up));
      w.Arm(1, 20 + 120 * up, 10, 5);
      for (int side : {-1}) {
        const int upper = side < 0 ? UpperArmL : UpperArmR;
        w.Set(upper, Rz(-50) * Rx(12));
        w.Set(upper + 1, Rz(100) * Rx(-10));
      }
      const float bounce = 8 * (0.5f - 0.5f * Wave(t, 2.0f));
      w.Squat(bounce);
      break;
    }
    case 2: {  // squat bounce with pumping arms
      const float q = 0.5f - 0.5f * Wave(t, 1.5f);
      w.Squat(30 * q);
      w.Set(Spine, Rx(12 * q));
      w.Set(Head, Rx(-10 * q));
      w.Arm(-1, 10, 40 + 30 * q, 90);
      w.Arm(1, 10, 40 + 30 * q, 90);
      break;
    }
    case 3: {  // robot: stepwise moves
      const float step = std::floor(t * 2.0f);
      const float a = std::fmod(step, 2.0f) < 1 ? 1.0f : -1.0f;
      const float turn = std::fmod(step, 4.0f) < 2 ? 1.0f : -1.0f;
      w.Set(Spine, Ry(15 * turn));
      w.Set(Head, Ry(-30 * turn));
      for (int side : {-1, 1}) {
        const float s = static_cast<float>(side);
        const int upper = side < 0 ? UpperArmL : UpperArmR;
        w.Set(upper, Rz(s * 80));
        w.Set(upper + 1, Rz(-s * 90 * a));
      }
      w.Leg(-1, 0, 4);
      w.Leg(1, 0, 4);
      break;
    }
    default: {  // head-banging rock-out
      const float s = Wave(t, 2.0f);
      w.Set(Spine, Rx(18 + 12 * s));
      w.Set(Head, Rx(15 * s));
      w.Arm(-1, 40, 60 + 20 * s, 60);
      w.Arm(1, 150, 0, 10 + 10 * s);
      w.Squat(10 + 6 * s);
      break;
    }
  }
}

void Finish(Writer& w, int v, float t) {
  switch (v) {
    case 0: {  // cheer: both fists pumping overhead
      const float s = Wave(t, 2.0f);
      w.Arm(-1, 150 + 15 * s, 0, 20 + 20 * s, 0);
      w.Arm(1, 150 + 15 * s, 0, 20 + 20 * s, 0);
      w.Set(Head, Rx(-15));
      w.Set(Spine, Rx(-6));
      w.Squat(6 + 6 * s);
      break;
    }
    default: {  // one-arm fist pump with little hops
      const float s = Wave(t, 1.5f);
      w.Arm(1, 10, 150 + 15 * s, 40 + 30 * s);
      w.Set(UpperArmL, Rz(-50) * Rx(12));
      w.Set(LowerArmL, Rz(100) * Rx(-10));
      w.Set(Spine, Rx(-4) * Rz(-5));
      w.Set(Head, Rx(-12));
      w.p.RootOffset.y = 0.05f * std::fabs(s);
      w.Leg(-1, 6 * std::fabs(s), 12 * std::fabs(s));
      w.Leg(1, 6 * std::fabs(s), 12 * std::fabs(s));
      break;
    }
  }
}

void Win(Writer& w, int v, float t) {
  const float hop = std::fabs(Wave(t, 1.0f));  // two hops a second
  const float tuck = hop * hop;
  w.p.RootOffset.y = 0.12f * hop;
  w.Leg(-1, 20 * tuck, 40 * tuck);
  w.Leg(1, 20 * tuck, 40 * tuck);
  w.Set(Head, Rx(-18));
  w.Set(Spine, Rx(-6));
  if (v == 0) {  // arms straight up, waving
    const float s = Wave(t, 2.0f);
    w.Arm(-1, 160 + 10 * s, 0, 10);
    w.Arm(1, 160 - 10 * s, 0, 10);
  } else {  // jumping jacks
    w.Arm(-1, 40 + 120 * hop, 0, 5);
    w.Arm(1, 40 + 120 * hop, 0, 5);
    w.Leg(-1, 10 * tuck, 20 * tuck, 12 * hop);
    w.Leg(1, 10 * tuck, 20 * tuck, 12 * hop);
  }
}

void Lie(Writer& w, int v, float t) {
  const float b = Wave(t, 0.3f);
  // On the back (or the front), the hips' joint dropped to their radius above the ground and
  // moved forward so the body is centred over the root.
  const bool front = v == 1;
  w.Set(Hips, Rx(front ? 90.0f : -90.0f));
  w.Set(Spine, Rx(front ? 2 * b : -2 * b));
  w.Set(Head, Rx(front ? 0.0f : 10.0f) * Ry(front ? 70.0f : 0.0f));
  w.Arm(-1, 55 + 3 * b, 0, 15);
  w.Arm(1, 55 + 3 * b, 0, 15);
  w.Leg(-1, front ? -3.0f : 3.0f, 3, 8);
  w.Leg(1, front ? -3.0f : 3.0f, 3, 8);
  w.p.RootOffset = {0, 0.11f - 0.4f, front ? -0.3f : 0.3f};
}

}  // namespace

int ClipVariantCount(ClipKind kind) {
  switch (kind) {
    case ClipKind::Stand:
    case ClipKind::StandPose:
    case ClipKind::Run:
      return 3;
    case ClipKind::Dance:
      return 5;
    case ClipKind::Finish:
    case ClipKind::Win:
    case ClipKind::Lie:
      return 2;
  }
  return 1;
}

void EvaluateClip(ClipKind kind, int variant, float time, Pose& out) {
  if (out.Local.size() < static_cast<size_t>(kHumanoidBoneCount)) out.Resize(kHumanoidBoneCount);
  out.SetIdentity();
  const int count = ClipVariantCount(kind);
  int v = variant % count;
  if (v < 0) v += count;
  float t = std::isfinite(time) ? std::fmod(time, kClipPeriod) : 0.0f;
  if (t < 0) t += kClipPeriod;
  Writer w{out};
  switch (kind) {
    case ClipKind::Stand: Stand(w, v, t); break;
    case ClipKind::StandPose: StandPose(w, v, t); break;
    case ClipKind::Run: Run(w, v, t); break;
    case ClipKind::Dance: Dance(w, v, t); break;
    case ClipKind::Finish: Finish(w, v, t); break;
    case ClipKind::Win: Win(w, v, t); break;
    case ClipKind::Lie: Lie(w, v, t); break;
  }
}

}  // namespace engine
