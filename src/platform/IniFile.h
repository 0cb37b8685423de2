#pragma once

#include "platform/Exception.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <vector>

ZINVO_DECLARE_EXCEPTION(EIniFileError, Exception)

// An ini file kept as its lines: sections and keys are found case-insensitively but written as
// given, and every line the caller does not change (comments, unknown lines, order, line endings,
// values) keeps its bytes. Changes stay in memory until UpdateFile, which replaces the file
// atomically, so a crash leaves either the old or the new file.
//
// Encoding: a file that is valid UTF-8 (with or without BOM) is read and written as UTF-8; any
// other file is taken as Windows-1252 (files of the old Windows clients) and new text is written
// in that code page. Text the file's encoding cannot hold is refused, never replaced.
// Spaces and tabs around keys and values are not part of them (as the Windows ini routines do).
class TIniFile
{
public:
    // Reads the file when it exists; a missing file is an empty ini. An existing file that cannot
    // be read raises EIniFileError, so a later UpdateFile never replaces settings it did not see.
    explicit TIniFile(const QString& fileName);

    const QString& FileName() const { return m_fileName; }
    bool IsWindows1252() const { return m_windows1252; }
    bool Modified() const { return m_modified; }

    QString ReadString(const QString& section, const QString& key, const QString& defaultValue = {}) const;
    // Decimal, or hexadecimal with "$" or "0x"; anything else gives the default.
    int ReadInteger(const QString& section, const QString& key, int defaultValue) const;
    // ReadInteger(...) != 0, as the old clients read their flags.
    bool ReadBool(const QString& section, const QString& key, bool defaultValue) const;

    // Raise EIniFileError when the section, key or value cannot be stored losslessly (see CanStore).
    void WriteString(const QString& section, const QString& key, const QString& value);
    void WriteInteger(const QString& section, const QString& key, int value);
    void WriteBool(const QString& section, const QString& key, bool value); // "1" / "0"

    QStringList ReadSections() const;                       // first spelling of each
    QStringList ReadSection(const QString& section) const;  // the keys, in file order
    bool SectionExists(const QString& section) const;
    bool ValueExists(const QString& section, const QString& key) const;
    void EraseSection(const QString& section);
    void DeleteKey(const QString& section, const QString& key);

    // Empty when the text can be written as that part of a line, else the reason (Portuguese).
    QString CheckSection(QStringView section) const;
    QString CheckKey(QStringView key) const;
    QString CheckValue(QStringView value) const;

    QByteArray ToBytes() const;
    // Writes the lines to the file through a temporary file in the same folder and a rename.
    void UpdateFile();

private:
    enum class Kind { Other, Section, Entry };
    struct Line
    {
        QByteArray content; // without the line ending
        QByteArray eol;     // "\r\n", "\n", or empty on a last line without one
        Kind kind = Kind::Other;
        QString name;       // section or key, trimmed and decoded
        qsizetype valueStart = 0;
        qsizetype valueEnd = 0;
    };

    void parse(const QByteArray& bytes);
    void classify(Line& line) const;
    QString decode(QByteArrayView bytes) const;
    QByteArray encode(QStringView text) const;
    QString checkEncoding(QStringView text) const;
    qsizetype findSection(QStringView section) const;
    qsizetype sectionEnd(qsizetype header) const;
    qsizetype findKey(qsizetype header, QStringView key) const;
    void endLastLine();

    QString m_fileName;
    std::vector<Line> m_lines;
    QByteArray m_eol = QByteArrayLiteral("\r\n");
    bool m_bom = false;
    bool m_windows1252 = false;
    bool m_modified = false;
};
