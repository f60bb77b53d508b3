// How meshes and polylines hold a store that several of them may share.
#pragma once

namespace omrin {

/// Makes `held` point to `store`, counting the holders of both. The last holder of the old store has
/// `free_gpu` free its GPU objects, and deletes it.
template <class Store, class FreeGpu>
void hold_shared_store(Store*& held, Store* store, FreeGpu free_gpu) {
    // The new reference comes first: the store may be the one already held.
    if (store) store->inc_ref();
    Store* old = held;
    held = store;
    if (!old) return;
    old->dec_ref();
    if (old->get_ref() > 0) return;
    free_gpu(old);
    delete old;
}

} // namespace omrin
