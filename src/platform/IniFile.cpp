/*
 * Loads an ini file into a list of lines, looks settings up in that list, edits it in place and
 * writes it back on request. Parsing settles the encoding and line ending first, then classify
 * marks each line as a section header, an entry or something else, with the byte range of an
 * entry's value. Lookups chain findSection into findKey, which scans from the header down to the
 * next one, so the first copy of a section or key wins. WriteString checks its texts before it
 * touches a line. Edits set m_modified, and UpdateFile joins the lines again and clears it once
 * the file is replaced.
 */
#include "platform/IniFile.h"

#include "platform/Windows1252.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

using namespace Qt::StringLiterals;

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool isBlank(QChar c) { return c == u' ' || c == u'\t'; }

qsizetype skipBlanks(const QByteArray& s, qsizetype from, qsizetype to)
{
    while (from < to && isBlank(s[from]))
        ++from;
    return from;
}

// Returns an exclusive end that never falls below from, so an all-blank range comes out empty
// rather than negative.
qsizetype trimEnd(const QByteArray& s, qsizetype from, qsizetype to)
{
    while (to > from && isBlank(s[to - 1]))
        --to;
    return to;
}

bool hasLineBreakOrNul(QStringView text)
{
    return std::any_of(text.begin(), text.end(),
                       [](QChar c) { return c == u'\r' || c == u'\n' || c == QChar(0); });
}

// Tests the same two characters that classify trims; a name or value with them at either end would
// come back shorter than it was written.
bool hasOuterBlanks(QStringView text)
{
    return !text.isEmpty() && (isBlank(text.front()) || isBlank(text.back()));
}

bool sameName(QStringView a, QStringView b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

} // namespace

TIniFile::TIniFile(const QString& fileName) : m_fileName(fileName)
{
    QFile file(fileName);
    // Without a file parse never runs, so the member defaults stand: new content is written as
    // UTF-8 without BOM and with CRLF line endings.
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly))
        throw EIniFileError(u"Não foi possível ler o arquivo \"%1\": %2"_s.arg(fileName, file.errorString()));
    const QByteArray bytes = file.readAll();
    // readAll returns whatever it got before a failure, so only the error state tells a partial
    // read from a short file.
    if (file.error() != QFileDevice::NoError)
        throw EIniFileError(u"Não foi possível ler o arquivo \"%1\": %2"_s.arg(fileName, file.errorString()));
    // UTF-16 ini files exist on Windows; rewriting them as 8-bit text would destroy them.
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF"))
        throw EIniFileError(u"O arquivo \"%1\" usa uma codificação não suportada (UTF-16)."_s.arg(fileName));
    parse(bytes);
}

void TIniFile::parse(const QByteArray& all)
{
    QByteArray bytes = all;
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        m_bom = true;
        bytes.remove(0, 3);
    }
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The decoder works lazily: the conversion to QString is what runs it, and hasError means
    // nothing before that. Stateless makes a sequence cut off at the end of the data count as an
    // error too.
    const QString probe = utf8(bytes);
    Q_UNUSED(probe);
    // Must be settled before the loop, because classify decodes names through it. Plain ASCII
    // passes as UTF-8, while a single invalid sequence turns the whole file to Windows-1252,
    // unless a BOM has already decided.
    m_windows1252 = !m_bom && utf8.hasError();

    bool eolSeen = false;
    qsizetype pos = 0;
    while (pos < bytes.size()) {
        const qsizetype nl = bytes.indexOf('\n', pos);
        Line line;
        // Only a last line without a line ending gets here; a file that ends in a newline yields
        // no extra empty line.
        if (nl < 0) {
            line.content = bytes.mid(pos);
            pos = bytes.size();
        } else {
            // The nl > pos test keeps an empty line from looking at the byte before its own start.
            // For "a\r\nb" the first line has nl = 2, content "a" and CRLF, and the next one
            // starts at 3.
            const bool crlf = nl > pos && bytes[nl - 1] == '\r';
            line.content = bytes.mid(pos, nl - pos - (crlf ? 1 : 0));
            line.eol = crlf ? QByteArrayLiteral("\r\n") : QByteArrayLiteral("\n");
            // The first line ending found becomes the one given to new lines; existing lines keep
            // their own, even in a mixed file.
            if (!eolSeen) {
                m_eol = line.eol;
                eolSeen = true;
            }
            pos = nl + 1;
        }
        classify(line);
        m_lines.push_back(std::move(line));
    }
}

