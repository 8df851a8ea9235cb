/*
 * Recurses through the transform tree and applies an object's own fitters only after its
 * children's, so sizes settle from the leaves upward.
 */
#include "platform/ui/LayoutRebuilder.h"

#include "platform/ui/ContentSizeFitter.h"
#include "platform/ui/RectTransform.h"

namespace Engine {

namespace {

void Rebuild(Transform& t) {
    for (Transform* child : t.children()) Rebuild(*child);
    for (ContentSizeFitter* f : t.gameObject().GetComponents<ContentSizeFitter>())
        if (f->enabled()) f->Apply();
}

}  // namespace

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform& root) { Rebuild(root.transform()); }

}  // namespace Engine
