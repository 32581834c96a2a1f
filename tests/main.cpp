#include <gtest/gtest.h>

#include "platform/Debug.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Plain log lines are noise in test output; warnings and errors still show.
    Debug::SetQuiet(true);
    return RUN_ALL_TESTS();
}
