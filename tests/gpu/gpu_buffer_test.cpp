/*
 * Exercises GpuBuffer and the renderer's buffer calls against a live OpenGL context, comparing
 * what the wrapper records with what the driver reports. Most tests allocate one or both of the
 * fixture's buffers, act on them through copy, map or typed access, then read the bytes back with
 * sub_data_read. Reads, writes and parameter queries go through the buffer's target, so the right
 * buffer has to be bound first. The last two tests need no GpuBuffer: one parses barrier names,
 * the other works on a storage buffer by its OpenGL name.
 */
#include "support/gl_test.h"

#include <omrin/gpu/gpu_buffer.h>

#include <array>
#include <cstring>
#include <vector>

namespace omrin::test {
namespace {

/// Buffers that are freed with the test.
class GpuBuffers : public GlTest {
protected:
    void SetUp() override { ONLY_ON(modern); }

    // Freeing here rather than in the tests covers a test that a failed ASSERT ends early. A
    // buffer that was not allocated goes through free as well.
    ~GpuBuffers() override {
        for (GpuBuffer& buffer : buffers) buffer.free(renderer);
    }

    /// OpenGL's own view of the buffer, bound on its target.
    int gl_parameter(GpuBuffer& buffer, GLenum target, GLenum name) {
        // The query reads whatever is bound on the target, so the target must match the buffer's
        // type. The buffer stays bound afterwards, and some later reads in the tests rely on that.
        buffer.bind(renderer);
        GLint value = 0;
        reinterpret_cast<PFNGLGETBUFFERPARAMETERIVPROC>(gl_function("glGetBufferParameteriv"))(target, name,
                                                                                               &value);
        return value;
    }

