// Plain double-precision reference computations the math tests compare the
// engine's matrices and quaternions with. Matrices use the engine's storage:
// element (row r, column c) is m[c * 4 + r].
#pragma once

#include "matrix4.h"
#include "quaternion.h"

#include <array>
#include <cmath>
#include <random>
#include <utility>

namespace mathreference
{

using Matrix = std::array<double, 16>;

// Storage runs column by column: row 0, column 3 is m[12], and row 3, column 0 is m[3].
inline double& at(Matrix& m, int row, int column)
{
    return m[column * 4 + row];
}

inline double at(const Matrix& m, int row, int column)
{
    return m[column * 4 + row];
}

// Both sides share one storage order, so elements are copied index by index with no transposition.
inline Matrix fromEngine(const irr::core::matrix4& matrix)
{
    Matrix m{};
    for (int i = 0; i < 16; ++i)
        m[i] = matrix[i];
    return m;
}

// Narrows to float, so a value that came from a double computation is rounded here.
inline irr::core::matrix4 toEngine(const Matrix& m)
{
    irr::core::matrix4 matrix;
    for (int i = 0; i < 16; ++i)
        matrix[i] = static_cast<float>(m[i]);
    return matrix;
}

inline Matrix identity()
{
    Matrix m{};
    for (int i = 0; i < 4; ++i)
        at(m, i, i) = 1.0;
    return m;
}

// With column vectors the product applies b first and then a.
inline Matrix multiply(const Matrix& a, const Matrix& b)
{
    Matrix product{};
    for (int row = 0; row < 4; ++row)
    {
        for (int column = 0; column < 4; ++column)
        {
            double sum = 0.0;
            for (int k = 0; k < 4; ++k)
                sum += at(a, row, k) * at(b, k, column);
            at(product, row, column) = sum;
        }
    }
    return product;
}

inline Matrix transpose(const Matrix& m)
{
    Matrix transposed{};
    for (int row = 0; row < 4; ++row)
    {
        for (int column = 0; column < 4; ++column)
            at(transposed, column, row) = at(m, row, column);
    }
    return transposed;
}

// Gauss-Jordan elimination with partial pivoting; false when a pivot
// vanishes.
inline bool inverse(const Matrix& m, Matrix& out)
{
    // Holds the matrix on the left and the identity on the right. Row operations that turn the
    // left half into the identity turn the right half into the inverse.
    double work[4][8];
    for (int row = 0; row < 4; ++row)
    {
        for (int column = 0; column < 4; ++column)
        {
            work[row][column] = at(m, row, column);
            work[row][column + 4] = row == column ? 1.0 : 0.0;
        }
    }
    for (int column = 0; column < 4; ++column)
    {
        // The largest entry on or below the diagonal becomes the pivot, because dividing by a
        // small one would magnify rounding errors.
        int pivot = column;
        for (int row = column + 1; row < 4; ++row)
        {
            if (std::fabs(work[row][column]) > std::fabs(work[pivot][column]))
                pivot = row;
        }
        // The limit is absolute, not relative to the size of the elements. On this return `out`
        // has not been touched.
        if (std::fabs(work[pivot][column]) < 1e-12)
            return false;
        for (int k = 0; k < 8; ++k)
            std::swap(work[column][k], work[pivot][k]);
        const double scale = 1.0 / work[column][column];
        for (int k = 0; k < 8; ++k)
            work[column][k] *= scale;
        // Clears the column above the pivot as well as below it, so no back substitution is needed
        // afterwards.
        for (int row = 0; row < 4; ++row)
        {
            if (row == column)
                continue;
            // Saved before the loop, which overwrites this very element when k reaches the pivot
            // column.
            const double factor = work[row][column];
            for (int k = 0; k < 8; ++k)
                work[row][k] -= factor * work[column][k];
        }
    }
    for (int row = 0; row < 4; ++row)
    {
        for (int column = 0; column < 4; ++column)
            at(out, row, column) = work[row][column + 4];
    }
    return true;
}

// Determinant by Laplace expansion along the first row.
inline double determinant3(const Matrix& m, int skipRow, int skipColumn)
{
    int rows[3];
    int columns[3];
    // Collects the three rows and columns that remain. Skipping row 0 and column 1 gives rows 1,
    // 2, 3 and columns 0, 2, 3.
    for (int i = 0, r = 0, c = 0; i < 4; ++i)
    {
        if (i != skipRow)
            rows[r++] = i;
        if (i != skipColumn)
            columns[c++] = i;
    }
    auto e = [&](int r, int c) { return at(m, rows[r], columns[c]); };
    return e(0, 0) * (e(1, 1) * e(2, 2) - e(1, 2) * e(2, 1)) -
           e(0, 1) * (e(1, 0) * e(2, 2) - e(1, 2) * e(2, 0)) +
           e(0, 2) * (e(1, 0) * e(2, 1) - e(1, 1) * e(2, 0));
}

inline double determinant(const Matrix& m)
{
    double sum = 0.0;
    for (int column = 0; column < 4; ++column)
    {
        // The signs along row 0 alternate, starting with plus for column 0.
        const double sign = column % 2 == 0 ? 1.0 : -1.0;
        sum += sign * at(m, 0, column) * determinant3(m, 0, column);
    }
    return sum;
}

// The textbook rotation of a unit quaternion acting on column vectors
// (v' = R v), R(0, 1) = 2(xy - zw), R(1, 0) = 2(xy + zw).
inline Matrix textbookRotation(double x, double y, double z, double w)
{
    Matrix r = identity();
    at(r, 0, 0) = 1 - 2 * (y * y + z * z);
    at(r, 0, 1) = 2 * (x * y - z * w);
    at(r, 0, 2) = 2 * (x * z + y * w);
    at(r, 1, 0) = 2 * (x * y + z * w);
    at(r, 1, 1) = 1 - 2 * (x * x + z * z);
    at(r, 1, 2) = 2 * (y * z - x * w);
    at(r, 2, 0) = 2 * (x * z - y * w);
    at(r, 2, 1) = 2 * (y * z + x * w);
    at(r, 2, 2) = 1 - 2 * (x * x + y * y);
    return r;
}

// Column-vector rotation about one axis (0 x, 1 y, 2 z) by radians.
inline Matrix axisRotation(int axis, double radians)
{
    Matrix r = identity();
    // The other two axes follow in cyclic order, which gives the signs their places. For z, a is x
    // and b is y, so -sin lands at (0, 1); for y, a is z and b is x, so -sin lands at (2, 0) and
    // +sin at (0, 2).
    const int a = (axis + 1) % 3;
    const int b = (axis + 2) % 3;
    at(r, a, a) = std::cos(radians);
    at(r, a, b) = -std::sin(radians);
    at(r, b, a) = std::sin(radians);
    at(r, b, b) = std::cos(radians);
    return r;
}

inline double maxDifference(const Matrix& a, const Matrix& b)
{
    double largest = 0.0;
    for (int i = 0; i < 16; ++i)
        largest = std::fmax(largest, std::fabs(a[i] - b[i]));
    return largest;
}

// Random numbers from a fixed seed so that failures repeat.
class Random
{
public:
    explicit Random(unsigned seed = 20240601u) : engine_(seed) {}

