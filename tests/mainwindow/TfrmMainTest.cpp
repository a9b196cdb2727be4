#include "mainwindow/TfrmMain.h"

#include <gtest/gtest.h>

TEST(TfrmMain, CarriesTheProgramTitle)
{
    TfrmMain window;
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Tarvosk Pellumo T&S Analysis Module"));
    EXPECT_EQ(window.objectName(), QStringLiteral("frmMain"));
}
