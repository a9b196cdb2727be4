/*
 * Holds an INI file in memory as the lines before the first section plus a list of sections with
 * their entries, and turns that back into text to save it. Reads first compare the file's size and
 * time with those remembered from the last load or save and, in write-through mode, load again
 * when they differ. Writes change the lists and then go through changed(), which saves at once or
 * leaves the change for flush(). Comments and blank lines travel along as entries without a key,
 * so they survive a save in their place.
 */
#include "platform/IniFile.h"

#include "platform/TextDecoding.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringDecoder>
#include <cmath>
#include <limits>
#include <optional>

namespace {

// UTF-16 is recognised by its mark alone, in either byte order; the decoder takes the order from
// the mark. Everything else is left to DecodeEightBitText.
QString decodeIniText(const QByteArray &bytes)
{
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF"))
        return QStringDecoder(QStringDecoder::Utf16).decode(bytes);
    return DecodeEightBitText(bytes);
}

// A line break inside a value would split it into two lines of the file.
QString singleLine(QString text)
{
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

// The key and value of a "key=value" line; no key for a comment or any other line.
std::pair<QString, QString> keyAndValue(const QString &line)
{
    const QString trimmed = line.trimmed();
    const qsizetype equals = line.indexOf(QLatin1Char('='));
    const bool comment = trimmed.startsWith(QLatin1Char(';')) || trimmed.startsWith(QLatin1Char('#'));
    // The first "=" parts key from value, so "a=b=c" gives "a" and "b=c". A line without "=", or
    // with nothing but blanks before it, has no key.
    if (comment || equals <= 0 || line.left(equals).trimmed().isEmpty())
        return {};
    return {line.left(equals).trimmed(), line.mid(equals + 1).trimmed()};
}

bool isBlank(const QString &line)
{
    return line.trimmed().isEmpty();
}

// Reads decimal or hexadecimal with an optional sign in front of the prefix: "$1F" and "0x1F" give
// 31, "-$10" gives -16. Text left over after the digits makes the whole value invalid.
std::optional<qint64> parseInteger(QString text)
{
    text = text.trimmed();
    bool negative = false;
    if (text.startsWith(QLatin1Char('-')) || text.startsWith(QLatin1Char('+'))) {
        negative = text.startsWith(QLatin1Char('-'));
        text.remove(0, 1);
    }
    int base = 10;
    if (text.startsWith(QLatin1Char('$'))) {
        base = 16;
        text.remove(0, 1);
    } else if (text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        base = 16;
        text.remove(0, 2);
    }
    // The sign is already cut off, so a second one, as in "--5", has to be refused here;
    // toLongLong would accept it as its own.
    if (text.isEmpty() || !text.at(0).isLetterOrNumber())
        return std::nullopt;
    bool ok = false;
    const qint64 value = text.toLongLong(&ok, base);
    if (!ok)
        return std::nullopt;
    return negative ? -value : value;
}

} // namespace

IniFile::IniFile(const QString &fileName, Mode mode)
    : m_fileName(fileName)
    , m_mode(mode)
{
    load();
}

IniFile::~IniFile() = default;

// Const because reads trigger it too; the members it fills are mutable.
void IniFile::load() const
{
    m_preamble.clear();
    m_sections.clear();
    const QFileInfo info(m_fileName);
    // Size and time are taken before the content is read, so a change that lands in between shows
    // up as a difference at the next check. A missing file counts as size -1, which tells it from
    // an empty one and lets its later appearance be noticed.
    m_loadedSize = info.exists() ? info.size() : -1;
    m_loadedModified = info.exists() ? info.lastModified() : QDateTime();

    // No file name (no map loaded, say) reads as an empty file.
    QFile file(m_fileName);
    if (m_fileName.isEmpty() || !file.open(QIODevice::ReadOnly))
        return;
    parse(file.readAll());
}

// Appends to the lists without clearing them, which load() does beforehand.
void IniFile::parse(const QByteArray &bytes) const
{
    const QString text = decodeIniText(bytes);
    // The two-character line end must come first in the pattern, or CR LF would count as two
    // breaks and add a blank line after each line.
    const QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString &line = lines.at(i);
        if (i == lines.size() - 1 && line.isEmpty())
            break; // the final line end
        const QString trimmed = line.trimmed();
        // The last bracket closes the name: "[a]b] x" names the section "a]b", and what follows
        // the bracket is not kept.
        const qsizetype close = trimmed.lastIndexOf(QLatin1Char(']'));
        if (trimmed.startsWith(QLatin1Char('[')) && close > 0) {
            m_sections.append(Section{trimmed.mid(1, close - 1).trimmed(), {}});
            continue;
        }
        const auto [key, value] = keyAndValue(line);
        // A line without a key is stored whole in the value, which is how serialize() knows to
        // write it back as it stood.
        const Entry entry = key.isEmpty() ? Entry{QString(), line} : Entry{key, value};
        // Lines ahead of the first section are kept raw, even "key=value" ones, and the lookups do
        // not search them.
        if (m_sections.isEmpty())
            m_preamble.append(line);
        else
            m_sections.last().entries.append(entry);
    }
}