// Works on raw bytes. The delimiters are all ASCII, which never occurs inside a multi-byte UTF-8
// character, so the scan holds for both encodings and only the name needs decoding. It must run
// again whenever content changes, or the value range goes stale.
void TIniFile::classify(Line& line) const
{
    const QByteArray& s = line.content;
    const qsizetype start = skipBlanks(s, 0, s.size());
    line.kind = Kind::Other;
    if (start >= s.size() || s[start] == ';' || s[start] == '#')
        return;
    if (s[start] == '[') {
        // The first "]" closes the name and anything after it on the line is ignored; without one
        // the line stays Other and is merely carried along.
        const qsizetype close = s.indexOf(']', start + 1);
        if (close < 0)
            return;
        const qsizetype from = skipBlanks(s, start + 1, close);
        line.kind = Kind::Section;
        line.name = decode(QByteArrayView(s).sliced(from, trimEnd(s, from, close) - from));
        return;
    }
    // The first "=" splits the line, so "a=b=c" is key "a" with value "b=c". In "Porta = 80 " the
    // key ends at 5 and the value spans 8 to 10; an empty value gets two equal positions.
    const qsizetype eq = s.indexOf('=', start);
    if (eq < 0)
        return;
    const qsizetype keyEnd = trimEnd(s, start, eq);
    if (keyEnd == start)
        return;
    line.kind = Kind::Entry;
    line.name = decode(QByteArrayView(s).sliced(start, keyEnd - start));
    line.valueStart = skipBlanks(s, eq + 1, s.size());
    line.valueEnd = trimEnd(s, line.valueStart, s.size());
}

QString TIniFile::decode(QByteArrayView bytes) const
{
    return m_windows1252 ? TWindows1252::ToUnicode(bytes) : QString::fromUtf8(bytes);
}

QByteArray TIniFile::encode(QStringView text) const
{
    return m_windows1252 ? TWindows1252::FromUnicode(text) : text.toUtf8();
}

// Returns the reason why the text would not survive encode, or an empty string. WriteString relies
// on it being asked first, since encode itself reports nothing.
QString TIniFile::checkEncoding(QStringView text) const
{
    if (m_windows1252 && !TWindows1252::CanEncode(text))
        return u"o texto tem caracteres que a codificação do arquivo (Windows-1252) não comporta"_s;
    if (!m_windows1252 && std::any_of(text.begin(), text.end(), [](QChar c) { return c.isSurrogate(); })) {
        // A lone surrogate has no UTF-8 form; a pair is fine.
        QStringEncoder utf8(QStringEncoder::Utf8, QStringEncoder::Flag::Stateless);
        const QByteArray probe = utf8(text);
        Q_UNUSED(probe);
        if (utf8.hasError())
            return u"o texto não é Unicode válido"_s;
    }
    return {};
}

QString TIniFile::CheckSection(QStringView section) const
{
    if (section.trimmed().isEmpty())
        return u"o nome da seção está vazio"_s;
    // classify ends the name at the first "]" and trims its blanks, so such a name could be
    // written but never found again.
    if (hasLineBreakOrNul(section) || section.contains(u']') || hasOuterBlanks(section))
        return u"o nome da seção \"%1\" não pode conter quebras de linha, \"]\" ou espaços nas pontas"_s.arg(section);
    return checkEncoding(section);
}

QString TIniFile::CheckKey(QStringView key) const
{
    if (key.isEmpty())
        return u"o nome da chave está vazio"_s;
    // Each refused form would be read back as something else: "#x" would give the comment line
    // "#x=1", "[x" a possible header, and "a=b" the key "a".
    if (hasLineBreakOrNul(key) || key.contains(u'=') || hasOuterBlanks(key) || key.front() == u'['
        || key.front() == u';' || key.front() == u'#')
        return u"o nome da chave \"%1\" não pode conter quebras de linha, \"=\", espaços nas pontas "
               "nem começar por \"[\", \";\" ou \"#\""_s.arg(key);
    return checkEncoding(key);
}

