/*
 * Answers a joined room by loading "Room", from an object that outlives scene loads and stays
 * registered.
 */
#include "RoomSceneLoader.h"

#include "platform/net/NetworkClient.h"

void RoomSceneLoader::Awake() {
    gameObject().SetName("RoomSceneLoader");
    world().DontDestroyOnLoad(gameObject());
    world().Local<Net::NetworkClient>().AddCallbackTarget(*this);
}

void RoomSceneLoader::OnJoinedRoom() { world().Local<Net::NetworkClient>().LoadLevel("Room"); }
