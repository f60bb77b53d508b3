// The own OBJ and MTL reader: text becomes positions, triangles, groups and materials.
#pragma once

#include <omrin/core/base.h>
#include <omrin/core/vector.h>
#include <omrin/loaders/loader_obj.h>

#include <algorithm>
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace omrin {

class Material;

/// A list that grows by blocks, each as large as all before it up to `largest_block`: growing never moves
/// what it holds, and leaves at most one block unused.
template <typename T>
class BlockList {
public:
    void push_back(const T& value) {
        if (blocks_.empty() || blocks_.back().size() == blocks_.back().capacity())
            blocks_.emplace_back().reserve(std::clamp(size_, first_block, largest_block));
        blocks_.back().push_back(value);
        ++size_;
    }

    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }

    /// Calls `visit` with each element, in order.
    template <typename Visit>
    void for_each(Visit&& visit) const {
        for (const std::vector<T>& block : blocks_)
            for (const T& value : block) visit(value);
    }

private:
    static constexpr size_t first_block = 1;
    static constexpr size_t largest_block = size_t(1) << 16;
    std::vector<std::vector<T>> blocks_;
    size_t size_ = 0;
};

struct Loader3D_OBJ::ObjTriangle {
    std::array<u32, 3> positions{};
    std::array<u32, 3> normals{};   ///< 0 when the face gave none.
    std::array<u32, 3> texcoords{}; ///< 0 when the face gave none.
    u32 material = 0;               ///< Its index in the file's material list.
};

struct Loader3D_OBJ::ObjGroup {
    std::string name;
    u32 index = 0;
    BlockList<ObjTriangle> triangles; ///< In the file's order.
    std::vector<u32> materials;       ///< The materials made current while the group was.
};

struct Loader3D_OBJ::ObjMaterial {
    Material* material = nullptr;
    std::string name;
    u32 index = 0;
    vec4 ka{0.4F, 0.4F, 0.4F, 1};
    vec4 kd{0.7F, 0.7F, 0.8F, 1};
    vec4 ks{0.6F, 0.6F, 0.6F, 1};
    float ns = 24;
    float d = 1;
    std::vector<std::string> textures; ///< At most four.
    u32 num_polygons = 0;
    int illum = 1;
};

/// What the file holds. Entry 0 of each attribute list stays zero: file indices address entries from 1.
struct Loader3D_OBJ::ObjFile {
    std::vector<vec3> positions{vec3()};
    std::vector<vec3> texcoords{vec3()};
    std::vector<vec3> normals{vec3()};
    std::vector<ObjMaterial> materials;
    std::vector<ObjGroup> groups;
    u32 num_polygons = 0;
    std::unordered_map<std::string, u32> material_index; ///< By name.
    std::unordered_map<std::string, u32> group_index;    ///< By name.

    u32 num_positions() const { return static_cast<u32>(positions.size() - 1); }
    u32 num_texcoords() const { return static_cast<u32>(texcoords.size() - 1); }
    u32 num_normals() const { return static_cast<u32>(normals.size() - 1); }
    bool has_triangles() const;
};

/// Gives the text of a file that an "mtllib" line names, or nothing when it cannot be read.
using ReadTextFile = std::function<std::optional<std::string>(const std::string& name)>;

/// Hands a text to `visit` piece by piece, each ending at a line break unless it is the last. False when the
/// text cannot be read.
using TextPieces = std::function<bool(const std::function<void(std::string_view)>& visit)>;

/// Reads an OBJ text. Nothing when it cannot be read, has no position or no triangle, or memory runs out.
std::optional<Loader3D_OBJ::ObjFile> read_obj(const TextPieces& text, const ReadTextFile& read_mtl);

/// Reads an MTL text into the file's material list.
void read_mtl(std::string_view text, Loader3D_OBJ::ObjFile& file);

} // namespace omrin
