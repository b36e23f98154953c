#include "platform/OpenALLibrary.h"

#include <gtest/gtest.h>

#include <string>

// Every function the game calls is found in the library installed here, and
// every call answers the one table opened first.
TEST(OpenALLibrary, OpensWithEveryFunctionTheGameCalls)
{
    std::string error;
    const platform::openal::Functions* functions = platform::openal::functions(error);
    ASSERT_NE(functions, nullptr) << error;
#define TENNIS_EXPECT_FOUND(name) EXPECT_NE(functions->name, nullptr) << #name;
    TENNIS_OPENAL_FUNCTIONS(TENNIS_EXPECT_FOUND)
#undef TENNIS_EXPECT_FOUND
    EXPECT_EQ(platform::openal::functions(error), functions);
}
