/*
 * Builds the address of a help page from a configured host and hands it to the caller's opener; an
 * empty URL is how the first function tells the second that there is nothing to open.
 */
#include "common/HelpLinks.h"

QUrl HelpLinkUrl(HelpLink link, const QString &host)
{
    if (host.trimmed().isEmpty())
        return {};
    QString path = QStringLiteral("/");
    switch (link) {
    case HelpLink::WebSite:
        break;
    case HelpLink::Maps:
        path = QStringLiteral("/maps/");
        break;
    case HelpLink::ReplayFiles:
        path = QStringLiteral("/Logfiles/Gaskorn/2026/");
        break;
    case HelpLink::Documentation:
        path = QStringLiteral("/pellumo/documentation/");
        break;
    }
    QUrl url;
    url.setScheme(QStringLiteral("https"));
    // Set as an authority rather than a host, so the setting may carry a port, as in
    // "localhost:8080".
    url.setAuthority(host.trimmed());
    url.setPath(path);
    return url.isValid() ? url : QUrl();
}

bool OpenHelpLink(HelpLink link, const QString &host, const std::function<bool(const QUrl &)> &open,
                  QString *message)
{
    const QUrl url = HelpLinkUrl(link, host);
    // A host text that makes no valid URL also ends here, without a call to open.
    if (url.isEmpty()) {
        *message = QStringLiteral("No web site is set: set Host in the [Links] section of the settings.");
        return false;
    }
    if (!open(url)) {
        *message = QStringLiteral("Could not open %1.").arg(url.toString());
        return false;
    }
    return true;
}
