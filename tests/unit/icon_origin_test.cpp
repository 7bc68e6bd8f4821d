#include "icon_origin.h"

#include <gtest/gtest.h>

TEST(IconOrigin, CentresWithTheOddPixelFirstAndTruncatesTowardZero) {
    struct Case {
        int client, icon, origin;
    };
    const Case cases[] = {
        {33, 32, 1},   // one pixel wider than the icon
        {32, 32, 0},   // exactly as wide
        {31, 32, 0},   // one narrower
        {30, 32, 0},   // two narrower
        {29, 32, -1},  // three narrower
        {35, 32, 2},   // odd difference of 3: the odd pixel goes left
        {132, 32, 50}, {0, 32, -15},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IconOrigin(c.client, c.icon), c.origin) << c.client << " - " << c.icon;
    }
}
