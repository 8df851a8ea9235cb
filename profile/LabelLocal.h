// A translated caption: the component beside a text widget that holds a translation key, fills the
// widget with the current language's text and, with sortLabel, lowers the font size until the text
// fits the widget's width as measured with the real font (each glyph's advance rounded to whole
// units, summed per code point). The fitting stops at size 1, and a widget of no width is not fitted.
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace Engine {
class Text;
}

class LabelLocal final : public Engine::Component {
public:
    explicit LabelLocal(Engine::GameObject& owner) : Component(owner) {}

    // Fills the widget with the key's text and fits it.
    void OnLocalize();
    // Whether the widget's text at its current size is wider than labelWidth.
    bool IsGreaterThan() const;
    void OnClearLabel();

    std::string key;
    bool sortLabel = false;
    Engine::Ref<Engine::Text> label;
    int defaultFrontSize = 0;
    float labelWidth = 0.0f;

    void Start() override;
    void OnDestroy() override;

private:
    bool registered_ = false;
};
