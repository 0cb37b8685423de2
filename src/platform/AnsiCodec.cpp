/*
 * Converts between UTF-16 text and Windows-1252 bytes through iconv, with a way round the five
 * byte values the code page leaves undefined. Each direction sizes its output for the longest
 * result, runs the thread's converter until it stops, deals with the one unit it stopped on and
 * runs it again on the rest. The three encoding methods share one loop and differ in the policy
 * for a character that has no byte.
 */
#include "platform/AnsiCodec.h"

#include "platform/Exception.h"

#include <QList>
#include <QSysInfo>

#include <cerrno>
#include <cstring>
#include <optional>
#include <iconv.h>

using namespace Qt::StringLiterals;

namespace {

constexpr bool kLittleEndian = QSysInfo::ByteOrder == QSysInfo::LittleEndian;
constexpr const char* kAnsi = "WINDOWS-1252";
// The byte order is named so that iconv neither writes nor expects a byte order mark, and the
// units match the memory of QString and QList<uint>.
constexpr const char* kUtf16 = kLittleEndian ? "UTF-16LE" : "UTF-16BE";
constexpr const char* kUtf32 = kLittleEndian ? "UTF-32LE" : "UTF-32BE";

bool isUndefinedByte(uint value)
{
    return value == 0x81 || value == 0x8D || value == 0x8F || value == 0x90 || value == 0x9D;
}

// One conversion descriptor per thread and direction: iconv descriptors are not shareable.
class Converter
{
public:
    Converter(const char* to, const char* from) : m_cd(iconv_open(to, from))
    {
        // Throwing from the constructor leaves the thread_local object unbuilt, so the next call
        // on the thread tries again; the destructor does not run on the invalid descriptor.
        if (m_cd == iconv_t(-1)) {
            throw EConvertError(u"A conversão de %1 para %2 não está disponível neste sistema."_s
                                    .arg(QLatin1StringView(from), QLatin1StringView(to)));
        }
    }
    ~Converter() { iconv_close(m_cd); }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // Converts until the end of the input or the first sequence the target cannot hold; returns
    // false in that case, with `in` on the sequence.
    bool run(char*& in, size_t& inLeft, char*& out, size_t& outLeft)
    {
        // Puts the descriptor back in its initial state, since the run before may have stopped on
        // an error.
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        if (iconv(m_cd, &in, &inLeft, &out, &outLeft) != size_t(-1))
            return true;
        // Only a refused sequence is left to the caller. Any other error, such as a full output
        // buffer, raises.
        if (errno == EILSEQ)
            return false;
        throw EConvertError(u"Falha na conversão de texto Windows-1252 (erro %1)."_s.arg(errno));
    }

private:
    iconv_t m_cd;
};

Converter& decoder()
{
    thread_local Converter converter(kUtf16, kAnsi);
    return converter;
}

Converter& encoder()
{
    thread_local Converter converter(kAnsi, kUtf32);
    return converter;
}

enum class Unencodable { Raise, Replace, Stop };

// Returns the bytes, or nullopt when `policy` is Stop and a character cannot be held.
std::optional<QByteArray> encode(QStringView text, Unencodable policy, char replacement)
{
    // One unit per character, also outside the basic plane: U+1F600 stops the loop once and is
    // replaced by one byte, where its two UTF-16 halves would give two.
    QList<uint> ucs4 = text.toUcs4();
    QByteArray result(ucs4.size(), Qt::Uninitialized);
    char* in = reinterpret_cast<char*>(ucs4.data());
    size_t inLeft = size_t(ucs4.size()) * sizeof(uint);
    char* out = result.data();
    size_t outLeft = size_t(result.size());
    while (!encoder().run(in, inLeft, out, outLeft)) {
        const uint cp = *reinterpret_cast<const uint*>(in);
        // Tested before the policy, so these five code points are written as the byte of the same
        // number even under Raise and Stop.
        if (isUndefinedByte(cp)) {
            *out = char(cp);
        } else if (policy == Unencodable::Replace) {
            *out = replacement;
        } else if (policy == Unencodable::Stop) {
            return std::nullopt;
        } else {
            const char32_t c = cp;
            // At least four digits, in upper case: 0x416 is shown as U+0416 and 0x1F600 as
            // U+1F600.
            const QString codigo = QString::number(cp, 16).rightJustified(4, u'0').toUpper();
            throw EConvertError(
                u"O caractere \"%1\" (U+%2) não pode ser representado em Windows-1252."_s.arg(
                    QString::fromUcs4(&c, 1), codigo));
        }
        ++out;
        --outLeft;
        in += sizeof(uint);
        inLeft -= sizeof(uint);
    }
    result.truncate(out - result.data());
    return result;
}

} // namespace

QString TAnsiCodec::Decode(QByteArrayView bytes)
{
    // Every Windows-1252 character is one UTF-16 unit.
    QString result(bytes.size(), Qt::Uninitialized);
    // iconv's signature asks for a non-const pointer, but it does not write to the input.
    char* in = const_cast<char*>(bytes.data());
    size_t inLeft = size_t(bytes.size());
    char* out = reinterpret_cast<char*>(result.data());
    size_t outLeft = size_t(result.size()) * sizeof(char16_t);
    while (!decoder().run(in, inLeft, out, outLeft)) {
        // Through uchar, because a signed char would extend the sign: byte 0x81 must give U+0081,
        // not U+FF81.
        const char16_t unit = uchar(*in);
        Q_ASSERT(isUndefinedByte(unit));
        std::memcpy(out, &unit, sizeof unit);
        out += sizeof unit;
        outLeft -= sizeof unit;
        ++in;
        --inLeft;
    }
    result.truncate((out - reinterpret_cast<char*>(result.data())) / qsizetype(sizeof(char16_t)));
    return result;
}

QByteArray TAnsiCodec::Encode(QStringView text)
{
    // encode returns nullopt only under Stop, so the result can be dereferenced here and in
    // EncodeLossy.
    return *encode(text, Unencodable::Raise, '?');
}

QByteArray TAnsiCodec::EncodeLossy(QStringView text, char replacement)
{
    return *encode(text, Unencodable::Replace, replacement);
}

bool TAnsiCodec::CanEncode(QStringView text)
{
    return encode(text, Unencodable::Stop, '?').has_value();
}
