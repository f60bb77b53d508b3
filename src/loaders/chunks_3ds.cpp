#include "loaders/chunks_3ds.h"

#include "core/checked.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>

namespace omrin {
namespace {

// Chunk ids of the format.
enum Chunk : u16 {
    main_chunk = 0x4D4D,
    editor_data = 0x3D3D,
    material_entry = 0xAFFF,
    material_name = 0xA000,
    material_ambient = 0xA010,
    material_diffuse = 0xA020,
    material_specular = 0xA030,
    material_shininess = 0xA040,
    material_transparency = 0xA050,
    material_texture_map = 0xA200,
    map_name = 0xA300,
    color_float = 0x0010,
    color_bytes = 0x0011,
    linear_color_bytes = 0x0012,
    linear_color_float = 0x0013,
    int_percentage = 0x0030,
    named_object = 0x4000,
    triangle_object = 0x4100,
    point_array = 0x4110,
    face_array = 0x4120,
    face_material_group = 0x4130,
    smoothing_groups = 0x4150,
    texture_vertices = 0x4140,
    mesh_matrix = 0x4160,
    camera_object = 0x4700,
    camera_ranges = 0x4720,
    keyframer_data = 0xB000,
    object_node = 0xB002,
    camera_node = 0xB003,
    target_node = 0xB004,
    light_node = 0xB005,
    light_target_node = 0xB006,
    spotlight_node = 0xB007,
    ambient_node = 0xB001,
    node_header = 0xB010,
    instance_name = 0xB011,
    pivot = 0xB013,
    position_track = 0xB020,
    rotation_track = 0xB021,
    scale_track = 0xB022,
    node_id = 0xB030,
};

constexpr size_t header_size = 6;
constexpr size_t name_buffer = 64; // The parser's name fields, terminator included.
constexpr u16 no_parent = 0xFFFF;
constexpr u16 repeat_track = 0x0001; // A track's flag: its keys loop.
// Keys are kept in a sorted list: many more would take long to insert.
constexpr size_t max_track_keys = 10000;
constexpr size_t cut_margin = 3;     // Keys kept on either side of those that evaluating a cut track needs.
constexpr size_t rotation_size = 16; // A rotation key's value: an angle and an axis.
constexpr std::array<double, 4> identity_rotation{0, 0, 0, 1};
// The parser compares frames as floats and adds and subtracts them as ints: within 2^23 either side of 0
// both are exact, also for a loop's span and the sum of two spans.
constexpr i32 max_frame = 1 << 23;
constexpr size_t max_nodes = 16384; // Each node inserted is looked for among all the others, likewise.
constexpr size_t max_entries =
    16384; // Of materials, and of objects: the parser keeps each list sorted by name.
constexpr size_t max_node_depth = 1000; // Far more than scenes have, and far less than a stack holds.

// A span of the file, read from the front with its bounds checked.
struct Span {
    const u8* data = nullptr;
    size_t size = 0;

    bool take(size_t count, Span* taken = nullptr) {
        if (count > size) return false;
        if (taken) *taken = {data, count};
        data += count;
        size -= count;
        return true;
    }
    std::optional<u16> u16_value() {
        Span bytes;
        if (!take(2, &bytes)) return std::nullopt;
        return static_cast<u16>(bytes.data[0] | bytes.data[1] << 8);
    }
    std::optional<u32> u32_value() {
        Span bytes;
        if (!take(4, &bytes)) return std::nullopt;
        return static_cast<u32>(bytes.data[0]) | static_cast<u32>(bytes.data[1]) << 8 |
               static_cast<u32>(bytes.data[2]) << 16 | static_cast<u32>(bytes.data[3]) << 24;
    }
    // A name and its terminator, within the parser's buffer.
    std::optional<Span> name() {
        const size_t limit = std::min(size, name_buffer);
        const void* end = std::memchr(data, 0, limit);
        if (!end) return std::nullopt;
        Span taken;
        take(static_cast<size_t>(static_cast<const u8*>(end) - data) + 1, &taken);
        return taken;
    }
};

struct ChunkView {
    u16 id = 0;
    Span body; ///< After the header.
};

// Splits a span into chunks; false when one does not fit.
template <typename Visit>
bool for_each_chunk(Span span, Visit visit) {
    while (span.size > 0) {
        const std::optional<u16> id = span.u16_value();
        const std::optional<u32> size = span.u32_value();
        if (!id || !size || *size < header_size) return false;
        ChunkView chunk{*id, {}};
        if (!span.take(*size - header_size, &chunk.body)) return false;
        if (!visit(chunk)) return false;
    }
    return true;
}

class Writer {
public:
    size_t begin(u16 id) {
        const size_t start = bytes.size();
        put_u16(id);
        put_u32(0);
        return start;
    }
    void end(size_t start) {
        const auto size = static_cast<u32>(bytes.size() - start);
        for (size_t i = 0; i < 4; ++i) bytes[start + 2 + i] = static_cast<u8>(size >> (8 * i));
    }
    void put(Span span) { bytes.insert(bytes.end(), span.data, span.data + span.size); }
    void put_u16(u16 value) {
        bytes.push_back(static_cast<u8>(value));
        bytes.push_back(static_cast<u8>(value >> 8));
    }
    void put_u32(u32 value) {
        for (size_t i = 0; i < 4; ++i) bytes.push_back(static_cast<u8>(value >> (8 * i)));
    }
    // A chunk whose body is copied as it stands.
    void leaf(u16 id, Span body) {
        const size_t start = begin(id);
        put(body);
        end(start);
    }

