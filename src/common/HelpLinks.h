#pragma once

#include <QString>
#include <QUrl>
#include <functional>

// The Help menu's links into the web site named by [Links] Host; no site is built in.
enum class HelpLink { WebSite, Maps, ReplayFiles, Documentation };

// "https://<host>/maps/" and so on; an empty URL when no host is set.
QUrl HelpLinkUrl(HelpLink link, const QString &host);

// Opens the link with `open` (the desktop's browser in the program); false with the message to show when
// no host is set or the browser could not be started.
bool OpenHelpLink(HelpLink link, const QString &host, const std::function<bool(const QUrl &)> &open,
                  QString *message);
