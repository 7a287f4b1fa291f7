#include "platform/engine/math/matrix4x4.h"

#include <ostream>

#include "platform/engine/math/vector_kernels.h"

namespace oxu::engine {
namespace {

using Element = float Matrix4x4::*;
// Column-major order.
constexpr Element kElements[16] = {
    &Matrix4x4::m00, &Matrix4x4::m10, &Matrix4x4::m20, &Matrix4x4::m30,
    &Matrix4x4::m01, &Matrix4x4::m11, &Matrix4x4::m21, &Matrix4x4::m31,
    &Matrix4x4::m02, &Matrix4x4::m12, &Matrix4x4::m22, &Matrix4x4::m32,
    &Matrix4x4::m03, &Matrix4x4::m13, &Matrix4x4::m23, &Matrix4x4::m33,
};

Element ElementAt(int index) {
  if (index < 0 || index >= 16) throw ArgumentOutOfRangeException("Invalid matrix index!");
  return kElements[index];
}

Element ElementAt(int row, int column) {
  if (row < 0 || row >= 4 || column < 0 || column >= 4) throw ArgumentOutOfRangeException("Invalid matrix index!");
  return kElements[row + column * 4];
}

// Columns of the upper 3x3, with x flipped when the basis is mirrored so that what remains is a rotation.
void SignedBasis(const Matrix4x4& m, Vector3 (&columns)[3]) {
  for (int c = 0; c < 3; ++c) columns[c] = Vector3(m(0, c), m(1, c), m(2, c));
  if (Vector3::Dot(Vector3::Cross(columns[0], columns[1]), columns[2]) < 0.0F) columns[0] = -columns[0];
}

}  // namespace

void Matrix4x4::ThrowBadIndex() { throw ArgumentOutOfRangeException("Invalid matrix index!"); }

float Matrix4x4::operator[](int index) const { return this->*ElementAt(index); }
float& Matrix4x4::operator[](int index) { return this->*ElementAt(index); }
float Matrix4x4::operator()(int row, int column) const { return this->*ElementAt(row, column); }
float& Matrix4x4::operator()(int row, int column) { return this->*ElementAt(row, column); }

Vector4 Matrix4x4::GetRow(int index) const {
  return {(*this)(index, 0), (*this)(index, 1), (*this)(index, 2), (*this)(index, 3)};
}

void Matrix4x4::SetColumn(int index, const Vector4& column) {
  for (int row = 0; row < 4; ++row) (*this)(row, index) = column[row];
}

void Matrix4x4::SetRow(int index, const Vector4& row) {
  for (int column = 0; column < 4; ++column) (*this)(index, column) = row[column];
}

Matrix4x4 operator*(const Matrix4x4& lhs, const Matrix4x4& rhs) {
  Matrix4x4 result;
  for (int row = 0; row < 4; ++row) {
    for (int column = 0; column < 4; ++column) {
      result(row, column) = lhs(row, 0) * rhs(0, column) + lhs(row, 1) * rhs(1, column) +
                            lhs(row, 2) * rhs(2, column) + lhs(row, 3) * rhs(3, column);
    }
  }
  return result;
}

Vector4 operator*(const Matrix4x4& lhs, const Vector4& vector) {
  Vector4 result;
  for (int row = 0; row < 4; ++row) {
    result[row] = lhs(row, 0) * vector.x + lhs(row, 1) * vector.y + lhs(row, 2) * vector.z + lhs(row, 3) * vector.w;
  }
  return result;
}

bool operator==(const Matrix4x4& lhs, const Matrix4x4& rhs) {
  for (int c = 0; c < 4; ++c) {
    if (lhs.GetColumn(c) != rhs.GetColumn(c)) return false;
  }
  return true;
}

std::string Matrix4x4::ToString() const {
  std::string text;
  for (int row = 0; row < 4; ++row) {
    for (int column = 0; column < 4; ++column) text += (column ? "\t" : "") + detail::FormatFixed((*this)(row, column), 5);
    text += '\n';
  }
  return text;
}

std::ostream& operator<<(std::ostream& out, const Matrix4x4& m) {
  out << '[';
  for (int row = 0; row < 4; ++row) detail::Print(out << (row ? ", " : ""), m.GetRow(row));
  return out << ']';
}

Matrix4x4 Matrix4x4::transpose() const {
  Matrix4x4 result;
  for (int row = 0; row < 4; ++row) {
    for (int column = 0; column < 4; ++column) result(column, row) = (*this)(row, column);
  }
  return result;
}

// Cofactor expansion in double, rounded once at the end.
Matrix4x4 Matrix4x4::inverse() const {
  double a[16];
  for (int i = 0; i < 16; ++i) a[i] = static_cast<double>((*this)[i]);
  double inv[16];
  inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
           a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
  inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
           a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
  inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
           a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
  inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
            a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
  inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
           a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
  inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
           a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
  inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
           a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
  inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
            a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
  inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
           a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
  inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
           a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
  inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
            a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
  inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
            a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
  inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
           a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
  inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
           a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
  inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
            a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
  inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
            a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
  const double det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
  if (det == 0.0 || !std::isfinite(det)) return zero;
  Matrix4x4 result;
  for (int i = 0; i < 16; ++i) result[i] = static_cast<float>(inv[i] / det);
  return result;
}

float Matrix4x4::determinant() const {
  const auto minor3 = [this](int c0, int c1, int c2) {
    // Rows 1..3 of the given columns.
    const auto& m = *this;
    return m(1, c0) * (m(2, c1) * m(3, c2) - m(3, c1) * m(2, c2)) -
           m(1, c1) * (m(2, c0) * m(3, c2) - m(3, c0) * m(2, c2)) +
           m(1, c2) * (m(2, c0) * m(3, c1) - m(3, c0) * m(2, c1));
  };
  return m00 * minor3(1, 2, 3) - m01 * minor3(0, 2, 3) + m02 * minor3(0, 1, 3) - m03 * minor3(0, 1, 2);
}

bool Matrix4x4::isIdentity() const { return Equals(identity); }

Quaternion Matrix4x4::rotation() const {
  Vector3 columns[3];
  SignedBasis(*this, columns);
  for (auto& column : columns) {
    const float length = column.magnitude();
    if (!(length > Vector3::kEpsilon)) return Quaternion::identity;
    column /= length;
  }
  return detail::QuaternionFromBasis(columns[0], columns[1], columns[2]);
}

Vector3 Matrix4x4::lossyScale() const {
  Vector3 columns[3];
  SignedBasis(*this, columns);
  const bool mirrored = !columns[0].Equals(Vector3(m00, m10, m20));
  return {mirrored ? -columns[0].magnitude() : columns[0].magnitude(), columns[1].magnitude(),
          columns[2].magnitude()};
}

bool Matrix4x4::ValidTRS() const {
  if (m30 != 0.0F || m31 != 0.0F || m32 != 0.0F || m33 != 1.0F) return false;
  Vector3 columns[3];
  for (int c = 0; c < 3; ++c) {
    columns[c] = Vector3((*this)(0, c), (*this)(1, c), (*this)(2, c));
    const float length = columns[c].magnitude();
    if (!(length > Vector3::kEpsilon) || !std::isfinite(length)) return false;
  }
  // Orthogonal columns, relative to their lengths.
  for (int a = 0; a < 3; ++a) {
    for (int b = a + 1; b < 3; ++b) {
      const float cosine = Vector3::Dot(columns[a], columns[b]) / (columns[a].magnitude() * columns[b].magnitude());
      if (Mathf::Abs(cosine) > 0.0001F) return false;
    }
  }
  return true;
}

Vector3 Matrix4x4::MultiplyPoint(const Vector3& point) const {
  Vector3 result = MultiplyPoint3x4(point);
  const float w = 1.0F / (m30 * point.x + m31 * point.y + m32 * point.z + m33);
  return result * w;
}

Matrix4x4 Matrix4x4::TRS(const Vector3& position, const Quaternion& rotation, const Vector3& scale) {
  Matrix4x4 m = Rotate(rotation);
  for (int row = 0; row < 3; ++row) {
    m(row, 0) *= scale.x;
    m(row, 1) *= scale.y;
    m(row, 2) *= scale.z;
  }
  m.m03 = position.x;
  m.m13 = position.y;
  m.m23 = position.z;
  return m;
}

Matrix4x4 Matrix4x4::Translate(const Vector3& vector) {
  Matrix4x4 m = identity;
  m.m03 = vector.x;
  m.m13 = vector.y;
  m.m23 = vector.z;
  return m;
}

Matrix4x4 Matrix4x4::Rotate(const Quaternion& q) {
  const auto r = detail::ToRotationMatrix(q);
  Matrix4x4 m;
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 3; ++column) m(row, column) = r.m[row][column];
  }
  m.m33 = 1.0F;
  return m;
}

Matrix4x4 Matrix4x4::Scale(const Vector3& vector) {
  Matrix4x4 m;
  m.m00 = vector.x;
  m.m11 = vector.y;
  m.m22 = vector.z;
  m.m33 = 1.0F;
  return m;
}

}  // namespace oxu::engine