    std::vector<u8> bytes;
};

// Each check copies what it accepts into the writer and returns false at the first fault.
class Checker {
public:
    explicit Checker(Writer& out) : out_(out) {}

    // The main chunk alone: what may follow it is not part of the model.
    bool file(Span span) {
        const std::optional<u16> id = span.u16_value();
        const std::optional<u32> size = span.u32_value();
        Span body;
        if (id != main_chunk || !size || *size < header_size || !span.take(*size - header_size, &body))
            return false;
        const size_t start = out_.begin(main_chunk);
        const bool ok = for_each_chunk(body, [&](const ChunkView& part) {
            if (part.id == editor_data) return editor(part.body);
            if (part.id == keyframer_data) return keyframer(part.body);
            return true;
        });
        out_.end(start);
        return ok && nodes_are_sound();
    }

private:
    bool editor(Span body) {
        const size_t start = out_.begin(editor_data);
        const bool ok = for_each_chunk(body, [&](const ChunkView& chunk) {
            if (chunk.id == material_entry) return material(chunk.body);
            if (chunk.id == named_object) return object(chunk.body);
            return true;
        });
        out_.end(start);
        return ok;
    }

    bool material(Span body) {
        if (++materials_ > max_entries) return false;
        const size_t start = out_.begin(material_entry);
        const bool ok = for_each_chunk(body, [&](const ChunkView& chunk) {
            switch (chunk.id) {
            case material_name: {
                Span body = chunk.body;
                const std::optional<Span> name = body.name();
                if (name)
                    found.material_names.emplace_back(reinterpret_cast<const char*>(name->data),
                                                      name->size - 1);
                return name_leaf(chunk);
            }
            case material_ambient:
            case material_diffuse:
            case material_specular: return color(chunk);
            case material_shininess:
            case material_transparency: return percentage(chunk);
            case material_texture_map: return texture_map(chunk.body);
            default: return true;
            }
        });
        out_.end(start);
        return ok;
    }

    bool name_leaf(const ChunkView& chunk) {
        Span body = chunk.body;
        const std::optional<Span> name = body.name();
        if (!name) return false;
        out_.leaf(chunk.id, *name);
        return true;
    }

    bool color(const ChunkView& outer) {
        const size_t start = out_.begin(outer.id);
        const bool ok = for_each_chunk(outer.body, [&](const ChunkView& chunk) {
            const bool floats = chunk.id == color_float || chunk.id == linear_color_float;
            const bool bytes = chunk.id == color_bytes || chunk.id == linear_color_bytes;
            if (!floats && !bytes) return true;
            return fixed_leaf(chunk, floats ? 12 : 3);
        });
        out_.end(start);
        return ok;
    }

    bool percentage(const ChunkView& outer) {
        const size_t start = out_.begin(outer.id);
        const bool ok = for_each_chunk(outer.body, [&](const ChunkView& chunk) {
            return chunk.id != int_percentage || fixed_leaf(chunk, 2);
        });
        out_.end(start);
        return ok;
    }

