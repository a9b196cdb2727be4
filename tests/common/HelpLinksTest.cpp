/*
 * Builds the address of a help page from the configured host and hands it to an opener passed in
 * by the caller, so the test can record addresses without starting a browser.
 */
#include "common/HelpLinks.h"

#include <gtest/gtest.h>

namespace {

TEST(HelpLinks, OpensTheConfiguredSiteOrSaysWhichKeyToSet)
{
    QList<QUrl> opened;
    const auto open = [&](const QUrl &url) {
        opened << url;
        return true;
    };
    QString message;
    // With no host the opener is not called, and the message names the section to fill in.
    EXPECT_FALSE(OpenHelpLink(HelpLink::Maps, QString(), open, &message));
    EXPECT_TRUE(message.contains(QStringLiteral("[Links]")));
    EXPECT_TRUE(opened.isEmpty());

    EXPECT_TRUE(OpenHelpLink(HelpLink::Maps, QStringLiteral("host"), open, &message));
    EXPECT_TRUE(OpenHelpLink(HelpLink::WebSite, QStringLiteral("host"), open, &message));
    EXPECT_TRUE(OpenHelpLink(HelpLink::Documentation, QStringLiteral("host"), open, &message));
    EXPECT_EQ(opened,
              (QList<QUrl>{QUrl(QStringLiteral("https://host/maps/")), QUrl(QStringLiteral("https://host/")),
                           QUrl(QStringLiteral("https://host/pellumo/documentation/"))}));

    // An opener that returns false makes the whole call fail, and the message gives the full
    // address.
    EXPECT_FALSE(OpenHelpLink(
        HelpLink::ReplayFiles, QStringLiteral("host"), [](const QUrl &) { return false; }, &message));
    EXPECT_EQ(message, QStringLiteral("Could not open https://host/Logfiles/Gaskorn/2026/."));
}

} // namespace
