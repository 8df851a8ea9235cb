#include <gtest/gtest.h>

#include "navigation/NavigationCache.h"
#include "tests/content/BuildingFixture.h"

namespace {

using ContentTesting::RealLayout;

TEST(NavigationCache, LayoutsWithTheSameGeometryShareOneMesh) {
    NavigationCache cache;
    const std::shared_ptr<const NavigationMesh> first = cache.For(RealLayout());
    ASSERT_TRUE(first);
    EXPECT_EQ(cache.For(RealLayout()), first);

    BuildingLayout relit = RealLayout();
    relit.lamps.clear();
    relit.cameras.clear();
    relit.consoles.front().camera = 2;
    EXPECT_EQ(cache.For(relit), first) << "lamps and cameras do not change the floor";

    BuildingLayout moved = RealLayout();
    moved.furniture.front().rect.min.x += 1.0f;
    const std::shared_ptr<const NavigationMesh> other = cache.For(moved);
    EXPECT_NE(other, first);
    EXPECT_EQ(cache.For(moved), other);
}

TEST(NavigationCache, AMovedConsoleDeskChangesTheMesh) {
    NavigationCache cache;
    BuildingLayout turned = RealLayout();
    turned.consoles.front().yaw = 90.0f;
    EXPECT_NE(cache.For(turned), cache.For(RealLayout()));
}

}  // namespace
