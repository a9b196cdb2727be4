#pragma once

#include <QDateTime>
#include <QHash>
#include <QImage>
#include <QString>

// The logo of a name from the feed: the decoded picture of "images/<name>.png" in the data folder, read
// again only when the file's modification time changes. A null image with `exists` false when there is no
// such file (or the name could leave the images folder); with `exists` true when the file cannot be decoded.
struct LogoPicture
{
    QImage image;
    bool exists = false;
};
LogoPicture LoadLogoPicture(const QString &name);

// The logos of the names the results grid shows, remembered from one refresh to the next so a refresh
// looks at the images folder once rather than once per logo cell. What a name found (a picture, an
// undecodable file or none) is forgotten when the data folder changes or the images folder's modification
// time does (a file added, removed or renamed); while that time is under a second old the folder may still
// be changing and every name is looked for afresh.
class LogoShelf
{
public:
    // Once per refresh: the one look at the images folder.
    void revalidate();
    LogoPicture picture(const QString &name);

private:
    QString m_folder;
    bool m_folderExists = false;
    QDateTime m_folderModified;
    bool m_settled = false; // the folder has held still long enough for its names to be remembered
    QHash<QString, LogoPicture> m_pictures;
};
