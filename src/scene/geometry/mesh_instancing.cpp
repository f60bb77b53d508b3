// The instance streams of a mesh: one family of operations for the five standard streams, and the user ones.
#include <omrin/scene/geometry/mesh.h>

namespace omrin {
namespace {

// The family behind each standard stream's named operations. An absent stream is empty.
// A range must also end within the stream.
bool write_stream(VertexAttribArray* stream, const vec4* source, size_t start, size_t count) {
    // A start at or past the end is refused even when count is 0: a stream of 10 elements accepts
    // starts 0 to 9.
    return stream && start < stream->get_num_elements() && stream->write(source, start, count);
}

// The element count comes from the stream and not from the caller, so source must hold one vec4
// for each element.
bool write_whole_stream(VertexAttribArray* stream, const vec4* source) {
    // A stream can exist without storage, so the pointer alone proves nothing; data() tells
    // whether it was made.
    return stream && stream->data() && stream->write(source, 0, stream->get_num_elements());
}

// A missing stream drops the value without a sign to the caller, unlike the bulk writers, which
// return false.
void set_stream_value(VertexAttribArray* stream, size_t index, const vec4& value) {
    if (stream) stream->set(index, value);
}

// A missing stream reads as a default vec4, so the caller cannot tell it from a stored value of
// the same content.
vec4 get_stream_value(const VertexAttribArray* stream, size_t index) {
    return stream ? stream->get(index) : vec4();
}

// A stream without storage is not flagged, as it holds nothing to send.
void stream_needs_update(VertexAttribArray* stream) {
    if (stream && stream->data()) stream->update_needed(true);
}

} // namespace

bool Mesh::instancing_init(size_t count, const InstancingInitParams& params, int alignment) {
    // A count of 0 is turned away before the cleanup, so the instances already there survive the
    // call.
    if (count == 0) return false;
    // The old streams go before the new ones are made. If the allocation then fails, the mesh is
    // left without instances and with instancing off, because the cleanup has cleared the flag.
    instancing_cleanup();
    if (!writable_store().alloc_instance_streams(count, params, alignment)) return false;
    // The flag goes up only once the streams exist, so a failed call does not leave instancing on.
    set_instancing(true);
    return true;
}

void Mesh::instancing_cleanup() {
    // The streams belong to the store, which may be absent; the flag below is cleared either way.
    if (mesh_data_) mesh_data_->free_instance_streams();
    set_instancing(false);
}

size_t Mesh::get_num_instances() const {
    return store().get_num_instances();
}

// Builds the matrix anew on each call from the position, rotation and scale streams, multiplied in
// the order asked for. An index past the last instance gives a default matrix.
mat4 Mesh::get_instance_transform(size_t index, TRANSFORM_ORDER order) const {
    mat4 result;
    const MeshData& data = store();
    if (index >= data.get_num_instances()) return result;
    // A stream that was not made plays no part.
    mat4 t, r, s;
    // The standard streams are used here without a null check: one that was not made is an object
    // whose data() is null. A user stream, by contrast, is checked for null before its data() is
    // read.
    const VertexAttribArray* position = data.get_instance_stream(INSTANCE_STREAM_POSITION);
    const VertexAttribArray* rotation = data.get_instance_stream(INSTANCE_STREAM_ROTATION);
    const VertexAttribArray* scale = data.get_instance_stream(INSTANCE_STREAM_SCALE);
    if (position->data()) t.init_translate(position->get(index));
    // The four components of the element are taken as a quaternion, not as angles.
    if (rotation->data()) r.from_quat(quat(rotation->get(index)));
    if (scale->data()) s.init_scale(scale->get(index));
    switch (order) {
    // The letters of the order read left to right as the factors do, so TRS is t * r * s and RST
    // is r * s * t.
    case TRANSFORM_ORDER_TRS: return t * r * s;
    case TRANSFORM_ORDER_RTS: return r * t * s;
    case TRANSFORM_ORDER_TSR: return t * s * r;
    case TRANSFORM_ORDER_RST: return r * s * t;
    // An order other than these four gives the default matrix, whatever the streams hold.
    default: return result;
    }
}

// The seven operations of one standard stream.
#define OMRIN_MESH_INSTANCE_STREAM(one, many, STREAM)                                                        \
    void Mesh::set_instance_##one(size_t index, const vec4& value) {                                         \
        set_stream_value(mesh_data_ ? mesh_data_->get_instance_stream(STREAM) : nullptr, index, value);      \
    }                                                                                                        \
    vec4 Mesh::get_instance_##one(size_t index) const {                                                      \
        return get_stream_value(store().get_instance_stream(STREAM), index);                                 \
    }                                                                                                        \
    bool Mesh::set_instance_##many(const vec4* source) {                                                     \
        return write_whole_stream(mesh_data_ ? mesh_data_->get_instance_stream(STREAM) : nullptr, source);   \
    }                                                                                                        \
    bool Mesh::set_instance_##many##_sub(const vec4* source, size_t start, size_t count) {                   \
        return write_stream(mesh_data_ ? mesh_data_->get_instance_stream(STREAM) : nullptr, source, start,   \
                            count);                                                                          \
    }                                                                                                        \
    vec4* Mesh::get_instance_##many##_vec4_ptr() {                                                           \
        return mesh_data_ ? mesh_data_->get_instance_stream(STREAM)->data() : nullptr;                       \
    }                                                                                                        \
    float* Mesh::get_instance_##many##_float_ptr() {                                                         \
        return reinterpret_cast<float*>(get_instance_##many##_vec4_ptr());                                   \
    }                                                                                                        \
    void Mesh::instance_##one##_need_update() {                                                              \
        stream_needs_update(mesh_data_ ? mesh_data_->get_instance_stream(STREAM) : nullptr);                 \
    }

