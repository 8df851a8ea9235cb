// One visible line of the chat panel's recycling list. A player's line reads "nickname: text" in
// white; a notice of the game is its text alone, green for a prop use and red for a death. The text
// is shown as it came, never read as a format or as markup.
#pragma once

#include "network/ChatMessageArgs.h"
#include "platform/core/Math.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/ScrollCell.h"

namespace Engine {
class Text;
}

class ChatMessageUIItem final : public Engine::Component, public Engine::ScrollCell {
public:
    explicit ChatMessageUIItem(Engine::GameObject& owner) : Component(owner) {}

    // Shows the panel's message idx; an index outside the list shows an empty line.
    void ScrollCellIndex(int idx) override;
    static Engine::Color GetMsgColor(int msgColor);

    Engine::Ref<Engine::Text> msg;
    Qor::Game::ChatMessageArgs nowMsg;
};
