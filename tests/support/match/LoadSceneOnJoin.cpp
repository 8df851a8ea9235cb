/*
 * Registers itself with its world's network client on waking, so that the joined-room callback can
 * start the scene load.
 */
#include "tests/support/match/LoadSceneOnJoin.h"

#include "match/BareMatchScene.h"
#include "platform/core/World.h"
#include "platform/net/NetworkClient.h"

namespace TestSupport {

void LoadSceneOnJoin::Awake() { world().Local<Net::NetworkClient>().AddCallbackTarget(*this); }

void LoadSceneOnJoin::OnJoinedRoom() {
    world().Local<Net::NetworkClient>().LoadLevel(BareMatchScene::SceneName);
}

}  // namespace TestSupport