QString TIniFile::CheckValue(QStringView value) const
{
    if (hasLineBreakOrNul(value))
        return u"o valor não pode conter quebras de linha nem caracteres nulos"_s;
    // An empty value is accepted, and so are "=" and ";" inside one, because classify takes
    // everything after the first "=" as the value.
    if (hasOuterBlanks(value))
        return u"o valor não pode começar nem terminar com espaços"_s;
    return checkEncoding(value);
}

qsizetype TIniFile::findSection(QStringView section) const
{
    for (qsizetype i = 0; i < qsizetype(m_lines.size()); ++i) {
        if (m_lines[i].kind == Kind::Section && sameName(m_lines[i].name, section))
            return i;
    }
    return -1;
}

// Exclusive end: the index of the next header, or the line count for the last section.
qsizetype TIniFile::sectionEnd(qsizetype header) const
{
    qsizetype i = header + 1;
    while (i < qsizetype(m_lines.size()) && m_lines[i].kind != Kind::Section)
        ++i;
    return i;
}

qsizetype TIniFile::findKey(qsizetype header, QStringView key) const
{
    // Lets callers pass findSection's result straight in; a missing section then reads as a
    // missing key.
    if (header < 0)
        return -1;
    const qsizetype end = sectionEnd(header);
    for (qsizetype i = header + 1; i < end; ++i) {
        if (m_lines[i].kind == Kind::Entry && sameName(m_lines[i].name, key))
            return i;
    }
    return -1;
}

QString TIniFile::ReadString(const QString& section, const QString& key, const QString& defaultValue) const
{
    const qsizetype i = findKey(findSection(section), key);
    // The default stands in for a missing key only; a key that is present with nothing after "="
    // gives an empty string.
    if (i < 0)
        return defaultValue;
    const Line& line = m_lines[i];
    return decode(QByteArrayView(line.content).sliced(line.valueStart, line.valueEnd - line.valueStart));
}

// The sign is taken off first and applied last, so "-$10" gives -16 and "$1F" gives 31. A missing
// key arrives as empty text, which, like "12abc" or a number too large for int, leaves ok false
// and yields the default.
int TIniFile::ReadInteger(const QString& section, const QString& key, int defaultValue) const
{
    const QString text = ReadString(section, key);
    bool ok = false;
    int value = 0;
    QStringView digits(text);
    const bool negative = digits.startsWith(u'-');
    if (negative || digits.startsWith(u'+'))
        digits = digits.sliced(1);
    if (digits.startsWith(u'$'))
        value = digits.sliced(1).toInt(&ok, 16);
    else if (digits.startsWith(u"0x", Qt::CaseInsensitive))
        value = digits.sliced(2).toInt(&ok, 16);
    else if (!digits.isEmpty() && digits.front().isDigit())
        value = digits.toInt(&ok, 10);
    return ok ? (negative ? -value : value) : defaultValue;
}

