/*
 * Runs the main menu once Start has hooked its handlers to whichever controls are set. Names from
 * the editing field and from the settings panel's close button meet in StoreNickName, which stores
 * and shows them. The match button asks the lobby for a match and raises the overlay without its
 * cancel button until the lobby's call to OnShowCancelBtn. Update steps the overlay's dots, and a
 * slot gives other code access to the menu.
 */
#include "ui/MainUIController.h"

#include "network/LobbyManager.h"
#include "platform/core/EngineLog.h"
#include "platform/core/InstanceSlot.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "profile/ZLUserDataController.h"

namespace {
constexpr const char* kDots[] = {".", "..", "..."};
}

MainUIController* MainUIController::Instance() { return Engine::Slot<MainUIController>().Get(); }

void MainUIController::Awake() { Engine::Slot<MainUIController>() = this; }

void MainUIController::Start() {
    if (Engine::Button* close = settingCloseBtn.Get()) close->onClick.AddListener([this] { SavePutName(); });
    if (Engine::InputField* field = inputField.Get()) {
        field->SetCharacterLimit(NickNameLimit);
        // The listener captures this, so its id is kept for OnDestroy to remove it from the field.
        endEditListener_ = field->onEndEdit.AddListener([this](const std::string& name) { OnEndEdit(name); });
    }
    if (Engine::Button* match = matchBtn.Get()) match->onClick.AddListener([this] { OnMatchBtnClick(); });
    if (Engine::Button* cancel = cancelBtn.Get()) cancel->onClick.AddListener([this] { OnCancelBtnClick(); });
    if (Engine::Text* nick = nickNameText.Get()) nick->SetText(ZLUserDataController::GetNickName());
}

void MainUIController::OnDestroy() {
    if (Engine::InputField* field = inputField.Get()) field->onEndEdit.RemoveListener(endEditListener_);
    // The slot is cleared only if it still holds this menu; a newer one may have put itself there
    // in Awake.
    if (Engine::Slot<MainUIController>().Get() == this) Engine::Slot<MainUIController>().Reset();
}

void MainUIController::Update() {
    addDeltTime += world().time().deltaTime;
    // Time beyond the step is dropped by the reset below: with frames of 0.2 s and a step of 0.5
    // s, the dots change every third frame, after 0.6 s.
    if (addDeltTime < deltTime) return;
    // Runs 1, 2, 3, 1 and so on, which keeps deltIndex - 1 inside kDots.
    deltIndex = deltIndex >= 3 ? 1 : deltIndex + 1;
    addDeltTime = 0.0f;
    if (Engine::Text* dots = matchingPoint.Get()) dots->SetText(kDots[deltIndex - 1]);
}

void MainUIController::OnEndEdit(const std::string& putName) { StoreNickName(putName, "PutName_"); }

void MainUIController::SavePutName() {
    if (Engine::InputField* field = inputField.Get()) StoreNickName(field->text(), "SaveName_");
}

void MainUIController::StoreNickName(const std::string& name, const char* marker) {
    if (name.empty()) return;
    Engine::Debug::Log(marker + name);
    ZLUserDataController::SetNickName(name);
    if (Engine::Text* nick = nickNameText.Get()) nick->SetText(name);
}

void MainUIController::OnMatchBtnClick() {
    // The overlay covers the menu while shown; a click from code is held to the same rule.
    if (Engine::GameObject* node = matchNode.Get(); node && node->activeSelf()) return;
    if (NetworkLobby::LobbyManager* lobby = NetworkLobby::LobbyManager::mInstance()) lobby->Match();
    if (Engine::GameObject* node = matchNode.Get()) node->SetActive(true);
    if (Engine::Button* cancel = cancelBtn.Get()) cancel->gameObject().SetActive(false);
}

void MainUIController::OnCancelBtnClick() {
    if (NetworkLobby::LobbyManager* lobby = NetworkLobby::LobbyManager::mInstance()) lobby->CancelDisconnect();
    if (Engine::GameObject* node = matchNode.Get()) node->SetActive(false);
}

void MainUIController::OnShowCancelBtn() {
    if (Engine::Button* cancel = cancelBtn.Get()) cancel->gameObject().SetActive(true);
}
