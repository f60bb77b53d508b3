/*
 * Checks the aligned array helpers for vec4, u32 and vec3: the address they return, the default
 * elements, and null for requests that cannot be met. An array travels with the pointer to its raw
 * block, and the delete call takes both and nulls them.
 */
#include <omrin/core/aligned.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace omrin::test {
namespace {

TEST(AlignedArrays, StartOnTheBoundaryWithDefaultElements) {
    unsigned char* raw = nullptr;
    vec4* elements = AlignedNew_vec4(3, 16, &raw);
    ASSERT_NE(elements, nullptr);
    const auto address = reinterpret_cast<std::uintptr_t>(elements);
    EXPECT_EQ(address % 16, 0u);
    EXPECT_GE(address, reinterpret_cast<std::uintptr_t>(raw));
    // The padding in front of the elements is 0 to 15 bytes, since 16 would mean that the raw
    // address was aligned already.
    EXPECT_LT(address, reinterpret_cast<std::uintptr_t>(raw) + 16);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(elements[i], vec4(0, 0, 0, 1));
    AlignedDelete_vec4(&elements, 3, &raw);
    EXPECT_EQ(elements, nullptr);
    EXPECT_EQ(raw, nullptr);

    u32* none = AlignedNew_u32(0, 64, &raw);
    ASSERT_NE(none, nullptr) << "even no elements get an aligned block";
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(none) % 64, 0u);
    AlignedDelete_u32(&none, 0, &raw);
    EXPECT_EQ(raw, nullptr);

    vec3* three = AlignedNew_vec3(5, 32, &raw);
    ASSERT_NE(three, nullptr);
    EXPECT_EQ(three[4], vec3(0, 0, 0));
    AlignedDelete_vec3(&three, 5, &raw);
    EXPECT_EQ(three, nullptr);
}

TEST(AlignedArrays, ACountTooLargeForMemoryGivesNullNotAShortBlock) {
    unsigned char* raw = reinterpret_cast<unsigned char*>(1);
    // With a 16-byte vec4 and a 64-bit size_t this is 2^60 + 1 elements, whose byte count wraps
    // round to 16.
    const size_t overflowing = std::numeric_limits<size_t>::max() / sizeof(vec4) + 2;
    EXPECT_EQ(AlignedNew_vec4(overflowing, 16, &raw), nullptr);
    EXPECT_EQ(raw, nullptr);
    EXPECT_EQ(AlignedNew_u32(std::numeric_limits<size_t>::max(), 16, &raw), nullptr);
    EXPECT_EQ(AlignedNew_u32(4, 12, &raw), nullptr) << "12 is no power of two";
}

} // namespace
} // namespace omrin::test