    bool texture_map(Span body) {
        const size_t start = out_.begin(material_texture_map);
        const bool ok = for_each_chunk(body, [&](const ChunkView& chunk) {
            if (chunk.id == map_name) return name_leaf(chunk);
            if (chunk.id == int_percentage) return fixed_leaf(chunk, 2);
            return true;
        });
        out_.end(start);
        return ok;
    }

    // A chunk whose body must hold `size` bytes; only those are kept.
    bool fixed_leaf(const ChunkView& chunk, size_t size) {
        Span body = chunk.body;
        Span kept;
        if (!body.take(size, &kept)) return false;
        out_.leaf(chunk.id, kept);
        return true;
    }

    bool object(Span body) {
        const std::optional<Span> name = body.name();
        if (!name || ++objects_ > max_entries) return false;
        const std::string object_name(reinterpret_cast<const char*>(name->data), name->size - 1);
        const size_t start = out_.begin(named_object);
        out_.put(*name);
        const bool ok = for_each_chunk(body, [&](const ChunkView& chunk) {
            if (chunk.id == triangle_object) {
                found.mesh_names.push_back(object_name);
                return mesh(chunk.body);
            }
            if (chunk.id == camera_object) {
                found.camera_names.push_back(object_name);
                return camera(chunk.body);
            }
            return true;
        });
        out_.end(start);
        return ok;
    }

    bool camera(Span body) {
        Span fixed;
        if (!body.take(32, &fixed)) return false;
        const size_t start = out_.begin(camera_object);
        out_.put(fixed);
        const bool ok = for_each_chunk(
            body, [&](const ChunkView& chunk) { return chunk.id != camera_ranges || fixed_leaf(chunk, 8); });
        out_.end(start);
        return ok;
    }

    // A count of 16 bits and that many elements of `size` bytes.
    static std::optional<std::pair<u16, Span>> counted(Span& body, size_t size) {
        const std::optional<u16> count = body.u16_value();
        Span elements;
        if (!count || !body.take(static_cast<size_t>(*count) * size, &elements)) return std::nullopt;
        return std::make_pair(*count, elements);
    }

    bool mesh(Span body) {
        size_t points = 0;
        size_t faces_count = 0;
        bool seen_points = false;
        bool seen_faces = false;
        bool seen_texels = false;
        u32 highest_index = 0;
        const size_t start = out_.begin(triangle_object);
        const bool ok = for_each_chunk(body, [&](const ChunkView& chunk) {
            Span data = chunk.body;
            switch (chunk.id) {
            case point_array:
            case texture_vertices: {
                bool& seen = chunk.id == point_array ? seen_points : seen_texels;
                const auto list = counted(data, chunk.id == point_array ? 12 : 8);
                if (seen || !list) return false;
                seen = true;
                if (chunk.id == point_array) points = list->first;
                const size_t list_start = out_.begin(chunk.id);
                out_.put_u16(list->first);
                out_.put(list->second);
                out_.end(list_start);
                return true;
            }
            case face_array: {
                const auto faces = counted(data, 8);
                if (seen_faces || !faces) return false;
                seen_faces = true;
                faces_count = faces->first;
                for (size_t i = 0; i < faces->first; ++i) {
                    Span face{faces->second.data + 8 * i, 6};
                    for (size_t k = 0; k < 3; ++k)
                        highest_index = std::max<u32>(highest_index, *face.u16_value());
                }
                return face_list(faces->first, faces->second, data);
            }
            case mesh_matrix: return fixed_leaf(chunk, 48);
            default: return true;
            }
        });
        out_.end(start);
        // The faces may come before the points: their indices are checked once both are known.
        return ok && (faces_count == 0 || highest_index < points);
    }

    bool face_list(u16 count, Span faces, Span rest) {
        const size_t start = out_.begin(face_array);
        out_.put_u16(count);
        out_.put(faces);
        const bool ok = for_each_chunk(rest, [&](const ChunkView& chunk) {
            Span data = chunk.body;
            if (chunk.id == smoothing_groups) {
                Span groups;
                if (!data.take(static_cast<size_t>(count) * 4, &groups)) return false;
                out_.leaf(smoothing_groups, groups);
                return true;
            }
            if (chunk.id != face_material_group) return true;
            const std::optional<Span> name = data.name();
            if (!name) return false;
            const auto members = counted(data, 2);
            if (!members) return false;
            for (size_t i = 0; i < members->first; ++i) {
                Span index{members->second.data + 2 * i, 2};
                if (*index.u16_value() >= count) return false;
            }
            const size_t group_start = out_.begin(face_material_group);
            out_.put(*name);
            out_.put_u16(members->first);
            out_.put(members->second);
            out_.end(group_start);
            return true;
        });
        out_.end(start);
        return ok;
    }

