#include <QApplication>

#include <gtest/gtest.h>

#include <cstdlib>

// The module's windows live in the host's widget application: the tests
// play the host and make one.
int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
