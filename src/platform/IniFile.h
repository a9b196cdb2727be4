#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

// An INI-style settings file. Section and key names are looked up without regard to case and keep the
// spelling they were first written with; a missing file, section or key, or a value that is not a number
// where one is asked for, gives the caller's default. Files are replaced atomically, so a kill never leaves
// a half-written file.
//
// WriteThrough: every write is saved at once and reads see changes other writers saved meanwhile.
// InMemory: the file is read once; writes stay in memory until flush(). Use it for many writes in a row
// (saving all settings): write-through rewrites the whole file at every write.
//
// One object is not meant to be shared between threads; open one per thread instead.
class IniFile
{
public:
    enum class Mode { WriteThrough, InMemory };

    explicit IniFile(const QString &fileName, Mode mode = Mode::WriteThrough);
    ~IniFile();

    IniFile(const IniFile &) = delete;
    IniFile &operator=(const IniFile &) = delete;

    QString fileName() const { return m_fileName; }
    Mode mode() const { return m_mode; }

    bool sectionExists(const QString &section) const;
    bool valueExists(const QString &section, const QString &key) const;
    QStringList sections() const;
    QStringList keys(const QString &section) const;

    QString readString(const QString &section, const QString &key, const QString &defaultValue = {}) const;
    int readInteger(const QString &section, const QString &key, int defaultValue = 0) const;
    qint64 readInt64(const QString &section, const QString &key, qint64 defaultValue = 0) const;
    double readFloat(const QString &section, const QString &key, double defaultValue = 0.0) const;
    bool readBool(const QString &section, const QString &key, bool defaultValue = false) const;
    QDateTime readDateTime(const QString &section, const QString &key,
                           const QDateTime &defaultValue = {}) const;

    // Writes return false when the file could not be saved (write-through mode only); the value is kept
    // in memory all the same and goes out with the next successful save.
    bool writeString(const QString &section, const QString &key, const QString &value);
    bool writeInteger(const QString &section, const QString &key, qint64 value);
    bool writeFloat(const QString &section, const QString &key, double value);
    bool writeBool(const QString &section, const QString &key, bool value);
    bool writeDateTime(const QString &section, const QString &key, const QDateTime &value);

    bool eraseSection(const QString &section);
    bool deleteKey(const QString &section, const QString &key);

    // Saves pending changes; true when nothing was pending or the save succeeded.
    bool flush();
    bool hasPendingChanges() const { return m_dirty; }
    // Drops pending changes and reads the file again.
    void reload();
    QString errorString() const { return m_errorString; }

    // The settings text of `bytes` read as a file of them is read (any encoding and line ends the reads
    // take), with the value of every key that `secret` (section, key) names emptied, as a save writes it.
    // Keys the reads never reach are asked about too: a repeated section or key, a line before the first
    // section (section ""). Comment lines stay as they are; a file with no such key comes back unchanged.
    static QByteArray
    withValuesEmptied(const QByteArray &bytes,
                      const std::function<bool(const QString &section, const QString &key)> &secret);

private:
    struct Entry
    {
        QString key; // empty: a comment or other line kept as it stands
        QString value;
    };
    struct Section
    {
        QString name;
        QList<Entry> entries;
    };

    void load() const;
    void parse(const QByteArray &bytes) const;
    void refreshIfChanged() const;
    bool save();
    bool changed();
    int sectionIndex(const QString &section) const;
    int entryIndex(const Section &section, const QString &key) const;
    const QString *findValue(const QString &section, const QString &key) const;
    QString serialize() const;

    QString m_fileName;
    Mode m_mode;
    mutable QStringList m_preamble;
    mutable QList<Section> m_sections;
    mutable QDateTime m_loadedModified;
    mutable qint64 m_loadedSize = -1;
    bool m_dirty = false;
    mutable QString m_errorString;
};
