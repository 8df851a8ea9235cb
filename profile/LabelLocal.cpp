/*
 * Fills a text widget with its translation and shrinks the font until it fits. Start records the
 * widget's width and font size, joins LanguageSetting's list and localizes once; later language
 * changes arrive through OnLocalize.
 */
#include "profile/LabelLocal.h"

#include "platform/core/EngineLog.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "profile/LanguageSetting.h"

void LabelLocal::Start() {
    label = GetComponent<Engine::Text>();
    if (Engine::Text* text = label.Get()) {
        labelWidth = text->rectTransform().size().x;
        defaultFrontSize = text->fontSize();
    }
    LanguageSetting::AddLabelLocal(*this);
    registered_ = true;
    OnLocalize();
}

void LabelLocal::OnDestroy() {
    if (registered_) LanguageSetting::RemoveLabelLocal(*this);
}

void LabelLocal::OnLocalize() {
    Engine::Text* text = label.Get();
    if (!text) return;
    if (!key.empty()) text->SetText(LanguageSetting::GetString(key));
    if (!sortLabel || labelWidth <= 0.0f) return;
    // Each fit starts from the original size, so a short translation regains what a longer one
    // lost.
    text->SetFontSize(defaultFrontSize);
    if (!IsGreaterThan()) return;
    Engine::Debug::LogError("label " + key + " is wider than its place");
    // A text too wide at 24 and 23 but not at 22 ends at 22.
    while (IsGreaterThan() && text->fontSize() > 1) {
        text->SetFontSize(text->fontSize() - 1);
        Engine::Debug::LogError("Fix_" + key + "_" + std::to_string(text->fontSize()));
    }
}

bool LabelLocal::IsGreaterThan() const {
    const Engine::Text* text = label.Get();
    if (!text) return false;
    const int width = text->font().MeasureWholeWidth(text->text(), static_cast<float>(text->fontSize()),
                                                     text->fontStyle());
    // A text exactly as wide as the label fits.
    return labelWidth < static_cast<float>(width);
}

void LabelLocal::OnClearLabel() {
    key.clear();
    if (Engine::Text* text = label.Get()) text->SetText("");
}
