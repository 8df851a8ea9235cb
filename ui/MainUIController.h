// The main menu of the scene "Main": the nickname with its editing field, the match button, the
// matching overlay with its animated dots and the cancel button the lobby offers when matching
// stalls. The overlay is modal: while it is shown, nothing under it takes a press, so a second press
// of the match button cannot hide the cancel button.
#pragma once

#include <string>

#include "network/LobbyMenu.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/UiEvent.h"

namespace Engine {
class Button;
class InputField;
class Text;
}  // namespace Engine

class MainUIController final : public Engine::Component, public NetworkLobby::LobbyMenu {
public:
    static constexpr int NickNameLimit = 16;  // characters

    explicit MainUIController(Engine::GameObject& owner) : Component(owner) {}

    // This world's menu, or null.
    static MainUIController* Instance();

    // End of editing the nickname field: a name that is not empty is stored and shown.
    void OnEndEdit(const std::string& putName);
    // The settings panel's close button: the typed name, when not empty, is stored and shown.
    void SavePutName();
    void OnMatchBtnClick();
    void OnCancelBtnClick();
    void OnShowCancelBtn() override;

    Engine::Ref<Engine::Button> matchBtn;
    Engine::Ref<Engine::Button> cancelBtn;
    Engine::Ref<Engine::GameObject> matchNode;
    Engine::Ref<Engine::Text> nickNameText;
    Engine::Ref<Engine::InputField> inputField;
    Engine::Ref<Engine::Text> matchingPoint;
    Engine::Ref<Engine::Button> settingCloseBtn;

    float deltTime = 0.5f;  // seconds between two steps of the dots
    int deltIndex = 1;      // 1 to 3 dots
    float addDeltTime = 0.0f;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void StoreNickName(const std::string& name, const char* marker);
    Engine::ListenerId endEditListener_ = 0;
};
