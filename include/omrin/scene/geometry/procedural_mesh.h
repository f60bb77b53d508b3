/// \file
/// What the twelve ready-made shapes have in common.
#pragma once

#include <omrin/scene/geometry/mesh.h>

namespace omrin {

/// A mesh that fills its own store from a handful of parameters.
///
/// Setting the parameters changes nothing until the next `build`, which discards the vertices, faces,
/// subsets and instances, switches wireframe quads off, makes the geometry anew and recomputes the bounds.
/// When the counts asked for cannot be built, the mesh is left empty and no later `build` tries again until
/// a parameter is set.
///
/// The sphere, the torus and the torus knot build their children too, and their `build` returns true as any
/// node's does. The other nine shapes build themselves alone and return false on failure.
///
/// Every shape can be constructed in any vertex layout. Vertices are white and angles are in degrees unless
/// a shape says otherwise.
class OMRIN_API ProceduralMesh : public Mesh {
protected:
    ProceduralMesh(NODE_TYPE type, VERTEX_FORMAT format);

    /// Asks for a rebuild. Returns true, for the parameter setters to pass on.
    bool params_changed();

    /// The build hook of a shape: runs `builder` when a rebuild is due, then updates the bounds.
    template <typename Shape>
    bool build_with(bool (Shape::*builder)()) {
        if (begin_rebuild() && !(static_cast<Shape*>(this)->*builder)()) {
            abandon_build();
            return false;
        }
        return Mesh::_build();
    }

private:
    bool begin_rebuild();
    void abandon_build();
};

} // namespace omrin
