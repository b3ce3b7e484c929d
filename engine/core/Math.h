// Vector, colour and rotation helpers in the game's conventions: y up, +z forward, +x right, angles in
// degrees; positive yaw turns forward toward +x and positive pitch tilts forward down.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    bool operator==(const Color&) const = default;
};

namespace math {

inline constexpr float Epsilon = 1e-5f;

// Plain comparisons, so reversed bounds give `hi` rather than undefined behaviour.
float Clamp(float v, float lo, float hi);
float Clamp01(float v);
int Clamp(int v, int lo, int hi);

// t clamped to [0,1].
float Lerp(float a, float b, float t);
float LerpUnclamped(float a, float b, float t);
Vec3 Lerp(Vec3 a, Vec3 b, float t);
Vec3 LerpUnclamped(Vec3 a, Vec3 b, float t);
Color Lerp(Color a, Color b, float t);

// Where v lies between a and b, clamped to [0,1]; 0 when a == b.
float InverseLerp(float a, float b, float v);
// t clamped, Hermite 3t²-2t³ between from and to.
float SmoothStep(float from, float to, float t);

// Steps by at most maxDelta and never past target; a negative maxDelta moves away from it.
float MoveTowards(float current, float target, float maxDelta);
Vec3 MoveTowards(Vec3 current, Vec3 target, float maxDistanceDelta);

// Critically damped spring toward target. smoothTime is floored at 0.0001 and a negative maxSpeed counts
// as 0. A deltaTime <= 0 returns current and leaves velocity as it was.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                 float deltaTime);
Vec3 SmoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float maxSpeed, float deltaTime);

// |b-a| < max(1e-6 * max(|a|,|b|), 8 * smallest denormal).
bool Approximately(float a, float b);

// t wrapped into [0, length); 0 when length <= 0.
float Repeat(float t, float length);
// Shortest signed difference from current to target, in (-180, 180].
float DeltaAngle(float current, float target);

// These saturate at the int limits and give 0 for NaN. RoundToInt rounds half to even.
int CeilToInt(float v);
int FloorToInt(float v);
int RoundToInt(float v);
// Half to even whatever the floating-point rounding mode; a zero result is +0.
float RoundHalfToEven(float v);

// Zero when the length is <= Epsilon.
Vec3 Normalized(Vec3 v);
Vec2 Normalized(Vec2 v);

float Magnitude(Vec3 v);
float Distance(Vec3 a, Vec3 b);
float Dot(Vec3 a, Vec3 b);
Vec3 Cross(Vec3 a, Vec3 b);
// Degrees in [0,180]; 0 when either vector is (near) zero.
float Angle(Vec3 from, Vec3 to);
// v when normal is (near) zero.
Vec3 ProjectOnPlane(Vec3 v, Vec3 normal);

Quat Identity();
// Degrees; roll about z first, then pitch about x, then yaw about y: q = qy * qx * qz.
Quat Euler(float pitchX, float yawY, float rollZ);
Quat Euler(Vec3 degrees);
// The inverse of Euler with pitch read back in [-90,90], each component returned in [0,360). At the poles
// (pitch ±90) yaw and roll are one degree of freedom: roll reads back 0 and yaw carries the turn.
Vec3 EulerAngles(Quat q);
// Identity when the axis is (near) zero.
Quat AngleAxis(float degrees, Vec3 axis);
// The rotation whose +z is forward and +y is as close to up as possible. When forward is parallel to up
// (or up is zero) some perpendicular up is chosen; identity when forward is zero.
Quat LookRotation(Vec3 forward, Vec3 up = {0, 1, 0});
// Shortest path; t clamped.
Quat Slerp(Quat a, Quat b, float t);
Quat SlerpUnclamped(Quat a, Quat b, float t);
// Turns by at most maxDegrees and never past `to`.
Quat RotateTowards(Quat from, Quat to, float maxDegrees);
// Degrees in [0,180].
float Angle(Quat a, Quat b);
// Identity for a (near) zero quaternion.
Quat Inverse(Quat q);
Quat Normalize(Quat q);
// q * v
Vec3 Rotate(Quat q, Vec3 v);
Vec3 Forward(Quat q);
Vec3 Right(Quat q);
Vec3 Up(Quat q);

} // namespace math
} // namespace engine