    bool keyframer(Span body) {
        const size_t start = out_.begin(keyframer_data);
        u32 number = 0;
        const bool ok = for_each_chunk(body, [&](const ChunkView& chunk) {
            switch (chunk.id) {
            case object_node:
            case ambient_node:
            case camera_node:
            case target_node:
            case light_node:
            case light_target_node:
            case spotlight_node: return node(chunk.id, chunk.body, number++);
            default: return true;
            }
        });
        out_.end(start);
        return ok;
    }

    // Nodes are numbered in file order unless they carry an id. Each kept node is given its id explicitly,
    // since the nodes left out would shift the numbering. A node of another kind than a mesh instance keeps
    // only its id, name and parent: the loader skips it together with the nodes below it, which must find it
    // as their parent to be skipped.
    bool node(u16 kind, Span body, u32 number) {
        const bool instance = kind == object_node;
        u32 id = number & 0xFFFF;
        u16 parent = no_parent;
        bool seen_header = false;
        std::vector<u16> tracks_seen;
        Writer kept;
        const bool ok = for_each_chunk(body, [&](const ChunkView& chunk) {
            Span data = chunk.body;
            if (chunk.id == node_id) {
                const std::optional<u16> value = data.u16_value();
                if (!value) return false;
                id = *value;
                return true;
            }
            if (chunk.id == node_header) {
                const std::optional<Span> name = data.name();
                Span flags;
                if (!name || !data.take(4, &flags)) return false;
                const std::optional<u16> parent_id = data.u16_value();
                if (!parent_id) return false;
                parent = *parent_id;
                seen_header = true;
                const size_t start = kept.begin(node_header);
                kept.put(*name);
                kept.put(flags);
                kept.put_u16(parent);
                kept.end(start);
                return true;
            }
            if (!instance) return true;
            // The parser reads a second track of one kind into the first, so that the keys of two tracks
            // mingle under the flags of the last: a node has one track of each kind.
            if (chunk.id == position_track || chunk.id == rotation_track || chunk.id == scale_track) {
                if (std::find(tracks_seen.begin(), tracks_seen.end(), chunk.id) != tracks_seen.end())
                    return false;
                tracks_seen.push_back(chunk.id);
            }
            switch (chunk.id) {
            case instance_name: {
                const std::optional<Span> name = data.name();
                if (!name) return false;
                kept.leaf(instance_name, *name);
                return true;
            }
            case pivot: {
                Span value;
                if (!data.take(12, &value)) return false;
                kept.leaf(pivot, value);
                return true;
            }
            case position_track:
            case scale_track: return track(chunk, 12, kept);
            case rotation_track: return track(chunk, 16, kept);
            default: return true;
            }
        });
        if (!ok || !seen_header) return ok;
        // No node can name the id that means "no parent" as its parent, so the others lose nothing.
        if (id == no_parent && !instance) return true;
        if (id == no_parent || !node_parents_.emplace(static_cast<u16>(id), parent).second) return false;
        found.node_ids.push_back(static_cast<u16>(id));
        found.instance_nodes = found.instance_nodes || instance;
        const size_t start = out_.begin(kind);
        const size_t id_start = out_.begin(node_id);
        out_.put_u16(static_cast<u16>(id));
        out_.end(id_start);
        out_.bytes.insert(out_.bytes.end(), kept.bytes.begin(), kept.bytes.end());
        out_.end(start);
        return true;
    }

    struct Key {
        i32 frame = 0;
        Span bytes; ///< The whole key: frame, flags, the floats they call for, and the value.
    };

