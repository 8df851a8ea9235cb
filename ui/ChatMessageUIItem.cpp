/*
 * Fills one reused chat row from the panel's message at a given index, picking its colour and text
 * and then laying it out again.
 */
#include "ui/ChatMessageUIItem.h"

#include "platform/ui/LayoutRebuilder.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "ui/ChatUIController.h"

void ChatMessageUIItem::ScrollCellIndex(int idx) {
    const ChatUIController* panel = ChatUIController::Instance();
    const Qor::Game::ChatMessageArgs* message = panel ? panel->Message(idx) : nullptr;
    // Copied, since the panel may drop that message while the row still exists. With no message,
    // the default value still supplies the colour.
    nowMsg = message ? *message : Qor::Game::ChatMessageArgs{};
    if (msg) {
        msg->SetColor(GetMsgColor(nowMsg.msgColor));
        if (!message)
            msg->SetText("");
        else if (nowMsg.systemMsg)
            msg->SetText(nowMsg.msgInfo);
        else
            msg->SetText(nowMsg.nickname + ": " + nowMsg.msgInfo);
    }
    // The row's height follows its wrapped text, so new text needs a new layout.
    Engine::LayoutRebuilder::ForceRebuildLayoutImmediate(Engine::RectTransform::Of(gameObject()));
}

Engine::Color ChatMessageUIItem::GetMsgColor(int msgColor) {
    switch (msgColor) {
        case Qor::Game::ChatMessageArgs::PropNoticeColor: return {0.0f, 1.0f, 0.0f, 1.0f};
        case Qor::Game::ChatMessageArgs::DeathNoticeColor: return {1.0f, 0.0f, 0.0f, 1.0f};
        default: return {1.0f, 1.0f, 1.0f, 1.0f};
    }
}
