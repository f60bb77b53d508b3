/// \file
/// The engine object: start-up and shut-down, plug-ins, and what the library says about itself.
#pragma once

#include <omrin/core/matrix.h>
#include <omrin/core/plugin.h>
#include <omrin/core/vector.h>
#include <omrin/scene/geometry/mesh_params.h>

#include <memory>

namespace omrin {

class Light;
class Material;
class Model;
class Object;
class Renderer;
class RenderTarget;
class Scene;
class Texture;
struct KernelData;

/// Whether the library runs as a 64-bit program.
OMRIN_API bool Is64BitApp();

/// The process-wide engine object. It has no lock: use it from the host's rendering thread.
///
/// Most hosts start and stop it through `core::start` and `core::stop`, which see to the log as well.
class OMRIN_API Kernel {
public:
    Kernel(const Kernel&) = delete;
    Kernel& operator=(const Kernel&) = delete;

    /// Created at the first call, from any thread, and never destroyed.
    static Kernel* get();

    /// Creates the built-in model loaders, starts the GPU program, material and texture managers, creates the
    /// built-in image codec and hands every image codec to the texture manager. Each plug-in it creates is
    /// listed as a core plug-in, initialized and started. It creates no renderer. Does nothing when already
    /// started. Always true.
    ///
    /// Every line it writes is a debug line, which the default log drops unless its threshold is raised.
    bool start();

    /// Stops the material, texture and GPU program managers without a renderer, which releases their
    /// resources; then stops, terminates and releases every plug-in, and empties the search path. A later
    /// `start` makes new built-in plug-ins. Does nothing unless started. Always true.
    bool stop();

    /// \name Version
    ///@{
    int get_version_major() const;
    int get_version_minor() const;
    int get_version_patch() const;
    int get_version_build() const;
    const char* get_codename() const;
    ///@}

    /// \name Platform
    /// The name is empty until `init_platform_information`, which `start` calls, makes it "Windows".
    ///@{
    void init_platform_information();
    const char* get_platform_name() const;
    int get_platform_bitness() const;
    ///@}

    /// \name Other platforms
    /// Always zeros and empty strings. Any of the pointers may be null.
    ///@{
    void get_osx_version(int* major, int* minor, int* patch) const;
    const char* get_osx_codename() const;
    const char* get_osx_kern_osrelease() const;
    const char* get_linux_sysname() const;
    const char* get_linux_release() const;
    const char* get_linux_version() const;
    const char* get_linux_machine() const;
    ///@}

    /// Always null.
    Renderer* get_null_renderer() const;

    /// The part of `start` that creates the built-in model loaders: those missing are created, listed,
    /// initialized and started, and those that exist are left alone. Always true.
    bool load_core_plugins();

    /// Whether start-up creates the built-in image codec, "stb". On at first; takes effect at the next
    /// `start`.
    void core_plugin_set_loading_state_stb(bool state);

    /// The part of `start` that creates the built-in image codec, unless switched off, and hands every image
    /// codec of the plug-in manager to the texture manager. Each call with the codec on makes another one.
    /// Always true.
    bool init_texture_mgr_core_image_plugins();

    /// Marks a plug-in created inside the process as a core plug-in and hands it to the plug-in manager,
    /// neither initialized nor started. False for null, or when memory runs out, which leaves it unlisted.
    bool insert_core_plugin(Plugin* plugin);

    /// With `create`, makes a new OpenGL renderer and inserts it as a core plug-in, neither initialized nor
    /// started; null when memory runs out. Without, finds the first core renderer, or null. The renderer is
    /// the plug-in manager's.
    Renderer* load_core_opengl_renderer_plugin(bool create);

    /// \name Textures of a render target
    /// A new texture of the texture manager, set up on the target's colour buffer `index` or its depth
    /// buffer. Null for a null target; otherwise the texture, even when it could not be set up.
    ///@{
    Texture* create_color_texture_from_render_target(RenderTarget* target, size_t index);
    Texture* create_depth_texture_from_render_target(RenderTarget* target);
    ///@}

    /// Loads a plug-in library. The plug-in is the manager's, neither initialized nor started; null on
    /// failure.
    ///
    /// With `use_search_path`, the file name is put straight after each directory of the search path in turn,
    /// and the first that loads ends the search; an empty search path gives null. The library is loaded with
    /// its directory as the current one, so that it finds the libraries beside it. A file already loaded
    /// gives the existing plug-in, unless `force` asks for a second.
    Plugin* load_plugin(const char* filename, bool force, bool use_search_path);

    /// Null when no listed plug-in has the id.
    Plugin* get_plugin(int id) const;