bool TIniFile::ReadBool(const QString& section, const QString& key, bool defaultValue) const
{
    // The default travels as 1 or 0, so a text that is not a number, such as "true", gives the
    // default and not true.
    return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

void TIniFile::endLastLine()
{
    if (!m_lines.empty() && m_lines.back().eol.isEmpty())
        m_lines.back().eol = m_eol;
}

void TIniFile::WriteString(const QString& section, const QString& key, const QString& value)
{
    // All three checks come before any change, so a refused write leaves the lines as they were.
    for (const QString& reason : {CheckSection(section), CheckKey(key), CheckValue(value)}) {
        if (!reason.isEmpty())
            throw EIniFileError(u"Não foi possível gravar [%1] %2 em \"%3\": %4."_s.arg(section, key, m_fileName, reason));
    }
    const QByteArray bytes = encode(value);
    qsizetype header = findSection(section);
    const qsizetype existing = findKey(header, key);
    if (existing >= 0) {
        Line& line = m_lines[existing];
        // Writing the value already there does not set m_modified.
        if (QByteArrayView(line.content).sliced(line.valueStart, line.valueEnd - line.valueStart) == bytes)
            return;
        // Only the value's bytes are swapped, keeping the spacing and the key's spelling: "Porta =
        // 80" becomes "Porta = 9090". classify then moves valueEnd to fit the new length.
        line.content = line.content.left(line.valueStart) + bytes + line.content.mid(line.valueEnd);
        classify(line);
        m_modified = true;
        return;
    }

    Line entry;
    entry.content = encode(key) + '=' + bytes;
    entry.eol = m_eol;
    // Fills in the kind, name and value range, so the new line can be found and read before the
    // file is saved.
    classify(entry);
    qsizetype at;
    if (header < 0) {
        // Without this the new header would be glued to the text of an unterminated last line.
        endLastLine();
        Line head;
        head.content = '[' + encode(section) + ']';
        head.eol = m_eol;
        classify(head);
        m_lines.push_back(std::move(head));
        at = qsizetype(m_lines.size());
    } else {
        // After the section's last entry, so blank lines and comments that close it stay below.
        at = header + 1;
        const qsizetype end = sectionEnd(header);
        for (qsizetype i = header + 1; i < end; ++i) {
            if (m_lines[i].kind == Kind::Entry)
                at = i + 1;
        }
        // The line before the insertion point can be the section header itself or the file's last
        // line, and needs an ending before another line follows it.
        if (m_lines[at - 1].eol.isEmpty())
            m_lines[at - 1].eol = m_eol;
    }
    m_lines.insert(m_lines.begin() + at, std::move(entry));
    m_modified = true;
}

void TIniFile::WriteInteger(const QString& section, const QString& key, int value)
{
    WriteString(section, key, QString::number(value));
}

void TIniFile::WriteBool(const QString& section, const QString& key, bool value)
{
    WriteString(section, key, value ? u"1"_s : u"0"_s);
}

QStringList TIniFile::ReadSections() const
{
    QStringList names;
    for (const Line& line : m_lines) {
        // A section that occurs twice is listed once, although ReadSection and the lookups see
        // only the keys of its first copy.
        if (line.kind == Kind::Section && !names.contains(line.name, Qt::CaseInsensitive))
            names.append(line.name);
    }
    return names;
}

QStringList TIniFile::ReadSection(const QString& section) const
{
    QStringList keys;
    const qsizetype header = findSection(section);
    if (header < 0)
        return keys;
    const qsizetype end = sectionEnd(header);
    for (qsizetype i = header + 1; i < end; ++i) {
        if (m_lines[i].kind == Kind::Entry && !keys.contains(m_lines[i].name, Qt::CaseInsensitive))
            keys.append(m_lines[i].name);
    }
    return keys;
}

bool TIniFile::SectionExists(const QString& section) const { return findSection(section) >= 0; }

bool TIniFile::ValueExists(const QString& section, const QString& key) const
{
    return findKey(findSection(section), key) >= 0;
}

void TIniFile::EraseSection(const QString& section)
{
    // Every copy of the section goes, so none of its keys can resurface.
    for (qsizetype header = findSection(section); header >= 0; header = findSection(section)) {
        // Takes the header and everything up to the next one, comments included. Indexes shift
        // with each erase, hence the fresh search per round.
        m_lines.erase(m_lines.begin() + header, m_lines.begin() + sectionEnd(header));
        m_modified = true;
    }
}

void TIniFile::DeleteKey(const QString& section, const QString& key)
{
    const qsizetype header = findSection(section);
    // Repeats so that a second copy of the key in this section does not become the visible one.
    // header stays valid because the erased lines lie below it.
    for (qsizetype i = findKey(header, key); i >= 0; i = findKey(header, key)) {
        m_lines.erase(m_lines.begin() + i);
        m_modified = true;
    }
}

// With no edits the result equals the bytes that were read, BOM and mixed line endings included.
QByteArray TIniFile::ToBytes() const
{
    QByteArray out;
    if (m_bom)
        out += "\xEF\xBB\xBF";
    for (const Line& line : m_lines)
        out += line.content + line.eol;
    return out;
}

void TIniFile::UpdateFile()
{
    const QByteArray bytes = ToBytes();
    QSaveFile file(m_fileName);
    // Every failure goes through here: the temporary file is dropped and the target keeps its old
    // content. The reason is fetched by the caller before cancelWriting runs.
    const auto fail = [&](const QString& reason) {
        file.cancelWriting();
        throw EIniFileError(u"Não foi possível gravar o arquivo \"%1\": %2"_s.arg(m_fileName, reason));
    };
    // Unbuffered: a write that fails in a buffer flush would not stop the commit.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        fail(file.errorString());
    if (file.write(bytes) != bytes.size())
        fail(file.errorString());
    if (!file.commit())
        fail(file.errorString());
    // Reached only after a successful commit, so after a failure the object still reports its
    // changes as unsaved.
    m_modified = false;
}
