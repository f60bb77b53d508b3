/*
 * Gives each render target an id from GenId when it is constructed.
 */
#include <omrin/renderer/render_target.h>

#include <omrin/core/thread.h>

namespace omrin {

RenderTarget::RenderTarget() : id_(GenId()) {}

RenderTarget::~RenderTarget() = default;

} // namespace omrin
