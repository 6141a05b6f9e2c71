/*
 * Holds an INI file as its lines of text, so that a change and a save keep comments, order and the
 * wording of other lines. load sorts the lines into sections, the first being a headerless one for
 * whatever precedes any header; an assignment also gets its trimmed key and value. Reads go
 * through findSection and findKey, which take the first match regardless of case, while a write
 * has to keep a line's text, key and value in step. Changes stay in memory until save, which
 * writes UTF-8 whatever encoding was read.
 */
#include "platform/ini/IniFile.h"

#include "platform/money/NumberFormat.h"
#include "platform/text/Windows1252.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

#include <stdexcept>

namespace kivo {

namespace {

QString decode(QByteArray bytes)
{
    // The mark must not stay in front of the first line, where it would hide a `[` from load.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    // Stateless makes a sequence cut off at the end count as an error instead of waiting for more
    // bytes.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (utf8.hasError())
        return Windows1252::decode(bytes);
    return text;
}

bool sameName(const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// `forbidden` is the character that ends the name when read back: key `a=b` with value `1` would
// return as key `a` with value `b=1`.
void checkName(const QString &name, QChar forbidden)
{
    if (name.trimmed().isEmpty() || name.contains(u'\n') || name.contains(u'\r') || name.contains(forbidden))
        throw std::invalid_argument("IniFile: invalid section or key name: " + name.toStdString());
}

}  // namespace

IniFile::IniFile() = default;

IniFile::IniFile(const QString &path) : m_path(path)
{
    QFile file(path);
    if (file.open(QIODevice::ReadOnly))
        load(decode(file.readAll()));
}

IniFile IniFile::fromText(const QString &text)
{
    IniFile ini;
    ini.load(text);
    return ini;
}

IniFile IniFile::fromBytes(const QByteArray &bytes) { return fromText(decode(bytes)); }

void IniFile::load(const QString &text)
{
    m_sections.clear();
    m_sections.append(Section{});
    // A single CRLF anywhere makes toText end every line with CRLF.
    if (text.contains(QStringLiteral("\r\n")))
        m_lineEnd = QStringLiteral("\r\n");
    QStringList lines = text.split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();  // the line end of the last line
    for (QString raw : lines) {
        if (raw.endsWith(u'\r'))
            raw.chop(1);
        const QString trimmed = raw.trimmed();
        if (trimmed.startsWith(u'[')) {
            const qsizetype close = trimmed.indexOf(u']');
            // Without a closing bracket the line falls through and is kept as an ordinary one.
            // Text after the bracket stays in raw but not in the name.
            if (close > 0) {
                m_sections.append(Section{trimmed.mid(1, close - 1).trimmed(), true, {Line{raw, {}, {}}}});
                continue;
            }
        }
        Line line{raw, {}, {}};
        // Only the first `=` splits: `x = a=b` gives key `x` and value `a=b`. Other lines keep an
        // empty key, which the searches skip.
        const qsizetype eq = raw.indexOf(u'=');
        if (!trimmed.startsWith(u';') && eq >= 0) {
            line.key = raw.left(eq).trimmed();
            line.value = raw.mid(eq + 1).trimmed();
        }
        m_sections.last().lines.append(line);
    }
}

// Keys above the first header cannot be reached by name, and of two sections with one name only
// the first is seen.
const IniFile::Section *IniFile::findSection(const QString &name) const
{
    for (const Section &s : m_sections)
        if (s.hasHeader && sameName(s.name, name.trimmed()))
            return &s;
    return nullptr;
}

IniFile::Section *IniFile::findSection(const QString &name)
{
    return const_cast<Section *>(std::as_const(*this).findSection(name));
}

// The result points into m_sections, so it holds only until the content is next changed.
const IniFile::Line *IniFile::findKey(const QString &section, const QString &key) const
{
    const Section *s = findSection(section);
    if (!s)
        return nullptr;
    for (const Line &line : s->lines)
        if (!line.key.isEmpty() && sameName(line.key, key.trimmed()))
            return &line;
    return nullptr;
}

QString IniFile::readString(const QString &section, const QString &key, const QString &defaultValue) const
{
    const Line *line = findKey(section, key);
    return line ? line->value : defaultValue;
}

// The default covers only a missing key; unlike readBool, this lets an exception from toInteger
// reach the caller.
int IniFile::readInteger(const QString &section, const QString &key, int defaultValue) const
{
    const Line *line = findKey(section, key);
    return line ? NumberFormat::toInteger(line->value) : defaultValue;
}

bool IniFile::readBool(const QString &section, const QString &key, bool defaultValue) const
{
    const Line *line = findKey(section, key);
    if (!line)
        return defaultValue;
    try {
        return NumberFormat::toInteger(line->value) != 0;
    } catch (const std::exception &) {
        return defaultValue;
    }
}

void IniFile::writeString(const QString &section, const QString &key, const QString &value)
{
    // All checks come before the first change, so a rejected name or value leaves the content as
    // it was.
    checkName(section, u']');
    checkName(key, u'=');
    if (value.contains(u'\n') || value.contains(u'\r'))
        throw std::invalid_argument("IniFile: a value cannot hold line breaks");
    Section *s = findSection(section);
    if (!s) {
        // A blank line sets the new section apart, unless the file is still empty or already ends
        // with one.
        if (!m_sections.isEmpty() && !(m_sections.size() == 1 && m_sections.first().lines.isEmpty())) {
            Section &last = m_sections.last();
            if (last.lines.isEmpty() || !last.lines.last().text.trimmed().isEmpty())
                last.lines.append(Line{});
        }
        m_sections.append(Section{section.trimmed(), true, {Line{u'[' + section.trimmed() + u']', {}, {}}}});
        s = &m_sections.last();
    }
    for (Line &line : s->lines) {
        if (!line.key.isEmpty() && sameName(line.key, key.trimmed())) {
            line.value = value.trimmed();
            // The key keeps the file's spelling but the spacing goes: writing 80 to `PORTA` turns
            // `Porta = 21` into `Porta=80`.
            line.text = line.key + u'=' + line.value;
            return;
        }
    }
    // A new key goes after the last non-blank line of its section.
    qsizetype at = s->lines.size();
    // With a header, `a=1` and a blank line, `at` goes from 3 to 2 and the blank stays last.
    // Stopping at 1 keeps the header first.
    while (at > 1 && s->lines[at - 1].text.trimmed().isEmpty())
        --at;
    s->lines.insert(at, Line{key.trimmed() + u'=' + value.trimmed(), key.trimmed(), value.trimmed()});
}

void IniFile::writeInteger(const QString &section, const QString &key, int value)
{
    writeString(section, key, QString::number(value));
}

void IniFile::writeBool(const QString &section, const QString &key, bool value)
{
    writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool IniFile::sectionExists(const QString &section) const { return findSection(section) != nullptr; }

bool IniFile::valueExists(const QString &section, const QString &key) const { return findKey(section, key) != nullptr; }

QStringList IniFile::readSection(const QString &section) const
{
    QStringList keys;
    if (const Section *s = findSection(section))
        for (const Line &line : s->lines)
            if (!line.key.isEmpty())
                keys.append(line.key);
    return keys;
}

// Comments and blank lines under the header go too. A later section of the same name stays and
// becomes the one found.
void IniFile::eraseSection(const QString &section)
{
    for (qsizetype i = 0; i < m_sections.size(); ++i) {
        if (m_sections[i].hasHeader && sameName(m_sections[i].name, section.trimmed())) {
            m_sections.removeAt(i);
            return;
        }
    }
}

void IniFile::deleteKey(const QString &section, const QString &key)
{
    Section *s = findSection(section);
    if (!s)
        return;
    for (qsizetype i = 0; i < s->lines.size(); ++i) {
        if (!s->lines[i].key.isEmpty() && sameName(s->lines[i].key, key.trimmed())) {
            s->lines.removeAt(i);
            return;
        }
    }
}

QString IniFile::toText() const
{
    QString text;
    // Every line gets an ending, the last included; load drops the empty piece this leaves, so
    // repeated saves add no blank lines.
    for (const Section &s : m_sections)
        for (const Line &line : s.lines)
            text += line.text + m_lineEnd;
    return text;
}

void IniFile::save() const
{
    // QSaveFile writes to a temporary file and replaces the target only in commit, so a failed
    // write leaves the old file whole.
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly) || file.write(toText().toUtf8()) < 0 || !file.commit())
        throw std::runtime_error(
            QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(m_path, file.errorString()).toStdString());
}

}  // namespace kivo