// Each use defines one stream's methods, with the singular name for one element and the plural for
// many, such as set_instance_position and set_instance_positions_sub. The setters do nothing or
// return false when the mesh has no store. Handing out a raw pointer flags nothing, so code that
// writes through one must call instance_position_need_update() afterwards.
OMRIN_MESH_INSTANCE_STREAM(position, positions, INSTANCE_STREAM_POSITION)
OMRIN_MESH_INSTANCE_STREAM(rotation, rotations, INSTANCE_STREAM_ROTATION)
OMRIN_MESH_INSTANCE_STREAM(scale, scales, INSTANCE_STREAM_SCALE)
OMRIN_MESH_INSTANCE_STREAM(color, colors, INSTANCE_STREAM_COLOR)
OMRIN_MESH_INSTANCE_STREAM(misc, miscs, INSTANCE_STREAM_MISC)
#undef OMRIN_MESH_INSTANCE_STREAM

vec4* Mesh::get_instance_user_vertex_stream(size_t stream) {
    // Null covers three cases alike: no store, no user stream of that number, and a stream without
    // storage.
    VertexAttribArray* array = mesh_data_ ? mesh_data_->get_instance_user_stream(stream) : nullptr;
    return array ? array->data() : nullptr;
}

// Follows the same rule as the standard streams: source must cover the whole stream.
bool Mesh::set_instance_user_vertex_stream(size_t stream, const vec4* source) {
    return write_whole_stream(mesh_data_ ? mesh_data_->get_instance_user_stream(stream) : nullptr, source);
}

// Here start and count are in elements of vec4, not in floats or bytes.
bool Mesh::set_instance_user_vertex_stream_sub(size_t stream, const vec4* source, size_t start,
                                               size_t count) {
    return write_stream(mesh_data_ ? mesh_data_->get_instance_user_stream(stream) : nullptr, source, start,
                        count);
}

void Mesh::set_instance_user_vertex_stream_value(size_t stream, size_t index, const vec4& value) {
    set_stream_value(mesh_data_ ? mesh_data_->get_instance_user_stream(stream) : nullptr, index, value);
}

// Reads go through store() where writes test mesh_data_, and a user stream that is not there gives
// a default vec4.
vec4 Mesh::get_instance_user_vertex_stream_value(size_t stream, size_t index) const {
    return get_stream_value(store().get_instance_user_stream(stream), index);
}

} // namespace omrin
