/*
 * Copies the preferred size of the object's Text into its RectTransform, on the axes set to
 * PreferredSize; an object without a Text is left as it is.
 */
#include "platform/ui/ContentSizeFitter.h"

#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace Engine {

void ContentSizeFitter::Apply() {
    const Text* text = GetComponent<Text>();
    if (!text) return;
    RectTransform& rt = RectTransform::Of(gameObject());
    if (horizontal_ == FitMode::PreferredSize)
        rt.SetSizeWithCurrentAnchors(RectAxis::Horizontal, text->preferredWidth());
    if (vertical_ == FitMode::PreferredSize)
        rt.SetSizeWithCurrentAnchors(RectAxis::Vertical, text->preferredHeight());
}

}  // namespace Engine
