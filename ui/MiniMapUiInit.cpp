/*
 * Applies one fixed position, once, in Awake; the map and its root are checked separately, so
 * either moves even if the other is unset.
 */
#include "ui/MiniMapUiInit.h"

#include "platform/kits/minimap/MiniMap.h"
#include "platform/ui/RectTransform.h"
#include "ui/IphoneXUIAdapt.h"

namespace {
constexpr Engine::Vector3 kSafePosition{74.0f, -15.0f, 0.0f};
}

void MiniMapUiInit::Awake() {
    if (!IphoneXUIAdapt::IsSafeArea()) return;
    if (Engine::MiniMap* map = miniMap.Get()) map->SetMinimapPosition(kSafePosition);
    if (Engine::RectTransform* root = miniMapRoot.Get()) root->SetAnchoredPosition3D(kSafePosition);
}