    // A track: flags, two words, a key count, then per key a frame, its flags, one float for each of the five
    // flag bits that is set, and the value.
    static bool track(const ChunkView& chunk, size_t value_size, Writer& out) {
        Span data = chunk.body;
        Span head;
        if (!data.take(10, &head)) return false;
        const std::optional<u32> count = data.u32_value();
        if (!count || static_cast<i32>(*count) < 0) return false;
        // Not reserved by the count, which only the bytes that follow bear out.
        std::vector<Key> keys;
        for (u32 i = 0; i < *count; ++i) {
            const u8* start = data.data;
            const std::optional<u32> frame = data.u32_value();
            if (!frame) return false;
            const std::optional<u16> flags = data.u16_value();
            if (!flags) return false;
            size_t extra = 0;
            for (u16 bit = 1; bit <= 0x10; bit = static_cast<u16>(bit << 1)) extra += (*flags & bit) ? 4 : 0;
            if (!data.take(extra + value_size)) return false;
            const auto at = static_cast<i32>(*frame);
            if (at < -max_frame || at > max_frame) return false;
            keys.push_back({at, {start, static_cast<size_t>(data.data - start)}});
        }
        i64 first_frame = 0, last_frame = 0;
        for (size_t i = 0; i < keys.size(); ++i) {
            first_frame = i == 0 ? keys[i].frame : std::min<i64>(first_frame, keys[i].frame);
            last_frame = i == 0 ? keys[i].frame : std::max<i64>(last_frame, keys[i].frame);
        }
        // Before its first key a repeating track gives that key. At or past its last key it is wrapped into
        // its span of frames, which the frames' bounds make exact; where that span is empty the parser would
        // follow a key that is not there, so such a track loses its repeat and gives its last key.
        u16 track_flags = static_cast<u16>(head.data[0] | head.data[1] << 8);
        const bool wraps_to_nothing = last_frame <= 0 && last_frame == first_frame;
        if ((track_flags & repeat_track) && keys.size() > 1 && wraps_to_nothing)
            track_flags = static_cast<u16>(track_flags & ~repeat_track);

        const size_t start = out.begin(chunk.id);
        out.put_u16(track_flags);
        out.put({head.data + 2, head.size - 2});
        if (keys.size() <= max_track_keys) {
            out.put_u32(static_cast<u32>(keys.size()));
            for (const Key& key : keys) out.put(key.bytes);
        } else {
            cut_track(keys, (track_flags & repeat_track) != 0, value_size == rotation_size, out);
        }
        out.end(start);
        return true;
    }

    // Only time 0 is evaluated, from the two keys around it and the tangents there, which their neighbours
    // give; a track that loops or is smoothed across its ends also reaches its first and last keys, and
    // their neighbours. Those keys are kept, in the parser's order, with a margin, and the others left out.
    // A rotation key turns from where the key before it left off, so the keys left out before a kept one are
    // folded into it.
    static void cut_track(std::vector<Key>& keys, bool repeats, bool rotations, Writer& out) {
        std::stable_sort(keys.begin(), keys.end(),
                         [](const Key& a, const Key& b) { return a.frame < b.frame; });
        const size_t count = keys.size();
        std::vector<bool> kept(count, false);
        const auto keep_around = [&](size_t at) {
            for (size_t i = at > cut_margin ? at - cut_margin : 0; i <= std::min(count - 1, at + cut_margin);
                 ++i)
                kept[i] = true;
        };
        // The key whose span holds `frame`, as the parser looks for it.
        const auto span_of = [&](i64 frame) -> std::optional<size_t> {
            const auto after = std::upper_bound(keys.begin(), keys.end(), frame,
                                                [](i64 at, const Key& key) { return at < key.frame; });
            if (after == keys.begin() || after == keys.end()) return std::nullopt;
            return static_cast<size_t>(after - keys.begin()) - 1;
        };
        keep_around(0);
        keep_around(count - 1);
        const i64 first = keys.front().frame;
        const i64 last = keys.back().frame;
        std::optional<size_t> at = span_of(0);
        // Past the last key, a repeating track is evaluated where time 0 falls within its span; the frames'
        // bounds make that exact, in the parser's floats too.
        if (!at && repeats && last <= 0 && first < last) at = span_of(first + (-first) % (last - first));
        if (at) {
            keep_around(*at);
            keep_around(*at + 1);
        }

        size_t kept_count = 0;
        for (const bool k : kept) kept_count += k ? 1 : 0;
        out.put_u32(static_cast<u32>(kept_count));
        std::array<double, 4> folded = identity_rotation;
        for (size_t i = 0; i < count; ++i) {
            const Key& key = keys[i];
            if (rotations) folded = multiply(rotation_of(key), folded);
            if (!kept[i]) continue;
            if (!rotations || i == 0 || kept[i - 1]) {
                out.put(key.bytes);
            } else {
                out.put({key.bytes.data, key.bytes.size - rotation_size});
                put_rotation(folded, out);
            }
            folded = identity_rotation;
        }
    }

