/*
 * Keeps the enabled blob shadows in one list, which OnEnable() and OnDisable() maintain and All()
 * exposes.
 */
#include "engine/render/RegistryList.h"
#include "platform/Render.h"

namespace {
RegistryList<BlobShadow>& Blobs() {
    static RegistryList<BlobShadow> list;
    return list;
}
} // namespace

void BlobShadow::OnEnable() { Blobs().Add(this); }
void BlobShadow::OnDisable() { Blobs().Remove(this); }
const std::vector<BlobShadow*>& BlobShadow::All() { return Blobs().items(); }
