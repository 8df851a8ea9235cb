// Immediate layout rebuild: applies every enabled size fitter in a subtree, children before their
// parents, so a rectangle's size follows its new text before anyone measures it.
#pragma once

namespace Engine {

class RectTransform;

class LayoutRebuilder {
public:
    static void ForceRebuildLayoutImmediate(RectTransform& root);
};

}  // namespace Engine
