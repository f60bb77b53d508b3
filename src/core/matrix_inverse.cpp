// The operations of mat4 that work on whole columns at once, with the SSE that every 64-bit x86 has.
#include <omrin/core/matrix.h>

#include <emmintrin.h>

namespace omrin {
namespace {

/// Four columns, or four rows, in a register each.
struct Lines {
    __m128 a, b, c, d;
};

Lines load(const mat4& matrix) {
    const float* m = matrix.ptr();
    return {_mm_loadu_ps(m), _mm_loadu_ps(m + 4), _mm_loadu_ps(m + 8), _mm_loadu_ps(m + 12)};
}

void store_as_rows(Lines rows, mat4& matrix) {
    _MM_TRANSPOSE4_PS(rows.a, rows.b, rows.c, rows.d);
    float* m = matrix.ptr();
    _mm_storeu_ps(m, rows.a);
    _mm_storeu_ps(m + 4, rows.b);
    _mm_storeu_ps(m + 8, rows.c);
    _mm_storeu_ps(m + 12, rows.d);
}

template <int A, int B, int C, int D>
__m128 pick(__m128 v) {
    return _mm_castsi128_ps(_mm_shuffle_epi32(_mm_castps_si128(v), _MM_SHUFFLE(D, C, B, A)));
}

/// Lane r holds the three elements of a column that remain when row r is struck out.
struct Remainder {
    explicit Remainder(__m128 column)
        : x(pick<1, 0, 0, 0>(column)), y(pick<2, 2, 1, 1>(column)), z(pick<3, 3, 3, 2>(column)) {}
    Remainder(__m128 first, __m128 second, __m128 third) : x(first), y(second), z(third) {}

    Remainder cross(const Remainder& v) const {
        return {y * v.z - z * v.y, z * v.x - x * v.z, x * v.y - y * v.x};
    }
    __m128 dot(const Remainder& v) const { return x * v.x + y * v.y + z * v.z; }

    __m128 x, y, z;
};

/// A minor is the triple product of the three other columns, so each line here yields four of them.
inline Lines cofactors_of(const Lines& columns) {
    const Remainder a(columns.a), b(columns.b), c(columns.c), d(columns.d);
    const Remainder ab = a.cross(b);
    const Remainder cd = c.cross(d);
    const __m128 even = _mm_setr_ps(1, -1, 1, -1);
    const __m128 odd = _mm_setr_ps(-1, 1, -1, 1);
    return {b.dot(cd) * even, a.dot(cd) * odd, d.dot(ab) * even, c.dot(ab) * odd};
}

/// The sum of the four lanes, in each of them.
__m128 sum_of(__m128 v) {
    const __m128 pairs = v + pick<1, 0, 3, 2>(v);
    return pairs + pick<2, 3, 0, 1>(pairs);
}

} // namespace

void mat4::transpose() {
    store_as_rows(load(*this), *this);
}

void mat4::adjoint() {
    store_as_rows(cofactors_of(load(*this)), *this);
}

void mat4::inverse() {
    const Lines columns = load(*this);
    const auto [a, b, c, d] = cofactors_of(columns);
    const __m128 determinant = sum_of(columns.a * a);
    if (_mm_cvtss_f32(determinant) == 0) {
        identity();
        return;
    }
    store_as_rows({a / determinant, b / determinant, c / determinant, d / determinant}, *this);
}

} // namespace omrin
