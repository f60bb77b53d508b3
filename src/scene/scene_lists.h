// How a destroyed camera or model leaves the list of the scene that created it.
#pragma once

namespace omrin {

class Camera;
class Model;

/// Takes it out of its scene's list, if a scene lists it, under the lock of the scenes' lists. Destructors
/// call it; one that no scene lists touches no list.
void scene_lists_forget(Camera* camera);
void scene_lists_forget(Model* model);

} // namespace omrin
