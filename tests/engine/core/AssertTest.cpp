#include "engine/core/Assert.h"

#include <gtest/gtest.h>

TEST(EngineAssertDeathTest, AFalseConditionEndsTheProcessNamingItAndWhereItStands) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(ENGINE_ASSERT(1 + 1 == 3), R"(assertion failed: 1 \+ 1 == 3 \(.*AssertTest\.cpp:[0-9]+\))");
}

TEST(EngineAssert, ATrueConditionIsEvaluatedOnceAndGoesOn) {
    int evaluations = 0;
    ENGINE_ASSERT(++evaluations == 1);
    EXPECT_EQ(evaluations, 1);
}
