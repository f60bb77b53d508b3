#include "gl_tally.h"

#define GL_GLEXT_PROTOTYPES
#include <EGL/egl.h>
#include <GL/gl.h>
#include <GL/glext.h>

#include <dlfcn.h>

#include <cstring>
#include <utility>

namespace omrin::bench {
namespace {

bool tallying = false;
GlTally tally;
// Kept apart from the map because it also runs inside timed loops, where two additions cost far
// less than a lookup by string.
DrawCount draw_count;

void count(const char* name) {
    // With tallying off, a call pays for this one test. With it on, a name seen for the first time
    // enters the map at zero and is then raised to 1.
    if (tallying) ++tally[name];
}

template <class Function>
Function next_definition(const char* name) {
    // RTLD_NEXT starts the search after the object that holds this code. A default search could
    // find the function exported below, which would then call itself without end.
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

/// A counting stand-in for one entry point that the library fetches by name.
template <const char* Name, class Function>
struct Counted;

// Splitting the pointer type into result and arguments gives call() the exact signature of the
// real function. The name is a parameter too, because glEnableVertexAttribArray and
// glDisableVertexAttribArray share one type and would otherwise share one `real`.
template <const char* Name, class Result, class... Args>
struct Counted<Name, Result (*)(Args...)> {
    // Filled by stand_in() before it hands out the address of call(), so a caller that got the
    // address there finds it set.
    static inline Result (*real)(Args...) = nullptr;
    static Result call(Args... args) {
        count(Name);
        return real(args...);
    }
};

// One list, expanded twice: into name arrays and into the comparisons of stand_in(). An entry
// added here needs a prototype in the GL headers, since its type is taken from there.
#define OMRIN_TALLIED(X)                                                                                     \
    X(glUseProgram)                                                                                          \
    X(glUniformMatrix4fv)                                                                                    \
    X(glUniform4fv)                                                                                          \
    X(glUniform4f)                                                                                           \
    X(glUniform1i)                                                                                           \
    X(glBindBuffer)                                                                                          \
    X(glBufferData)                                                                                          \
    X(glBufferSubData)                                                                                       \
    X(glBindVertexArray)                                                                                     \
    X(glEnableVertexAttribArray)                                                                             \
    X(glDisableVertexAttribArray)                                                                            \
    X(glVertexAttribPointer)                                                                                 \
    X(glGetUniformLocation)                                                                                  \
    X(glActiveTexture)                                                                                       \
    X(glDrawRangeElements)                                                                                   \
    X(glDrawElementsInstanced)                                                                               \
    X(glDrawArraysInstanced)

// A string literal cannot be a template argument, but a constexpr array at namespace scope can:
// glUseProgram yields glUseProgram_name, holding "glUseProgram".
#define OMRIN_NAME(name) constexpr char name##_name[] = #name;
OMRIN_TALLIED(OMRIN_NAME)
#undef OMRIN_NAME

using ProcAddress = __eglMustCastToProperFunctionPointerType;

/// The stand-in for `name`, fed with the driver's `real` one; null for an entry point that is not counted.
ProcAddress stand_in(const char* name, ProcAddress real) {
// The function is named only inside decltype, which takes its type without needing the symbol at
// link time.
#define OMRIN_STAND_IN(function)                                                                             \
    if (std::strcmp(name, #function) == 0) {                                                                 \
        using Stand = Counted<function##_name, decltype(&::function)>;                                       \
        Stand::real = reinterpret_cast<decltype(&::function)>(real);                                         \
        return reinterpret_cast<ProcAddress>(&Stand::call);                                                  \
    }
    OMRIN_TALLIED(OMRIN_STAND_IN)
#undef OMRIN_STAND_IN
    return nullptr;
}

} // namespace

void start_tally() {
    tally.clear();
    tallying = true;
}

GlTally stop_tally() {
    tallying = false;
    // Moves the counts out and leaves an empty map behind.
    return std::exchange(tally, {});
}

double tally_signature(const GlTally& calls) {
    // FNV-1a over the text, kept within the 53 bits that a double holds exactly.
    unsigned long long hash = 14695981039346656037ull;
    for (const char c : to_text(calls)) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    // Dropping 11 of 64 bits leaves 53. Adding 1 keeps the result above zero, even for a hash that
    // shifts down to 0, because same_work() in main.cpp rejects a job whose work is not positive.
    return double(hash >> 11) + 1;
}

std::string to_text(const GlTally& calls) {
    std::string text;
    // The map iterates in name order, so the text, and the signature made from it, depends on how
    // often each call was made and not on the sequence: "glBindBuffer 3; glUseProgram 1; ".
    for (const auto& [name, times] : calls) text += name + " " + std::to_string(times) + "; ";
    return text;
}

DrawCount take_draw_count() {
    // Reading also resets, so time_frames() calls this once before its loop to discard the warm-up
    // draws and once after it to get the loop's own.
    return std::exchange(draw_count, {});
}

} // namespace omrin::bench

using omrin::bench::count;

extern "C" {

[[gnu::visibility("default")]] __eglMustCastToProperFunctionPointerType eglGetProcAddress(const char* name) {
    using Fetch = __eglMustCastToProperFunctionPointerType (*)(const char*);
    // Looked up on the first call and kept for later ones.
    static const auto fetch = omrin::bench::next_definition<Fetch>("eglGetProcAddress");
    const auto real = fetch(name);
    // A null from the driver is passed on unwrapped, so that the caller can still tell that the
    // entry point is absent.
    if (!real) return real;
    const auto counted = omrin::bench::stand_in(name, real);
    return counted ? counted : real;
}

// `args` arrives with its parentheses and is pasted straight after `real`, so glEnable ends in
// `return real (cap);`. Returning a void expression is valid in C++, which lets one macro serve
// any result type.
#define OMRIN_FORWARD(result, name, params, args)                                                            \
    [[gnu::visibility("default")]] result name params {                                                      \
        static const auto real = omrin::bench::next_definition<decltype(&name)>(#name);                      \
        count(#name);                                                                                        \
        return real args;                                                                                    \
    }

// Written out instead of using OMRIN_FORWARD because it also feeds draw_count, whether tallying is
// on or not. A call with 36 indices adds 1 to the draws and 36 to the indices.
[[gnu::visibility("default")]] void glDrawElements(GLenum mode, GLsizei indices, GLenum type,
                                                   const void* at) {
    static const auto real = omrin::bench::next_definition<decltype(&glDrawElements)>("glDrawElements");
    count("glDrawElements");
    ++omrin::bench::draw_count.draws;
    omrin::bench::draw_count.indices += indices;
    real(mode, indices, type, at);
}

OMRIN_FORWARD(void, glDrawArrays, (GLenum mode, GLint first, GLsizei n), (mode, first, n))
OMRIN_FORWARD(void, glBindTexture, (GLenum target, GLuint texture), (target, texture))
OMRIN_FORWARD(void, glEnable, (GLenum cap), (cap))
OMRIN_FORWARD(void, glDisable, (GLenum cap), (cap))
OMRIN_FORWARD(void, glScissor, (GLint x, GLint y, GLsizei w, GLsizei h), (x, y, w, h))
OMRIN_FORWARD(void, glViewport, (GLint x, GLint y, GLsizei w, GLsizei h), (x, y, w, h))
OMRIN_FORWARD(void, glMatrixMode, (GLenum mode), (mode))
OMRIN_FORWARD(void, glLoadMatrixf, (const GLfloat* m), (m))
#undef OMRIN_FORWARD
}
