// A small writer of 3DS files, for the fixtures of the loader tests and the seeds of the fuzzers.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace omrin::test {

/// One chunk: its id, its own data, then its children.
class Chunk {
public:
    explicit Chunk(std::uint16_t id) : id_(id) {}

    Chunk& u8(std::uint8_t value) {
        data_.push_back(static_cast<char>(value));
        return *this;
    }
    Chunk& u16(std::uint16_t value) { return u8(value & 0xFF).u8(value >> 8); }
    Chunk& u32(std::uint32_t value) { return u16(value & 0xFFFF).u16(value >> 16); }
    Chunk& f32(float value) {
        std::uint32_t bits = 0;
        std::memcpy(&bits, &value, 4);
        return u32(bits);
    }
    Chunk& floats(std::initializer_list<float> values) {
        for (float value : values) f32(value);
        return *this;
    }
    Chunk& text(const std::string& value) {
        data_ += value;
        return u8(0);
    }
    Chunk& child(const Chunk& chunk) {
        children_ += chunk.bytes();
        return *this;
    }

    std::string bytes() const {
        Chunk header(0);
        const auto size = static_cast<std::uint32_t>(6 + data_.size() + children_.size());
        header.u16(id_).u32(size);
        return header.data_ + data_ + children_;
    }

private:
    std::uint16_t id_;
    std::string data_;
    std::string children_;
};

struct Point3 {
    float x, y, z;
};
struct Face3 {
    std::uint16_t a, b, c;
};

/// A material with colours, shininess and transparency in percent, and a texture when `texture` is not empty.
inline Chunk material_chunk(const std::string& name, Point3 diffuse = {1, 1, 1}, int shininess = 0,
                            int transparency = 0, const std::string& texture = {}) {
    const auto color = [](std::uint16_t id, Point3 c) {
        return Chunk(id).child(Chunk(0x0010).floats({c.x, c.y, c.z}));
    };
    const auto percent = [](std::uint16_t id, int value) {
        return Chunk(id).child(Chunk(0x0030).u16(static_cast<std::uint16_t>(value)));
    };
    Chunk material(0xAFFF);
    material.child(Chunk(0xA000).text(name))
        .child(color(0xA010, {0.1F, 0.2F, 0.3F}))
        .child(color(0xA020, diffuse))
        .child(color(0xA030, {0.5F, 0.5F, 0.5F}))
        .child(percent(0xA040, shininess))
        .child(percent(0xA050, transparency));
    if (!texture.empty()) material.child(Chunk(0xA200).child(Chunk(0xA300).text(texture)));
    return material;
}

/// A mesh object. Each face group names a material and the faces that use it.
struct MeshGroup {
    std::string material;
    std::vector<std::uint16_t> faces;
};
inline Chunk mesh_chunk(const std::string& name, const std::vector<Point3>& points,
                        const std::vector<Face3>& faces, const std::vector<MeshGroup>& groups = {},
                        const std::vector<Point3>& texels = {}) {
    Chunk point_array(0x4110);
    point_array.u16(static_cast<std::uint16_t>(points.size()));
    for (const Point3& p : points) point_array.floats({p.x, p.y, p.z});
    Chunk face_array(0x4120);
    face_array.u16(static_cast<std::uint16_t>(faces.size()));
    for (const Face3& f : faces) face_array.u16(f.a).u16(f.b).u16(f.c).u16(7);
    for (const MeshGroup& group : groups) {
        Chunk members(0x4130);
        members.text(group.material).u16(static_cast<std::uint16_t>(group.faces.size()));
        for (std::uint16_t face : group.faces) members.u16(face);
        face_array.child(members);
    }
    Chunk triangles(0x4100);
    triangles.child(point_array);
    if (!texels.empty()) {
        Chunk uv(0x4140);
        uv.u16(static_cast<std::uint16_t>(texels.size()));
        for (const Point3& t : texels) uv.floats({t.x, t.y});
        triangles.child(uv);
    }
    triangles.child(face_array).child(Chunk(0x4160).floats({1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}));
    return Chunk(0x4000).text(name).child(triangles);
}

/// A camera object; the lens in millimetres gives the field of view as 2400 / lens.
inline Chunk camera_chunk(const std::string& name, Point3 position, Point3 target, float lens, float znear,
                          float zfar) {
    Chunk camera(0x4700);
    camera.floats({position.x, position.y, position.z, target.x, target.y, target.z, 0, lens});
    camera.child(Chunk(0x4720).floats({znear, zfar}));
    return Chunk(0x4000).text(name).child(camera);
}

/// A track of one key at frame 0.
inline Chunk key_track(std::uint16_t id, std::initializer_list<float> value) {
    Chunk track(id);
    track.u16(0).u32(0).u32(0).u32(1).u32(0).u16(0).floats(value);
    return track;
}

/// An instance node of a mesh, at `position`, with an instance name when `instance` is not empty.
inline Chunk node_chunk(std::uint16_t id, const std::string& mesh, std::uint16_t parent, Point3 position,
                        const std::string& instance = {}) {
    Chunk node(0xB002);
    node.child(Chunk(0xB030).u16(id)).child(Chunk(0xB010).text(mesh).u16(0).u16(0).u16(parent));
    if (!instance.empty()) node.child(Chunk(0xB011).text(instance));
    node.child(Chunk(0xB013).floats({0, 0, 0}))
        .child(key_track(0xB020, {position.x, position.y, position.z}))
        .child(key_track(0xB021, {0, 0, 0, 1}))
        .child(key_track(0xB022, {1, 1, 1}));
    return node;
}

/// A whole file of these editor and key-frame chunks.
inline std::string file_3ds(const std::vector<Chunk>& editor, const std::vector<Chunk>& keyframer = {}) {
    Chunk data(0x3D3D);
    data.child(Chunk(0x3D3E).u32(3));
    for (const Chunk& chunk : editor) data.child(chunk);
    Chunk main(0x4D4D);
    main.child(Chunk(0x0002).u32(3)).child(data);
    if (!keyframer.empty()) {
        Chunk frames(0xB000);
        for (const Chunk& chunk : keyframer) frames.child(chunk);
        main.child(frames);
    }
    return main.bytes();
}

} // namespace omrin::test
