/*
 * Builds the menu's object tree in code and hands its parts to a MainUIController on the canvas
 * root, which gives them their behaviour. Small helpers do the work: one makes a rectangle, others
 * put a graphic or a text on it, and the larger ones combine these into captions, buttons and
 * sliders. Build itself connects only the opening and closing of the settings panel; matching,
 * cancelling and storing the name are left to the controller. The settings panel and the matching
 * overlay stand beside the menu under the same root and start hidden.
 */
#include "ui/MainMenu.h"

#include <string>

#include "platform/audio/AudioMixer.h"
#include "platform/core/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "profile/LabelLocal.h"
#include "ui/InterfaceSound.h"
#include "ui/MainUIController.h"
#include "ui/VolumeSlider.h"

namespace {

using Engine::Color;
using Engine::RectTransform;
using Engine::Vector2;

constexpr Color kPanel{0.08f, 0.08f, 0.10f, 0.92f};
constexpr Color kButton{0.45f, 0.12f, 0.12f, 1.0f};
constexpr Color kBar{0.25f, 0.25f, 0.28f, 1.0f};
constexpr Color kFill{0.80f, 0.75f, 0.55f, 1.0f};
constexpr Color kWriting{0.92f, 0.90f, 0.85f, 1.0f};

RectTransform& Place(Engine::World& world, const char* name, RectTransform& parent, Vector2 position,
                     Vector2 size) {
    RectTransform& rect = RectTransform::Create(world, name, &parent);
    rect.SetAnchoredPosition(position);
    rect.SetSizeDelta(size);
    return rect;
}

Engine::Image& AddImage(RectTransform& rect, Color color) {
    Engine::Image& image = rect.gameObject().AddComponent<Engine::Image>();
    image.SetColor(color);
    return image;
}

Engine::Text& AddText(RectTransform& rect, int size) {
    Engine::Text& text = rect.gameObject().AddComponent<Engine::Text>();
    text.SetFontSize(size);
    text.SetColor(kWriting);
    text.SetAlignment(Engine::TextAnchor::MiddleCenter);
    text.SetWrap(false);
    return text;
}

// A translated caption that fits its place.
Engine::Text& AddCaption(Engine::World& world, const char* name, RectTransform& parent, const char* key,
                         Vector2 position, Vector2 size, int fontSize) {
    RectTransform& rect = Place(world, name, parent, position, size);
    Engine::Text& text = AddText(rect, fontSize);
    // The text itself is not set here; only its key is, on the LabelLocal.
    LabelLocal& label = rect.gameObject().AddComponent<LabelLocal>();
    label.key = key;
    label.sortLabel = true;
    return text;
}

Engine::Button& AddButton(Engine::World& world, const char* name, RectTransform& parent, const char* key,
                          Vector2 position, Vector2 size) {
    RectTransform& rect = Place(world, name, parent, position, size);
    Engine::Image& image = AddImage(rect, kButton);
    Engine::Button& button = rect.gameObject().AddComponent<Engine::Button>();
    button.SetTargetGraphic(&image);
    // Clicks searches the parents for a canvas, so the button must already stand under one, as
    // Place has seen to.
    InterfaceSound::Clicks(button);
    // The caption keeps 12 units free at the left and right and 4 above and below: a 360x90 button
    // gets a 336x82 caption.
    Engine::Text& caption = AddCaption(world, "Label", rect, key, {0, 0}, size - Vector2(24, 8), 30);
    // Presses on the caption go through to the button's image behind it.
    caption.SetRaycastTarget(false);
    return button;
}

VolumeSlider& AddSlider(Engine::World& world, const char* name, RectTransform& parent, Vector2 position,
                        std::shared_ptr<Engine::AudioMixerGroup> group) {
    RectTransform& rect = Place(world, name, parent, position, {300, 28});
    AddImage(rect, kBar);
    RectTransform& fillRect = Place(world, "Fill", rect, {0, 0}, {0, 0});
    // Stretch ties the fill to the whole bar, so the zero size given to Place does not leave it
    // empty. How much of it shows is then a matter of the horizontal fill, not of its rectangle.
    fillRect.Stretch();
    Engine::Image& fill = AddImage(fillRect, kFill);
    fill.SetType(Engine::ImageType::Filled);
    fill.SetFillMethod(Engine::FillMethod::Horizontal);
    // The bar's own image must receive the pointer, since the VolumeSlider sits on the bar and not
    // on the fill.
    fill.SetRaycastTarget(false);
    VolumeSlider& slider = rect.gameObject().AddComponent<VolumeSlider>();
    slider.fill = &fill;
    slider.SetGroup(std::move(group));
    return slider;
}

// Takes the first group that matches the path. Without a mixer or a match the result is null,
// which AddSlider passes on to the slider.
std::shared_ptr<Engine::AudioMixerGroup> Group(const std::shared_ptr<Engine::AudioMixer>& mixer,
                                                const char* path) {
    if (!mixer) return nullptr;
    const auto groups = mixer->FindMatchingGroups(path);
    return groups.empty() ? nullptr : groups.front();
}

}  // namespace

