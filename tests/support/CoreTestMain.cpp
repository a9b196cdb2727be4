#include <QCoreApplication>
#include <gtest/gtest.h>

// Qt's database, timer and socket classes want an application object, so every test program has one.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
