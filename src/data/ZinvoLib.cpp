/*
 * General helpers that work independently of one another: running code under a wait cursor,
 * finding the executable, listing and creating files, normalising variants and GUID text, and
 * cutting or splitting money. They keep no changing state, so no order of calls is needed.
 * Converting a variant falls back to a default, while a temporary file that can't be created or an
 * invalid number of instalments raises.
 */
#include "data/ZinvoLib.h"

#include "data/CursorEspera.h"
#include "data/RecursiveEnumerator.h"
#include "platform/Exception.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

using namespace Qt::StringLiterals;

void ExecutarComCursorEspera(const std::function<void()>& proc)
{
    const TCursorEspera espera;
    proc();
}

QString NomeArquivoModulo()
{
    // Qt knows the path only once an application object exists; before that, the process's own
    // link under /proc is resolved, which works on Linux only.
    if (QCoreApplication::instance())
        return QCoreApplication::applicationFilePath();
    return QFileInfo(u"/proc/self/exe"_s).canonicalFilePath();
}

QVariant VarNuloParaZero(const QVariant& v)
{
    return v.isNull() ? QVariant(0) : v;
}

void ListarArquivos(const QString& mascara, QStringList& lista)
{
    // Wildcards work in the last path component only; the folder is taken literally. Entries
    // already in lista stay in front of the new ones.
    const QFileInfo mask(mascara);
    const QDir dir = mask.dir();
    const QStringList names = dir.entryList({mask.fileName()}, QDir::Files | QDir::Hidden, QDir::Name);
    QStringList found;
    found.reserve(names.size());
    for (const QString& name : names)
        found.append(dir.absoluteFilePath(name));
    lista.append(found);
}

QString GerarGUID()
{
    return NovoGUID();
}

QString PastaTemporaria()
{
    QString path = QDir::tempPath();
    if (!path.endsWith(u'/'))
        path += u'/';
    return path;
}

QString CriarArquivoTemporario(const QString& prefixo)
{
    static const QByteArray suffix = QByteArrayLiteral(".tmp");
    QByteArray name = QFile::encodeName(PastaTemporaria() + prefixo) + "XXXXXX" + suffix;
    // mkstemps overwrites the six X in name's own buffer and needs the suffix length to find them,
    // so the final path is read back from name.
    const int fd = ::mkstemps(name.data(), int(suffix.size()));
    if (fd < 0) {
        // errno is copied first, because building the message could overwrite it.
        const int code = errno;
        throw Exception(u"Win32 Error %1: %2"_s.arg(code).arg(QString::fromLocal8Bit(std::strerror(code))));
    }
    ::close(fd);
    return QFile::decodeName(name);
}

int VarToIntDef(const QVariant& v, int defaultValue)
{
    if (!v.isValid() || v.isNull())
        return defaultValue;
    bool ok = false;
    const int result = v.toString().toInt(&ok);
    return ok ? result : defaultValue;
}

Currency TruncarDuasCasas(Currency x)
{
    return x.truncTo(2);
}

void DividirEmParcelas(int n, Currency& parcela, Currency& diferenca, Currency valor)
{
    // Checked in every build: in release an assert is gone and the division ends the process.
    if (n <= 0)
        throw EAssertionFailed(u"DividirEmParcelas: número de parcelas inválido (%1)."_s.arg(n));
    // One rounding, straight to cents: rounding to four decimals first could round a half twice.
    constexpr int64_t centUnit = Currency::Scale / 100;
    // 100.00 in 3 gives 33.33 and a diferenca of 0.01; 200.00 in 3 gives 66.67 and -0.01, so the
    // difference can be negative.
    parcela = Currency::fromRaw(divRoundHalfAway(valor.raw(), __int128(n) * centUnit) * centUnit);
    diferenca = valor - parcela * n;
}

QString RemoverFormatacaoGUID(const QString& s)
{
    QString result = s;
    result.remove(u'-').remove(u'{').remove(u'}');
    return result;
}
