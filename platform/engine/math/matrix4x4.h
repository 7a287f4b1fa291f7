#pragma once
// 4x4 float matrix stored column-major like the engine: mRC is row R, column C, and index i is
// row i % 4, column i / 4. Points are column vectors: M * p.
#include <iosfwd>
#include <string>

#include "platform/engine/math/quaternion.h"
#include "platform/engine/math/vector3.h"
#include "platform/engine/math/vector4.h"

namespace oxu::engine {

struct Matrix4x4 {
  float m00 = 0.0F, m10 = 0.0F, m20 = 0.0F, m30 = 0.0F;
  float m01 = 0.0F, m11 = 0.0F, m21 = 0.0F, m31 = 0.0F;
  float m02 = 0.0F, m12 = 0.0F, m22 = 0.0F, m32 = 0.0F;
  float m03 = 0.0F, m13 = 0.0F, m23 = 0.0F, m33 = 0.0F;

  constexpr Matrix4x4() = default;
  constexpr Matrix4x4(const Vector4& column0, const Vector4& column1, const Vector4& column2, const Vector4& column3)
      : m00(column0.x), m10(column0.y), m20(column0.z), m30(column0.w),
        m01(column1.x), m11(column1.y), m21(column1.z), m31(column1.w),
        m02(column2.x), m12(column2.y), m22(column2.z), m32(column2.w),
        m03(column3.x), m13(column3.y), m23(column3.z), m33(column3.w) {}

  static const Matrix4x4 zero;
  static const Matrix4x4 identity;

  // Element by column-major index 0..15, or by (row, column) 0..3; throws
  // ArgumentOutOfRangeException otherwise.
  [[nodiscard]] float operator[](int index) const;
  float& operator[](int index);
  [[nodiscard]] float operator()(int row, int column) const;
  float& operator()(int row, int column);

  [[nodiscard]] Vector4 GetColumn(int index) const {
    switch (index) {
      case 0: return {m00, m10, m20, m30};
      case 1: return {m01, m11, m21, m31};
      case 2: return {m02, m12, m22, m32};
      case 3: return {m03, m13, m23, m33};
      default: ThrowBadIndex();
    }
  }
  [[nodiscard]] Vector4 GetRow(int index) const;
  void SetColumn(int index, const Vector4& column);
  void SetRow(int index, const Vector4& row);

  // Full inverse; the zero matrix when the matrix is singular.
  [[nodiscard]] Matrix4x4 inverse() const;
  [[nodiscard]] Matrix4x4 transpose() const;
  [[nodiscard]] float determinant() const;
  [[nodiscard]] bool isIdentity() const;
  // Rotation of the upper 3x3 with the column scales removed (a mirrored matrix flips its x column).
  [[nodiscard]] Quaternion rotation() const;
  // Lengths of the first three columns; x is negative for a mirrored matrix.
  [[nodiscard]] Vector3 lossyScale() const;
  // Whether the matrix is a translation, rotation and scale without shear or projection.
  [[nodiscard]] bool ValidTRS() const;

  // Transforms a point with the projective divide by the resulting w.
  [[nodiscard]] Vector3 MultiplyPoint(const Vector3& point) const;
  // Transforms a point by the affine part only (no divide).
  [[nodiscard]] Vector3 MultiplyPoint3x4(const Vector3& point) const {
    return {m00 * point.x + m01 * point.y + m02 * point.z + m03, m10 * point.x + m11 * point.y + m12 * point.z + m13,
            m20 * point.x + m21 * point.y + m22 * point.z + m23};
  }
  // Transforms a direction: no translation.
  [[nodiscard]] Vector3 MultiplyVector(const Vector3& vector) const {
    return {m00 * vector.x + m01 * vector.y + m02 * vector.z, m10 * vector.x + m11 * vector.y + m12 * vector.z,
            m20 * vector.x + m21 * vector.y + m22 * vector.z};
  }

  // Exact element comparison (NaN equals NaN); operator== compares the columns approximately.
  [[nodiscard]] bool Equals(const Matrix4x4& other) const {
    for (int c = 0; c < 4; ++c) {
      if (!GetColumn(c).Equals(other.GetColumn(c))) return false;
    }
    return true;
  }
  [[nodiscard]] std::string ToString() const;

  [[nodiscard]] static Matrix4x4 TRS(const Vector3& position, const Quaternion& rotation, const Vector3& scale);
  [[nodiscard]] static Matrix4x4 Translate(const Vector3& vector);
  [[nodiscard]] static Matrix4x4 Rotate(const Quaternion& rotation);
  [[nodiscard]] static Matrix4x4 Scale(const Vector3& vector);
  [[nodiscard]] static Matrix4x4 Inverse(const Matrix4x4& m) { return m.inverse(); }
  [[nodiscard]] static Matrix4x4 Transpose(const Matrix4x4& m) { return m.transpose(); }

 private:
  // Throws ArgumentOutOfRangeException for an index outside the matrix.
  [[noreturn]] static void ThrowBadIndex();
};

inline constexpr Matrix4x4 Matrix4x4::zero{};
inline constexpr Matrix4x4 Matrix4x4::identity{Vector4{1.0F, 0.0F, 0.0F, 0.0F}, Vector4{0.0F, 1.0F, 0.0F, 0.0F},
                                               Vector4{0.0F, 0.0F, 1.0F, 0.0F}, Vector4{0.0F, 0.0F, 0.0F, 1.0F}};

[[nodiscard]] Matrix4x4 operator*(const Matrix4x4& lhs, const Matrix4x4& rhs);
[[nodiscard]] Vector4 operator*(const Matrix4x4& lhs, const Vector4& vector);
[[nodiscard]] bool operator==(const Matrix4x4& lhs, const Matrix4x4& rhs);
[[nodiscard]] inline bool operator!=(const Matrix4x4& lhs, const Matrix4x4& rhs) { return !(lhs == rhs); }

std::ostream& operator<<(std::ostream& out, const Matrix4x4& m);

}  // namespace oxu::engine
