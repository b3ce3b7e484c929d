#include "engine/core/Math.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine::math {
namespace {

// Float to int conversion is undefined out of range; saturate instead, NaN gives 0.
int SaturatingInt(double v) {
    if (std::isnan(v)) return 0;
    if (v <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    if (v >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    return static_cast<int>(v);
}

Vec4 AsVec4(Quat q) {
    return {q.x, q.y, q.z, q.w};
}

// Angle between two unit 4-vectors. The half-angle form stays accurate near 0 where acos does not.
float AngleBetweenUnit(Vec4 a, Vec4 b) {
    return 2.0f * std::atan2(glm::length(a - b), glm::length(a + b));
}

float Sign(float v) {
    return v > 0 ? 1.0f : (v < 0 ? -1.0f : 0.0f);
}

} // namespace

float Clamp(float v, float lo, float hi) {
    if (v < lo) v = lo;
    if (v > hi) v = hi;
    return v;
}

float Clamp01(float v) {
    return Clamp(v, 0.0f, 1.0f);
}

int Clamp(int v, int lo, int hi) {
    if (v < lo) v = lo;
    if (v > hi) v = hi;
    return v;
}

float Lerp(float a, float b, float t) {
    return std::lerp(a, b, Clamp01(t));
}

float LerpUnclamped(float a, float b, float t) {
    return std::lerp(a, b, t);
}

Vec3 Lerp(Vec3 a, Vec3 b, float t) {
    return LerpUnclamped(a, b, Clamp01(t));
}

Vec3 LerpUnclamped(Vec3 a, Vec3 b, float t) {
    return {std::lerp(a.x, b.x, t), std::lerp(a.y, b.y, t), std::lerp(a.z, b.z, t)};
}

Color Lerp(Color a, Color b, float t) {
    t = Clamp01(t);
    return {std::lerp(a.r, b.r, t), std::lerp(a.g, b.g, t), std::lerp(a.b, b.b, t), std::lerp(a.a, b.a, t)};
}

float InverseLerp(float a, float b, float v) {
    if (a == b) return 0.0f;
    return Clamp01((v - a) / (b - a));
}

float SmoothStep(float from, float to, float t) {
    t = Clamp01(t);
    return std::lerp(from, to, t * t * (3.0f - 2.0f * t));
}

float MoveTowards(float current, float target, float maxDelta) {
    const float delta = target - current;
    if (std::abs(delta) <= maxDelta) return target;
    const float next = current + Sign(delta) * maxDelta;
    // Guard the last ulp so a step toward the target can never land past it.
    if (maxDelta > 0) return delta > 0 ? std::min(next, target) : std::max(next, target);
    return next;
}

Vec3 MoveTowards(Vec3 current, Vec3 target, float maxDistanceDelta) {
    const Vec3 delta = target - current;
    const float distance = glm::length(delta);
    if (distance == 0.0f || maxDistanceDelta >= distance) return target;
    return current + delta / distance * maxDistanceDelta;
}

namespace {

struct Spring {
    float omega;
    float decay;
};

// The critically damped spring's rate and its decay over one step (a polynomial stand-in for exp).
Spring DampSpring(float smoothTime, float deltaTime) {
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    return {omega, 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x)};
}

} // namespace

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                 float deltaTime) {
    // With no time step the overshoot fix below would divide by zero.
    if (!(deltaTime > 0)) return current;
    smoothTime = std::max(0.0001f, smoothTime);
    maxSpeed = std::max(0.0f, maxSpeed);
    const auto [omega, decay] = DampSpring(smoothTime, deltaTime);

    const float originalTarget = target;
    const float maxChange = maxSpeed * smoothTime;
    const float change = Clamp(current - target, -maxChange, maxChange);
    target = current - change;

    const float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * decay;
    float output = target + (change + temp) * decay;

    // Arriving past the target: stop on it.
    if ((originalTarget - current) * (output - originalTarget) > 0) {
        output = originalTarget;
        velocity = 0.0f;
    }
    return output;
}

Vec3 SmoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float maxSpeed,
                float deltaTime) {
    if (!(deltaTime > 0)) return current;
    smoothTime = std::max(0.0001f, smoothTime);
    maxSpeed = std::max(0.0f, maxSpeed);
    const auto [omega, decay] = DampSpring(smoothTime, deltaTime);

    const Vec3 originalTarget = target;
    const float maxChange = maxSpeed * smoothTime;
    Vec3 change = current - target;
    const float length = glm::length(change);
    if (length > maxChange) change = change / length * maxChange;
    target = current - change;

    const Vec3 temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * decay;
    Vec3 output = target + (change + temp) * decay;

    if (glm::dot(originalTarget - current, output - originalTarget) > 0) {
        output = originalTarget;
        velocity = Vec3(0.0f);
    }
    return output;
}

