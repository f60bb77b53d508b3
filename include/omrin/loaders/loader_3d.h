/// \file
/// The interface of plug-ins that read 3D model files.
#pragma once

#include <omrin/core/plugin.h>

#include <memory>

namespace omrin {

class Model;
class Scene;
struct Loader3DData;

/// A plug-in that the kernel loads models and scenes with. An implementation sets its type to
/// `PLUGIN_TYPE_LOADER_3D`.
class OMRIN_API Loader3D : public Plugin {
public:
    Loader3D();
    ~Loader3D() override;

    /// Fills the model from a file of the model directory. False when it cannot be read, or is of a format
    /// that this loader does not know.
    virtual bool load_model(Model* model, const char* filename) = 0;

    /// Fills the scene likewise. `options` names what to take from the file, as in "material + mesh +
    /// camera".
    virtual bool load_scene(Scene* scene, const char* filename, const char* options) = 0;

    /// \name Directories
    /// Where model files and their textures are, with the trailing separator. The kernel sets both before
    /// each load. Null keeps the previous value.
    ///@{
    void set_model_dir(const char* directory);
    const char* get_model_dir() const;
    void set_resource_dir(const char* directory);
    const char* get_resource_dir() const;
    ///@}

    /// \name Description
    /// Separate from the plug-in's name and description.
    ///@{
    const char* get_loader_name() const;
    const char* get_loader_description() const;
    ///@}

protected:
    /// \name Describing a loader
    /// Null keeps the text.
    ///@{
    void set_loader_name(const char* name);
    void set_loader_description(const char* description);
    ///@}

    /// Gives a built-in loader its plug-in identity: the loader type, the name and description, version
    /// 0.1.0, the library's authors and the date and time of the build.
    void describe_built_in_loader(const char* name, const char* description);

private:
    std::unique_ptr<Loader3DData> data_;
};

} // namespace omrin