MainUIController& MainMenu::Build(Engine::World& world, const std::shared_ptr<Engine::AudioMixer>& mixer) {
    Engine::Canvas& canvas = Engine::Canvas::Create(world, "MainCanvas");
    canvas.SetReferenceResolution({1280, 720}, 0.5f);
    RectTransform& root = canvas.rectTransform();
    // The controller exists before its parts. Its Start hooks up only the fields that are set, so
    // all the assignments below must be done before Start runs.
    MainUIController& menu = root.gameObject().AddComponent<MainUIController>();

    RectTransform& main = Place(world, "Menu", root, {0, 0}, {0, 0});
    main.Stretch();
    Engine::Text& title = AddText(Place(world, "Title", main, {0, 250}, {800, 90}), 64);
    title.SetText("ZuzidUroz");
    menu.nickNameText = &AddText(Place(world, "NickName", main, {0, 130}, {600, 50}), 34);
    menu.matchBtn = &AddButton(world, "MatchButton", main, "Menu_Match", {0, 0}, {360, 90});
    Engine::Button& settings = AddButton(world, "SettingsButton", main, "Menu_Settings", {0, -130}, {280, 70});

    RectTransform& panel = Place(world, "SettingsPanel", root, {0, 0}, {700, 480});
    AddImage(panel, kPanel);
    AddCaption(world, "NickNameLabel", panel, "Menu_Nickname", {-170, 170}, {260, 44}, 28);
    RectTransform& inputRect = Place(world, "NickInput", panel, {120, 170}, {300, 50});
    AddImage(inputRect, kBar);
    Engine::InputField& input = inputRect.gameObject().AddComponent<Engine::InputField>();
    Engine::Text& typed = AddText(Place(world, "Text", inputRect, {0, 0}, {280, 44}), 26);
    typed.SetRaycastTarget(false);
    Engine::Text& hint = AddCaption(world, "Placeholder", inputRect, "Menu_NicknameHint", {0, 0}, {280, 44}, 26);
    hint.SetRaycastTarget(false);
    // The field has two texts in the same place: one for what is typed and one for the translated
    // hint.
    input.SetTextComponent(&typed);
    input.SetPlaceholder(&hint);
    menu.inputField = &input;
    AddCaption(world, "MasterLabel", panel, "Settings_Master", {-170, 70}, {260, 44}, 28);
    AddSlider(world, "MasterSlider", panel, {120, 70}, Group(mixer, "Master"));
    AddCaption(world, "EffectsLabel", panel, "Settings_Effects", {-170, -20}, {260, 44}, 28);
    AddSlider(world, "EffectsSlider", panel, {120, -20}, Group(mixer, "GhostSound"));
    Engine::Button& close = AddButton(world, "CloseButton", panel, "Menu_Close", {0, -170}, {320, 70});
    menu.settingCloseBtn = &close;
    // Both listeners keep this plain pointer, which relies on the panel living as long as the two
    // buttons do.
    Engine::GameObject* panelObject = &panel.gameObject();
    settings.onClick.AddListener([panelObject] { panelObject->SetActive(true); });
    // The controller adds a second listener to this button in its Start, which stores the typed
    // name.
    close.onClick.AddListener([panelObject] { panelObject->SetActive(false); });
    panelObject->SetActive(false);

    // The overlay covers the whole screen and takes every press while it is shown.
    RectTransform& node = Place(world, "MatchNode", root, {0, 0}, {0, 0});
    node.Stretch();
    AddImage(node, kPanel);
    AddCaption(world, "MatchingLabel", node, "Menu_Matching", {0, 60}, {600, 60}, 40);
    menu.matchingPoint = &AddText(Place(world, "MatchingPoint", node, {0, 0}, {200, 60}), 48);
    // OnMatchBtnClick hides this button again each time the overlay opens, and OnShowCancelBtn
    // brings it back.
    menu.cancelBtn = &AddButton(world, "CancelButton", node, "Menu_Cancel", {0, -120}, {280, 70});
    menu.matchNode = &node.gameObject();
    node.gameObject().SetActive(false);
    return menu;
}