bool Approximately(float a, float b) {
    if (a == b) return true; // equal infinities too
    const float scale = std::max(std::abs(a), std::abs(b));
    return std::abs(b - a) < std::max(1e-6f * scale, 8.0f * std::numeric_limits<float>::denorm_min());
}

float Repeat(float t, float length) {
    if (!(length > 0)) return 0.0f;
    float r = std::fmod(t, length); // exact, unlike t - floor(t / length) * length
    if (r < 0) r += length;
    // A tiny negative r rounds up to length above; that is 0 on the circle.
    if (r >= length) r = 0.0f;
    return r + 0.0f; // no -0
}

float DeltaAngle(float current, float target) {
    float delta = Repeat(target - current, 360.0f);
    if (delta > 180.0f) delta -= 360.0f;
    return delta;
}

int CeilToInt(float v) {
    return SaturatingInt(std::ceil(v));
}

int FloorToInt(float v) {
    return SaturatingInt(std::floor(v));
}

int RoundToInt(float v) {
    return SaturatingInt(RoundHalfToEven(v));
}

float RoundHalfToEven(float v) {
    if (!std::isfinite(v)) return v;
    const float below = std::floor(v);
    const float fraction = v - below; // exact for floats
    float result = below;
    if (fraction > 0.5f || (fraction == 0.5f && std::fmod(below, 2.0f) != 0.0f)) result = below + 1.0f;
    return result + 0.0f;
}

Vec3 Normalized(Vec3 v) {
    const float length = glm::length(v);
    return length > Epsilon ? v / length : Vec3(0.0f);
}

Vec2 Normalized(Vec2 v) {
    const float length = glm::length(v);
    return length > Epsilon ? v / length : Vec2(0.0f);
}

float Magnitude(Vec3 v) {
    return glm::length(v);
}

float Distance(Vec3 a, Vec3 b) {
    return glm::length(b - a);
}

float Dot(Vec3 a, Vec3 b) {
    return glm::dot(a, b);
}

Vec3 Cross(Vec3 a, Vec3 b) {
    return glm::cross(a, b);
}

float Angle(Vec3 from, Vec3 to) {
    const Vec3 a = Normalized(from);
    const Vec3 b = Normalized(to);
    if (a == Vec3(0.0f) || b == Vec3(0.0f)) return 0.0f;
    // atan2 keeps small angles accurate where acos of the dot product does not.
    return glm::degrees(std::atan2(glm::length(glm::cross(a, b)), glm::dot(a, b)));
}

Vec3 ProjectOnPlane(Vec3 v, Vec3 normal) {
    const float lengthSquared = glm::dot(normal, normal);
    if (lengthSquared < Epsilon * Epsilon) return v;
    return v - normal * (glm::dot(v, normal) / lengthSquared);
}

Quat Identity() {
    return Quat(1.0f, 0.0f, 0.0f, 0.0f);
}

Quat Euler(float pitchX, float yawY, float rollZ) {
    const Quat qx = glm::angleAxis(glm::radians(pitchX), Vec3(1, 0, 0));
    const Quat qy = glm::angleAxis(glm::radians(yawY), Vec3(0, 1, 0));
    const Quat qz = glm::angleAxis(glm::radians(rollZ), Vec3(0, 0, 1));
    return qy * qx * qz;
}

Quat Euler(Vec3 degrees) {
    return Euler(degrees.x, degrees.y, degrees.z);
}