    std::array<GpuBuffer, 2> buffers;
    GpuBuffer& first = buffers[0];
    GpuBuffer& second = buffers[1];
};

TEST_F(GpuBuffers, BuffersSmallerThanTheAlignmentGrowAndHoldTheCallersBytes) {
    const struct {
        GPU_BUFFER_TYPE type;
        GLenum target, alignment;
    } kinds[] = {
        {GPU_BUFFER_UNIFORM, GL_UNIFORM_BUFFER, GL_UNIFORM_BUFFER_OFFSET_ALIGNMENT},
        {GPU_BUFFER_SHADER_STORAGE, GL_SHADER_STORAGE_BUFFER, GL_SHADER_STORAGE_BUFFER_OFFSET_ALIGNMENT}};
    for (const auto& kind : kinds) {
        GpuBuffer buffer;
        const u32 value = 0xA1B2C3D4;
        ASSERT_EQ(buffer.alloc(renderer, kind.type, BUFFER_USAGE_DYNAMIC_DRAW, sizeof value, &value), 1);
        const int alignment = gl_integer(kind.alignment);
        // With an alignment of 256, for instance, the 4-byte value gets a buffer of 256 bytes, of
        // which the last 252 must be zero. An alignment of 4 or less would prove nothing.
        ASSERT_GT(alignment, int(sizeof value)) << "the driver's alignment leaves nothing to grow";
        EXPECT_EQ(buffer.get_data()->size, u32(alignment));
        EXPECT_EQ(gl_parameter(buffer, kind.target, GL_BUFFER_SIZE), alignment);

        // Filled with 0xFF so that the zeros counted below must have come out of the buffer.
        std::vector<u8> stored(size_t(alignment), 0xFF);
        ASSERT_TRUE(buffer.sub_data_read(renderer, 0, stored.size(), stored.data()));
        u32 first_word = 0;
        std::memcpy(&first_word, stored.data(), sizeof first_word);
        EXPECT_EQ(first_word, value);
        EXPECT_EQ(std::count(stored.begin() + sizeof value, stored.end(), 0), alignment - int(sizeof value));
        EXPECT_TRUE(buffer.free(renderer));
    }
}

TEST_F(GpuBuffers, CopyBetweenTwoBuffersOfOneTypeCopiesWhateverIsBound) {
    const std::array<u32, 4> source = {1, 2, 3, 4};
    const std::array<u32, 4> zeros = {};
    ASSERT_EQ(first.alloc(renderer, GPU_BUFFER_ARRAY, BUFFER_USAGE_STATIC_DRAW, sizeof source, source.data()),
              1);
    ASSERT_EQ(second.alloc(renderer, GPU_BUFFER_ARRAY, BUFFER_USAGE_STATIC_DRAW, sizeof zeros, zeros.data()),
              1);
    first.bind(renderer);

    // Reads from byte 4, writes at byte 0 and moves 8 bytes: the elements 2 and 3 land at the
    // front of the second buffer, whose last two zeros stay.
    EXPECT_TRUE(first.copy(renderer, &second, 4, 0, 8));
    EXPECT_EQ(gl_integer(GL_ARRAY_BUFFER_BINDING), int(first.get_data()->buffer_id)) << "the binding stays";
    std::array<u32, 4> copied = {};
    second.bind(renderer);
    ASSERT_TRUE(second.sub_data_read(renderer, 0, sizeof copied, copied.data()));
    EXPECT_EQ(copied, (std::array<u32, 4>{2, 3, 0, 0}));
}

TEST_F(GpuBuffers, MappedMemoryTakesTypedValuesAndOnlyExactAccessNamesCount) {
    ASSERT_EQ(first.alloc(renderer, GPU_BUFFER_ARRAY, BUFFER_USAGE_DYNAMIC_DRAW, 64, nullptr), 1);
    EXPECT_FALSE(first.set_value_4f(renderer, 0, 1, 2, 3, 4)) << "not mapped";

    ASSERT_NE(first.map(renderer, "GL_READ_WRITE"), nullptr);
    EXPECT_TRUE(first.set_value_4f(renderer, 0, 1, 2, 3, 4));
    EXPECT_TRUE(first.set_value_1ui(renderer, 16, 77));
    // Four floats take 16 bytes, and 56 + 16 = 72 runs past the 64 that are mapped.
    EXPECT_FALSE(first.set_value_4f(renderer, 56, 1, 2, 3, 4)) << "past the mapped bytes";
    float x = 0, z = 0;
    // A null output skips that component, so z still comes from the third float.
    EXPECT_TRUE(first.get_value_3f(renderer, 0, &x, nullptr, &z));
    EXPECT_EQ(x, 1);
    EXPECT_EQ(z, 3);
    first.unmap(renderer);
    EXPECT_EQ(first.get_data()->mapped, nullptr);

    std::array<float, 4> floats = {};
    u32 word = 0;
    // The reads come after the unmap, because OpenGL refuses to read back a buffer that is mapped
    // without the persistent flag.
    first.bind(renderer);
    ASSERT_TRUE(first.sub_data_read(renderer, 0, sizeof floats, floats.data()));
    ASSERT_TRUE(first.sub_data_read(renderer, 16, sizeof word, &word));
    EXPECT_FALSE(first.sub_data_read(renderer, 0, sizeof floats, nullptr));
    EXPECT_FALSE(first.sub_data_write(renderer, 0, sizeof floats, nullptr));
    EXPECT_EQ(floats, (std::array<float, 4>{1, 2, 3, 4}));
    EXPECT_EQ(word, 77u);

    // The trailing space in the second name is deliberate: a name that does not match exactly, or
    // a null one, maps for writing.
    const struct {
        const char* access;
        int flags;
    } accesses[] = {{"GL_READ_ONLY", GL_MAP_READ_BIT},
                    {"GL_READ_ONLY ", GL_MAP_WRITE_BIT},
                    {"GL_READ_WRITE", GL_MAP_READ_BIT | GL_MAP_WRITE_BIT},
                    {nullptr, GL_MAP_WRITE_BIT}};
    for (const auto& [access, flags] : accesses) {
        ASSERT_NE(first.map(renderer, access), nullptr) << (access ? access : "null");
        EXPECT_EQ(gl_parameter(first, GL_ARRAY_BUFFER, GL_BUFFER_ACCESS_FLAGS), flags)
            << (access ? access : "null");
        first.unmap(renderer);
    }

    // The range covers bytes 16 to 31. Offset 0 therefore finds the 77 stored at byte 16 above,
    // and offset 16 is already one past the end.
    ASSERT_NE(first.map_range(renderer, 16, 16, "GL_MAP_READ_BIT|GL_MAP_WRITE_BIT"), nullptr);
    EXPECT_TRUE(first.get_value_1ui(renderer, 0, &word)) << "offsets count from the start of the range";
    EXPECT_EQ(word, 77u);
    EXPECT_FALSE(first.set_value_1ui(renderer, 16, 1)) << "past the range";
    first.unmap(renderer);
}

TEST_F(GpuBuffers, ImmutableStorageTakesTheFlagsThatWereSet) {
    // One text can carry several flag names. The write bit expected below is not set here, so it
    // is on from the start, and dynamic storage is switched off explicitly.
    EXPECT_TRUE(first.set_state("immutable_storage map_read map_persistent", true));
    EXPECT_TRUE(first.set_state("dynamic_storage", false));
    const std::array<u32, 4> values = {5, 6, 7, 8};
    ASSERT_EQ(first.alloc(renderer, GPU_BUFFER_ARRAY, BUFFER_USAGE_STATIC_DRAW, sizeof values, values.data()),
              1);
    EXPECT_EQ(gl_parameter(first, GL_ARRAY_BUFFER, GL_BUFFER_IMMUTABLE_STORAGE), GL_TRUE);
    EXPECT_EQ(gl_parameter(first, GL_ARRAY_BUFFER, GL_BUFFER_STORAGE_FLAGS),
              GL_MAP_READ_BIT | GL_MAP_WRITE_BIT | GL_MAP_PERSISTENT_BIT);

    // OpenGL grants a persistent mapping only on storage created with the persistent bit, so this
    // also proves that the flags took effect.
    const auto* mapped = static_cast<const u32*>(
        first.map_range(renderer, 0, sizeof values, "GL_MAP_READ_BIT GL_MAP_PERSISTENT_BIT"));
    ASSERT_NE(mapped, nullptr);
    EXPECT_EQ(mapped[3], 8u);
    first.unmap(renderer);
}

TEST_F(GpuBuffers, UsageOverridesApplyToNewBuffersOfTheirTypeOnly) {
    EXPECT_FALSE(renderer->set_gpu_buffer_usage_override(GPU_BUFFER_TYPE(7), BUFFER_USAGE_STREAM_DRAW));
    EXPECT_EQ(renderer->get_gpu_buffer_usage_override(GPU_BUFFER_TYPE(7)), BUFFER_USAGE_NONE);
    ASSERT_TRUE(renderer->set_gpu_buffer_usage_override(GPU_BUFFER_ARRAY, BUFFER_USAGE_STREAM_READ));

    // The override replaces the usage passed in for the array buffer, while the element array
    // buffer keeps its own.
    ASSERT_EQ(first.alloc(renderer, GPU_BUFFER_ARRAY, BUFFER_USAGE_STATIC_DRAW, 16, nullptr), 1);
    ASSERT_EQ(second.alloc(renderer, GPU_BUFFER_ELEMENT_ARRAY, BUFFER_USAGE_DYNAMIC_COPY, 16, nullptr), 1);
    EXPECT_EQ(gl_parameter(first, GL_ARRAY_BUFFER, GL_BUFFER_USAGE), GL_STREAM_READ);
    EXPECT_EQ(gl_parameter(second, GL_ELEMENT_ARRAY_BUFFER, GL_BUFFER_USAGE), GL_DYNAMIC_COPY);
    renderer->set_gpu_buffer_usage_override(GPU_BUFFER_ARRAY, BUFFER_USAGE_NONE);

    // Allocating again returns 1 too, so the return value does not tell whether new storage was
    // made. Size, type and name must be those of the first call.
    const u32 name = first.get_data()->buffer_id;
    EXPECT_EQ(first.alloc(renderer, GPU_BUFFER_UNIFORM, BUFFER_USAGE_STATIC_DRAW, 1024, nullptr), 1);
    EXPECT_EQ(first.get_data()->buffer_id, name) << "a second allocation changes nothing";
    EXPECT_EQ(first.get_data()->size, 16u);
    EXPECT_EQ(first.get_data()->type, GPU_BUFFER_ARRAY);
}

TEST_F(GpuBuffers, BarrierNamesAreFoundAnywhereInTheText) {
    EXPECT_EQ(renderer->get_memory_barrier_bits("GL_UNIFORM_BARRIER_BIT | GL_SHADER_STORAGE_BARRIER_BIT"),
              u32(GL_UNIFORM_BARRIER_BIT | GL_SHADER_STORAGE_BARRIER_BIT));
    EXPECT_EQ(renderer->get_memory_barrier_bits("GL_SHADER_IMAGE_ACCESS_BARRIER_BIT"),
              u32(GL_SHADER_IMAGE_ACCESS_BARRIER_BIT));
    EXPECT_EQ(renderer->get_memory_barrier_bits("barrier"), 0u);
    EXPECT_EQ(renderer->get_memory_barrier_bits(nullptr), 0u);
}

TEST_F(GpuBuffers, StorageBuffersByNameKeepTheirBytes) {
    // No GpuBuffer holds this name, so the fixture's destructor will not free it and the test has
    // to kill it itself.
    const std::array<u32, 2> values = {9, 8};
    const u32 name =
        renderer->shader_storage_buffer_create(sizeof values, BUFFER_USAGE_DYNAMIC_READ, values.data());
    ASSERT_NE(name, 0u);
    const auto* mapped = static_cast<const u32*>(renderer->shader_storage_buffer_map(name));
    ASSERT_NE(mapped, nullptr);
    EXPECT_EQ(mapped[1], 8u);
    EXPECT_TRUE(renderer->shader_storage_buffer_unmap());
    EXPECT_TRUE(renderer->shader_storage_buffer_kill(name));
    EXPECT_FALSE(renderer->shader_storage_buffer_kill(0));
}

} // namespace
} // namespace omrin::test