    double uniform(double low, double high)
    {
        return std::uniform_real_distribution<double>(low, high)(engine_);
    }

    // Values are rounded to float first, so toEngine passes them on without loss and a later
    // difference comes from the computation, not from the input.
    Matrix matrix(double range = 2.0)
    {
        Matrix m{};
        for (double& value : m)
            value = static_cast<double>(static_cast<float>(uniform(-range, range)));
        return m;
    }

    // Draws points in a cube and keeps those inside the unit ball, so that directions are evenly
    // spread; normalising points from the whole cube would favour its corners. The test uses the
    // squared length, so 0.01 rejects points nearer than 0.1 to the centre, where dividing by the
    // length is least accurate.
    irr::core::quaternion unitQuaternion()
    {
        double q[4];
        double length = 0.0;
        do
        {
            length = 0.0;
            for (double& value : q)
            {
                value = uniform(-1.0, 1.0);
                length += value * value;
            }
        } while (length < 0.01 || length > 1.0);
        length = std::sqrt(length);
        return irr::core::quaternion(
            static_cast<float>(q[0] / length), static_cast<float>(q[1] / length),
            static_cast<float>(q[2] / length), static_cast<float>(q[3] / length));
    }

private:
    std::mt19937 engine_;
};

} // namespace mathreference