Vec3 EulerAngles(Quat q) {
    // Matrix terms of R = Ry(yaw) Rx(pitch) Rz(roll), in double so the poles are read cleanly.
    const double n = std::sqrt(double(q.w) * q.w + double(q.x) * q.x + double(q.y) * q.y + double(q.z) * q.z);
    if (!(n > 0)) return Vec3(0.0f);
    const double w = q.w / n, x = q.x / n, y = q.y / n, z = q.z / n;
    const double r00 = 1 - 2 * (y * y + z * z);
    const double r02 = 2 * (x * z + w * y);
    const double r10 = 2 * (x * y + w * z);
    const double r11 = 1 - 2 * (x * x + z * z);
    const double r12 = 2 * (y * z - w * x); // -sin(pitch)
    const double r20 = 2 * (x * z - w * y);
    const double r22 = 1 - 2 * (x * x + y * y);

    const double cosPitch = std::hypot(r02, r22);
    double pitch, yaw, roll;
    // Below this the float quaternion's rounding outweighs the yaw/roll split; treat it as the pole.
    constexpr double poleCos = 1e-5;
    if (cosPitch > poleCos) {
        pitch = std::atan2(-r12, cosPitch);
        yaw = std::atan2(r02, r22);
        roll = std::atan2(r10, r11);
    } else {
        // At the poles R00 and R20 hold cos and -sin of yaw -/+ roll; give it all to yaw.
        pitch = r12 < 0 ? glm::half_pi<double>() : -glm::half_pi<double>();
        yaw = std::atan2(-r20, r00);
        roll = 0;
    }
    auto wrap = [](double radians) { return Repeat(static_cast<float>(glm::degrees(radians)), 360.0f); };
    return {wrap(pitch), wrap(yaw), wrap(roll)};
}

Quat AngleAxis(float degrees, Vec3 axis) {
    const Vec3 unit = Normalized(axis);
    // glm would return a non-unit quaternion for a zero axis, which scales what it rotates.
    if (unit == Vec3(0.0f)) return Identity();
    return glm::angleAxis(glm::radians(degrees), unit);
}

Quat LookRotation(Vec3 forward, Vec3 up) {
    const Vec3 f = Normalized(forward);
    if (f == Vec3(0.0f)) return Identity();
    Vec3 right = Normalized(glm::cross(Normalized(up), f));
    if (right == Vec3(0.0f)) right = Normalized(glm::cross(Vec3(0, 1, 0), f));
    // Looking straight up or down: keep +x as right, as pitching the identity by ±90 would.
    if (right == Vec3(0.0f)) right = Vec3(1, 0, 0);
    const Vec3 u = Normalized(glm::cross(f, right));
    right = glm::cross(u, f); // exactly perpendicular even when up was nearly parallel
    return Normalize(glm::quat_cast(glm::mat3(right, u, f)));
}

Quat Slerp(Quat a, Quat b, float t) {
    return SlerpUnclamped(a, b, Clamp01(t));
}

Quat SlerpUnclamped(Quat a, Quat b, float t) {
    a = Normalize(a);
    b = Normalize(b);
    if (glm::dot(a, b) < 0) b = -b; // shortest path
    const Vec4 va = AsVec4(a);
    const Vec4 vb = AsVec4(b);
    const float theta = AngleBetweenUnit(va, vb);
    Vec4 v;
    if (theta < 1e-4f) {
        v = va + (vb - va) * t; // sin(theta) too small to divide by; the arc is a line here
    } else {
        const float s = std::sin(theta);
        v = va * (std::sin((1 - t) * theta) / s) + vb * (std::sin(t * theta) / s);
    }
    return Normalize(Quat(v.w, v.x, v.y, v.z));
}

Quat RotateTowards(Quat from, Quat to, float maxDegrees) {
    const float angle = Angle(from, to);
    if (angle == 0.0f) return Normalize(to);
    return SlerpUnclamped(from, to, std::min(1.0f, maxDegrees / angle));
}

float Angle(Quat a, Quat b) {
    a = Normalize(a);
    b = Normalize(b);
    if (glm::dot(a, b) < 0) b = -b;
    // A quaternion turns vectors by twice its own angle.
    return glm::degrees(2.0f * AngleBetweenUnit(AsVec4(a), AsVec4(b)));
}

Quat Inverse(Quat q) {
    const float lengthSquared = glm::dot(q, q);
    if (lengthSquared < Epsilon * Epsilon) return Identity();
    return glm::conjugate(q) / lengthSquared;
}

Quat Normalize(Quat q) {
    const float length = glm::length(q);
    if (!(length > Epsilon)) return Identity();
    return q / length;
}

Vec3 Rotate(Quat q, Vec3 v) {
    return q * v;
}

Vec3 Forward(Quat q) {
    return q * Vec3(0, 0, 1);
}

Vec3 Right(Quat q) {
    return q * Vec3(1, 0, 0);
}

Vec3 Up(Quat q) {
    return q * Vec3(0, 1, 0);
}

} // namespace engine::math