    /// \name Unloading a plug-in
    /// Unlists, stops, terminates and releases it. Returns the references left, 0 meaning that it is gone;
    /// also 0 for null, and -1 for one that is not listed. The plug-in may be a built-in one.
    ///@{
    int unload_plugin(int id);
    int unload_plugin(Plugin* plugin);
    ///@}

    /// \name Every plug-in
    /// In list order, built-in ones included. True whatever the plug-ins answer.
    ///@{
    bool initialize_all_plugins();
    bool start_all_plugins();
    bool stop_all_plugins();
    bool terminate_all_plugins();
    bool unload_all_plugins();
    ///@}

    /// \name Loading models
    /// Each makes a new model whose meshes allocate their vertices by `params`, and has a model loader fill
    /// it from `model_dir` followed directly by `file`. The directories, each ending with its separator, are
    /// handed to the loader first; null keeps those it had. The model has no reference: the caller adds one.
    /// Null for a null file name, or when no loader could read the file, which leaves no model behind.
    ///
    /// A file that a loader reads but that holds no triangle gives a model without meshes, not null: an OBJ
    /// file of points or lines only, or one in UTF-16, which the own reader refuses and ObjLoaderV2 reads, or
    /// a 3DS file whose meshes have no faces. Texture coordinates are kept as the file gives them, with v = 0
    /// at the bottom of the image, while a texture holds its image top row first at v = 0: sample (u, 1 - v)
    /// to show a loaded model's textures upright (see TextureMgr).
    ///@{
    /// Tries every model loader, in list order, until one succeeds.
    Model* load_model_from_file(const MeshDataVertexAttribsAllocParams& params, const char* file,
                                const char* model_dir, const char* resource_dir);
    /// The built-in 3DS loader.
    Model* load_model_from_file_lib3ds(const MeshDataVertexAttribsAllocParams& params, const char* file,
                                       const char* model_dir, const char* resource_dir);
    /// The built-in OBJ loader named by set_current_3d_obj_loader_name(); none when neither is named so.
    Model* load_model_from_file_obj(const MeshDataVertexAttribsAllocParams& params, const char* file,
                                    const char* model_dir, const char* resource_dir);
    /// The first loader plug-in named "FBX", from a plug-in library; none is built in.
    Model* load_model_from_file_fbx(const MeshDataVertexAttribsAllocParams& params, const char* file,
                                    const char* model_dir, const char* resource_dir);
    ///@}

    /// \name Loading scenes
    /// Adds the materials, a model of the meshes, and the cameras of the file to the scene. False for a null
    /// scene or file, when there is no such loader, or when it cannot read the file.
    ///@{
    bool load_scene_from_file_lib3ds_v1(Scene* scene, const char* file, const char* model_dir,
                                        const char* resource_dir);
    bool load_scene_from_file_fbx_v1(Scene* scene, const char* file, const char* model_dir,
                                     const char* resource_dir);
    ///@}

    /// \name The OBJ loader in use
    /// "ObjLoaderV1", the library's own reader, to begin with; "ObjLoaderV2" selects the second. Null keeps
    /// the name.
    ///@{
    void set_current_3d_obj_loader_name(const char* name);
    const char* get_current_3d_obj_loader_name() const;
    ///@}

    /// \name Lighting a vertex on the CPU
    /// The colour of vertex `vertex_index` of the object lit by a point light: per channel (material ambient
    /// × vertex colour × light ambient + material diffuse × light diffuse × cosine) × attenuation, and alpha
    /// (ambient alphas × vertex alpha + 1) × attenuation. The cosine is not clamped, so a vertex facing away
    /// darkens; the attenuation falls linearly from 1 at the light to 0 at its radius, which must be
    /// positive. A null material or light counts as white, with no falloff. `clamp` keeps each component in
    /// [0, 1]. False for a null object or a vertex it lacks.
    ///@{
    /// With the object's absolute transform and the light's absolute position.
    bool compute_object_vertex_color(Object* object, size_t vertex_index, vec4& color, Material* material,
                                     Light* light, bool clamp);
    /// With the given transform and light position.
    bool compute_object_vertex_color_v2(Object* object, const mat4& model_matrix, size_t vertex_index,
                                        vec4& color, Material* material, Light* light,
                                        const vec4& light_position, bool clamp);
    ///@}

    /// Appends a directory to the search path. It must end with its separator. False for null, or when
    /// memory runs out.
    bool plugin_search_path_add_dir(const char* directory);

    /// Removes the first equal entry. False when there is none.
    bool plugin_search_path_remove_dir(const char* directory);

    /// Always true.
    bool plugin_search_path_clear();

    /// Writes each directory followed by ";", cut to fit and terminated. False for a null buffer or size 0.
    bool plugin_search_path_get(char* buffer, size_t size) const;

private:
    Kernel();
    ~Kernel();

    std::unique_ptr<KernelData> data_;
};

} // namespace omrin
