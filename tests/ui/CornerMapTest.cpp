// The match window's corner map: it follows the player and shows the teammates the round gave it,
// no ghost and no rival.
#include <gtest/gtest.h>

#include <set>

#include "characters/Character.h"
#include "foundation/GameState.h"
#include "match/ZuzidUrozMode.h"
#include "platform/kits/minimap/MiniMap.h"
#include "tests/ui/WindowRoom.h"

namespace {

using Qor::Character::Character;

TEST(CornerMapTest, TheMapFollowsThePlayerAndShowsItsTeammatesOnceTheRoundDividesTheRoom) {
    // Seven players: one ghost, and six humans in three teams of two.
    WindowRoom room{7, 5};
    ASSERT_TRUE(room.JoinAll());
    const auto phase = [&] { return room.In(0, [] { return Qor::Game::ZuzidUrozMode::GhostState(); }); };
    ASSERT_TRUE(room.RunUntil([&] { return phase() == ZuzidUrozState::Gamestart; }, 60 * WindowRoom::kSecond));
    room.Step();
    int checked = 0;
    for (int i = 0; i < room.size(); ++i) {
        SCOPED_TRACE("client " + std::to_string(i));
        Engine::MiniMap* map = room.In(i, [&] { return Engine::MiniMap::Find(room.world(i), 0); });
        ASSERT_NE(map, nullptr);
        Character* local = room.local(i);
        EXPECT_EQ(map->target(), local->ModelRoot.Get());
        if (room.controller(i)->IsGhost) continue;
        std::set<const Engine::MiniMapItem*> expected, shown;
        for (const Engine::Ref<Character>& mate : room.controller(i)->TeamMates)
            if (mate && mate.Get() != local) expected.insert(mate->humanMapItem.Get());
        for (const Engine::MiniMapIcon& icon : room.In(i, [&] { return map->Icons(); }))
            shown.insert(icon.item.Get());
        EXPECT_EQ(expected.size(), 1u);
        EXPECT_EQ(shown, expected);
        ++checked;
    }
    EXPECT_EQ(checked, 6);
}

}  // namespace