    // A rotation key's value: an angle in radians and an axis, turned into a quaternion as the parser does.
    static std::array<double, 4> rotation_of(const Key& key) {
        Span value{key.bytes.data + key.bytes.size - rotation_size, rotation_size};
        std::array<float, 4> angle_axis{};
        for (float& f : angle_axis) {
            const u32 bits = *value.u32_value();
            std::memcpy(&f, &bits, 4);
        }
        const double length =
            std::sqrt(double{angle_axis[1]} * angle_axis[1] + double{angle_axis[2]} * angle_axis[2] +
                      double{angle_axis[3]} * angle_axis[3]);
        if (!(length >= 1e-8)) return identity_rotation;
        const double half = -0.5 * angle_axis[0];
        const double s = std::sin(half) / length;
        return {s * angle_axis[1], s * angle_axis[2], s * angle_axis[3], std::cos(half)};
    }

    static std::array<double, 4> multiply(const std::array<double, 4>& a, const std::array<double, 4>& b) {
        return {a[3] * b[0] + a[0] * b[3] + a[1] * b[2] - a[2] * b[1],
                a[3] * b[1] + a[1] * b[3] + a[2] * b[0] - a[0] * b[2],
                a[3] * b[2] + a[2] * b[3] + a[0] * b[1] - a[1] * b[0],
                a[3] * b[3] - a[0] * b[0] - a[1] * b[1] - a[2] * b[2]};
    }

    // The angle and axis that the parser turns back into `q`, its sign included.
    static void put_rotation(const std::array<double, 4>& q, Writer& out) {
        const double length = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2]);
        const double angle = 2 * std::atan2(length, q[3]);
        std::array<double, 3> axis{1, 0, 0}; // A half turn about any axis gives the negated identity.
        if (length > 1e-12) axis = {-q[0] / length, -q[1] / length, -q[2] / length};
        for (const double value : {angle, axis[0], axis[1], axis[2]}) {
            const auto f = static_cast<float>(value);
            u32 bits = 0;
            std::memcpy(&bits, &f, 4);
            out.put_u32(bits);
        }
    }

    // Inserting a node under a parent that leads back to it would never end, and the parser walks the tree
    // recursively, so it must not be too deep either. Each chain of parents is walked once: a node whose
    // depth is known is not walked again.
    bool nodes_are_sound() const {
        if (node_parents_.size() > max_nodes) return false;
        std::map<u16, size_t> depths; // 0 while its chain is being walked
        std::vector<u16> chain;
        for (const auto& entry : node_parents_) {
            chain.clear();
            size_t depth = 0; // of the node above the chain
            for (u16 at = entry.first;;) {
                const auto known = depths.find(at);
                if (known != depths.end()) {
                    if (known->second == 0) return false;
                    depth = known->second;
                    break;
                }
                const auto node = node_parents_.find(at);
                if (node == node_parents_.end()) break;
                depths[at] = 0;
                chain.push_back(at);
                if (node->second == no_parent) break;
                at = node->second;
            }
            for (auto id = chain.rbegin(); id != chain.rend(); ++id) depths[*id] = ++depth;
            if (depth > max_node_depth) return false;
        }
        return true;
    }

public:
    Checked3ds found; ///< All but the bytes, which the writer holds.

private:
    Writer& out_;
    std::map<u16, u16> node_parents_;
    size_t materials_ = 0;
    size_t objects_ = 0;
};

} // namespace

std::optional<Checked3ds> checked_3ds_chunks(const std::vector<u8>& file) {
    Writer out;
    std::optional<Checked3ds> checked;
    const bool allocated = try_allocate([&] {
        Checker checker(out);
        if (checker.file({file.data(), file.size()})) {
            checked = std::move(checker.found);
            checked->bytes = std::move(out.bytes);
        }
    });
    return allocated ? std::move(checked) : std::nullopt;
}

} // namespace omrin