// May replace the section list, so indexes and value pointers obtained before this call must not
// be used after it. In-memory objects skip it, which protects their unsaved changes.
void IniFile::refreshIfChanged() const
{
    if (m_mode != Mode::WriteThrough)
        return;
    const QFileInfo info(m_fileName);
    const qint64 size = info.exists() ? info.size() : -1;
    const QDateTime modified = info.exists() ? info.lastModified() : QDateTime();
    if (size != m_loadedSize || modified != m_loadedModified)
        load();
}

void IniFile::reload()
{
    // With the flag cleared, a following flush() has nothing to write.
    m_dirty = false;
    load();
}

// Returns the first match, so a later section of the same name is hidden from reads and writes.
int IniFile::sectionIndex(const QString &section) const
{
    for (int i = 0; i < m_sections.size(); ++i) {
        if (m_sections.at(i).name.compare(section, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

int IniFile::entryIndex(const Section &section, const QString &key) const
{
    for (int i = 0; i < section.entries.size(); ++i) {
        const Entry &entry = section.entries.at(i);
        // Comments and blank lines have an empty key; skipping them keeps a lookup with an empty
        // key from hitting one.
        if (!entry.key.isEmpty() && entry.key.compare(key, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// The pointer leads into the section list and holds only until the next refresh or write; the
// readers here copy or convert the value at once.
const QString *IniFile::findValue(const QString &section, const QString &key) const
{
    refreshIfChanged();
    const int s = sectionIndex(section);
    if (s < 0)
        return nullptr;
    const int e = entryIndex(m_sections.at(s), key);
    return e < 0 ? nullptr : &m_sections.at(s).entries.at(e).value;
}

bool IniFile::sectionExists(const QString &section) const
{
    refreshIfChanged();
    return sectionIndex(section) >= 0;
}

bool IniFile::valueExists(const QString &section, const QString &key) const
{
    return findValue(section, key) != nullptr;
}

QStringList IniFile::sections() const
{
    refreshIfChanged();
    QStringList names;
    for (const Section &section : std::as_const(m_sections))
        names.append(section.name);
    return names;
}

QStringList IniFile::keys(const QString &section) const
{
    refreshIfChanged();
    QStringList names;
    const int s = sectionIndex(section);
    if (s < 0)
        return names;
    for (const Entry &entry : m_sections.at(s).entries) {
        if (!entry.key.isEmpty())
            names.append(entry.key);
    }
    return names;
}

QString IniFile::readString(const QString &section, const QString &key, const QString &defaultValue) const
{
    const QString *value = findValue(section, key);
    return value ? *value : defaultValue;
}

qint64 IniFile::readInt64(const QString &section, const QString &key, qint64 defaultValue) const
{
    const QString *value = findValue(section, key);
    if (!value)
        return defaultValue;
    // A value that is present but no number gives the default, just like a missing one.
    return parseInteger(*value).value_or(defaultValue);
}

int IniFile::readInteger(const QString &section, const QString &key, int defaultValue) const
{
    const qint64 value = readInt64(section, key, defaultValue);
    // Colours are written as unsigned 32-bit numbers; anything wider is no integer of ours.
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<quint32>::max())
        return defaultValue;
    // The step through quint32 folds the upper half of the unsigned range onto negative ints:
    // 4294967295 becomes -1, and a stored -5 comes back as -5. A value such as 5000000000 was
    // already turned away above.
    return static_cast<int>(static_cast<quint32>(value));
}

double IniFile::readFloat(const QString &section, const QString &key, double defaultValue) const
{
    const QString *value = findValue(section, key);
    if (!value)
        return defaultValue;
    QString text = value->trimmed();
    // Files written on a machine with a decimal comma hold "1,5".
    if (!text.contains(QLatin1Char('.')) && text.count(QLatin1Char(',')) == 1)
        text.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double number = text.toDouble(&ok);
    return ok && std::isfinite(number) ? number : defaultValue;
}

// Any number but 0 is true; a word such as "yes" is no number and gives the default.
bool IniFile::readBool(const QString &section, const QString &key, bool defaultValue) const
{
    return readInt64(section, key, defaultValue ? 1 : 0) != 0;
}

QDateTime IniFile::readDateTime(const QString &section, const QString &key,
                                const QDateTime &defaultValue) const
{
    const QString *value = findValue(section, key);
    if (!value)
        return defaultValue;
    QString text = value->trimmed();
    // Index 10 is the place right after "yyyy-MM-dd", where writeDateTime() puts a blank and the
    // ISO form has a "T".
    if (text.size() > 10 && text.at(10) == QLatin1Char(' '))
        text[10] = QLatin1Char('T');
    const QDateTime dateTime = QDateTime::fromString(text, Qt::ISODateWithMs);
    return dateTime.isValid() ? dateTime : defaultValue;
}

bool IniFile::writeString(const QString &section, const QString &key, const QString &value)
{
    // Takes in what others saved before changing anything, as the save below rewrites the whole
    // file.
    refreshIfChanged();
    const QString cleanKey = singleLine(key).trimmed();
    const QString cleanValue = singleLine(value);
    int s = sectionIndex(section);
    if (s < 0) {
        // Parts the new section from the last one with a blank line; one that already ends in a
        // blank line gets no second.
        if (!m_sections.isEmpty() && !m_sections.last().entries.isEmpty() &&
            !isBlank(m_sections.last().entries.last().value))
            m_sections.last().entries.append(Entry{QString(), QString()});
        m_sections.append(Section{singleLine(section).trimmed(), {}});
        s = m_sections.size() - 1;
    }
    Section &target = m_sections[s];
    const int e = entryIndex(target, cleanKey);
    if (e >= 0) {
        // An unchanged value causes no save and marks nothing as pending.
        if (target.entries.at(e).value == cleanValue)
            return true;
        target.entries[e].value = cleanValue;
    } else {
        // New keys go before the blank lines that part this section from the next.
        qsizetype at = target.entries.size();
        // Only blank lines are stepped over. With the entries "a=1", "; note", "" and "", the
        // position goes from 4 to 2 and the new key lands right after the note.
        while (at > 0 && target.entries.at(at - 1).key.isEmpty() && isBlank(target.entries.at(at - 1).value))
            --at;
        target.entries.insert(at, Entry{cleanKey, cleanValue});
    }
    return changed();
}

bool IniFile::writeInteger(const QString &section, const QString &key, qint64 value)
{
    return writeString(section, key, QString::number(value));
}

bool IniFile::writeFloat(const QString &section, const QString &key, double value)
{
    // Uses as few digits as still read back to the same double, with a point whatever the locale:
    // 0.1 is written as "0.1".
    return writeString(section, key, QString::number(value, 'g', QLocale::FloatingPointShortest));
}

bool IniFile::writeBool(const QString &section, const QString &key, bool value)
{
    return writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool IniFile::writeDateTime(const QString &section, const QString &key, const QDateTime &value)
{
    // Milliseconds are written only when there are some; readDateTime() takes both forms.
    const QString format = value.time().msec() != 0 ? QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz")
                                                    : QStringLiteral("yyyy-MM-dd hh:mm:ss");
    return writeString(section, key, value.toString(format));
}

bool IniFile::eraseSection(const QString &section)
{
    refreshIfChanged();
    bool erased = false;
    // Repeats until no section of that name is left; removing just the first would bring a hidden
    // duplicate into view of the reads.
    for (int s = sectionIndex(section); s >= 0; s = sectionIndex(section)) {
        m_sections.removeAt(s);
        erased = true;
    }
    return erased ? changed() : true;
}

bool IniFile::deleteKey(const QString &section, const QString &key)
{
    refreshIfChanged();
    const int s = sectionIndex(section);
    if (s < 0)
        return true;
    const int e = entryIndex(m_sections.at(s), key);
    if (e < 0)
        return true;
    m_sections[s].entries.removeAt(e);
    return changed();
}

// The flag is set before saving, so a failed save leaves the change pending for the next one.
bool IniFile::changed()
{
    m_dirty = true;
    return m_mode == Mode::WriteThrough ? save() : true;
}

bool IniFile::flush()
{
    return m_dirty ? save() : true;
}

// Key lines are rebuilt, not copied: "a = 1" comes out as "a=1", and every line ends in LF
// whatever the file had before.
QString IniFile::serialize() const
{
    QString text;
    for (const QString &line : std::as_const(m_preamble))
        text += line + QLatin1Char('\n');
    for (const Section &section : std::as_const(m_sections)) {
        text += QLatin1Char('[') + section.name + QLatin1String("]\n");
        for (const Entry &entry : section.entries) {
            if (entry.key.isEmpty())
                text += entry.value + QLatin1Char('\n');
            else
                text += entry.key + QLatin1Char('=') + entry.value + QLatin1Char('\n');
        }
    }
    return text;
}

bool IniFile::save()
{
    const QFileInfo info(m_fileName);
    if (!QDir().mkpath(info.absolutePath())) {
        m_errorString = QStringLiteral("Cannot create the folder of ") + m_fileName;
        return false;
    }
    // QSaveFile writes a temporary file beside the target and renames it over the target on commit.
    QSaveFile file(m_fileName);
    // The steps run in order and stop at the first failure. Without a successful commit the old
    // file stays in place.
    if (!file.open(QIODevice::WriteOnly) || file.write(serialize().toUtf8()) < 0 || !file.commit()) {
        m_errorString = file.errorString();
        return false;
    }
    m_dirty = false;
    m_errorString.clear();
    // Remembers the file just written, so that the next read does not mistake this save for
    // someone else's change and load again. It needs a new QFileInfo because one object may cache
    // what it saw earlier.
    const QFileInfo saved(m_fileName);
    m_loadedSize = saved.size();
    m_loadedModified = saved.lastModified();
    return true;
}

QByteArray IniFile::withValuesEmptied(const QByteArray &bytes,
                                      const std::function<bool(const QString &, const QString &)> &secret)
{
    // Without a file name the object starts empty and serves only as a parser for the given bytes.
    IniFile ini(QString(), Mode::InMemory);
    ini.parse(bytes);
    bool emptied = false;
    for (QString &line : ini.m_preamble) {
        // Lines before the first section are stored raw, so their key has to be split off again
        // here.
        const QString key = keyAndValue(line).first;
        if (!key.isEmpty() && secret(QString(), key)) {
            line = key + QLatin1Char('=');
            emptied = true;
        }
    }
    for (Section &section : ini.m_sections)
        for (Entry &entry : section.entries)
            if (!entry.key.isEmpty() && secret(section.name, entry.key)) {
                entry.value.clear();
                emptied = true;
            }
    // A file with nothing to empty leaves byte for byte, so its copy is no bigger than the file.
    return emptied ? ini.serialize().toUtf8() : bytes;
}
