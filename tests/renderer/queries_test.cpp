#include "support/gl_test.h"

namespace omrin::test {
namespace {

using Queries = GlTest;

TEST_F(Queries, CountWhatWasDrawn) {
    ONLY_ON(compatibility);
    const u32 query = renderer->query_create();
    ASSERT_NE(query, 0u);
    for (const char* name : {"GL_VERTICES_SUBMITTED_ARB", "GL_GEOMETRY_SHADER_INVOCATIONS_ARB"}) {
        SCOPED_TRACE(name); // The second name is not in the table, and counts vertices too.
        ASSERT_TRUE(renderer->query_begin(query, name));
        renderer->draw_line(vec4(-1, 0, 0, 1), vec4(1, 1, 1, 1), vec4(1, 0, 0, 1), vec4(1, 1, 1, 1));
        ASSERT_TRUE(renderer->query_end(query, name));
        EXPECT_EQ(renderer->query_get_result(query), 2u);
        EXPECT_TRUE(renderer->query_is_result_available(query));
    }
    // A query object keeps the target it was first used with.
    const u32 primitives = renderer->query_create();
    ASSERT_TRUE(renderer->query_begin(primitives, "GL_PRIMITIVES_SUBMITTED_ARB"));
    renderer->draw_line(vec4(-1, 0, 0, 1), vec4(1, 1, 1, 1), vec4(1, 0, 0, 1), vec4(1, 1, 1, 1));
    renderer->query_end(primitives, "GL_PRIMITIVES_SUBMITTED_ARB");
    EXPECT_EQ(renderer->query_get_result(primitives), 1u);
    EXPECT_FALSE(renderer->query_begin(query, nullptr));
    for (u32 id : {query, primitives}) {
        renderer->query_kill(id);
        EXPECT_FALSE(reinterpret_cast<PFNGLISQUERYPROC>(gl_function("glIsQuery"))(id));
    }
}

} // namespace
} // namespace omrin::test
