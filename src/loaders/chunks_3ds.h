// The check of a 3DS file's chunks, made before the file is parsed.
#pragma once

#include <omrin/core/base.h>

#include <optional>
#include <string>
#include <vector>

namespace omrin {

struct Checked3ds {
    std::vector<u8> bytes;
    /// The file's order, which the parser does not keep: it sorts each list by name.
    std::vector<std::string> material_names;
    std::vector<std::string> mesh_names;
    std::vector<std::string> camera_names;
    std::vector<u16> node_ids;   ///< Of every node kept, of any kind.
    bool instance_nodes = false; ///< Whether any node places a mesh.
};

/// A copy of the file that holds only the chunks the 3DS loader reads, each checked: sizes within their
/// parent, counts within their chunk, face and material-group indices within their mesh, names terminated
/// within 64 bytes, node ids unique, node parents without a cycle, and key frames numbered within 2^23 either
/// side of 0. Nodes that place no mesh are kept without their tracks, so that the nodes under them stay
/// there. A track of more keys than the parser sorts in good time is cut down to those that its value at
/// time 0 depends on. Nothing when any check fails.
std::optional<Checked3ds> checked_3ds_chunks(const std::vector<u8>& file);

} // namespace omrin
