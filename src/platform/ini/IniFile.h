#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace kivo {

// A settings file with the rules of Windows INI files:
//  - "[name]" starts a section; "key=value" lines belong to the section above them;
//  - section and key names are matched without regard to case and may contain blanks;
//  - a value is everything after the first '=' up to the end of the line, kept as written
//    (commas, semicolons, further '=' and accents included); only the blanks around the key and
//    the value are dropped;
//  - lines whose first non-blank character is ';' are comments; comments, blank lines and the
//    order of everything are kept when the file is written back;
//  - the first occurrence of a section or key wins.
// Files are read as UTF-8, or as Windows-1252 when the bytes are not valid UTF-8 (files written
// on Windows); they are always written as UTF-8, keeping the file's line ends (CRLF or LF).
// Changes stay in memory until save().
class IniFile {
public:
    IniFile();
    // Reads the file when it exists and can be read; otherwise every read gives its default.
    explicit IniFile(const QString &path);
    static IniFile fromText(const QString &text);
    static IniFile fromBytes(const QByteArray &bytes);  // resources: same encoding rules as files

    QString fileName() const { return m_path; }
    void setFileName(const QString &path) { m_path = path; }

    QString readString(const QString &section, const QString &key, const QString &defaultValue) const;
    // Missing key: the default. Present but not a whole number: throws ConversionError.
    int readInteger(const QString &section, const QString &key, int defaultValue) const;
    // Stored as an integer, non-zero meaning true; a missing key or a value that is not an
    // integer gives the default.
    bool readBool(const QString &section, const QString &key, bool defaultValue) const;

    // Section and key names may not be empty nor hold line breaks, a key no '=' and a section
    // no ']'; values may not hold line breaks (they would turn into lines of their own):
    // throws std::invalid_argument.
    void writeString(const QString &section, const QString &key, const QString &value);
    void writeInteger(const QString &section, const QString &key, int value);
    void writeBool(const QString &section, const QString &key, bool value);  // "1" or "0"

    bool sectionExists(const QString &section) const;
    bool valueExists(const QString &section, const QString &key) const;
    QStringList readSection(const QString &section) const;  // key names, in file order
    void eraseSection(const QString &section);
    void deleteKey(const QString &section, const QString &key);

    QString toText() const;
    // Writes the whole file to fileName() atomically (a temporary file renamed over it).
    // Throws std::runtime_error when it cannot be written.
    void save() const;

private:
    struct Line {
        QString text;  // the line as written (rewritten when its value changes)
        QString key;  // empty for comments, blank lines and other text
        QString value;
    };
    struct Section {
        QString name;
        bool hasHeader = false;  // false only for the lines before the first section
        QList<Line> lines;
    };

    void load(const QString &text);
    const Section *findSection(const QString &name) const;
    Section *findSection(const QString &name);
    const Line *findKey(const QString &section, const QString &key) const;

    QString m_path;
    QString m_lineEnd = QStringLiteral("\n");
    QList<Section> m_sections;
};

}  // namespace kivo
