/*
 * Reads and compares dotted version texts by splitting them at the dots and turning the components
 * into numbers. Texts of the wrong shape do not raise; each method has a fixed answer for them.
 */
#include "shell/VersaoUtils.h"

#include <QCoreApplication>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

QStringList componentes(const QString& versao) { return versao.split(u'.'); }

// A component that is not a whole number counts as -1, older than any real one.
qlonglong numero(const QString& componente)
{
    bool ok = false;
    const qlonglong n = componente.trimmed().toLongLong(&ok);
    return ok ? n : -1;
}

} // namespace

QString TVersaoUtils::VersaoAtual()
{
    // The first call fixes the text for the whole process, so the application version must be set
    // before it.
    static const QString versao = [] {
        const QString v = QCoreApplication::applicationVersion();
        return v.isEmpty() ? u"Não disponível!"_s : v;
    }();
    return versao;
}

bool TVersaoUtils::VersaoInterna() { return VersaoInterna(VersaoAtual()); }

bool TVersaoUtils::VersaoInterna(const QString& Versao) { return Versao.startsWith(u"1.0.0."); }

TEstabilidadeVersao TVersaoUtils::Estabilidade(const QString& Versao)
{
    const QStringList c = componentes(Versao);
    if (c.size() != 4)
        return TEstabilidadeVersao::evTestes;
    switch (numero(c[2])) {
    case 1: return TEstabilidadeVersao::evAlpha;
    case 2: return TEstabilidadeVersao::evBeta;
    case 3: return TEstabilidadeVersao::evMaster;
    default: return TEstabilidadeVersao::evTestes;
    }
}

bool TVersaoUtils::MaiorQueUltimaVersao(const QString& UltimaVersao, const QString& VersaoComparar)
{
    const QStringList ultima = componentes(UltimaVersao);
    if (ultima.size() != 4)
        return true;
    const QStringList comparar = componentes(VersaoComparar);
    if (comparar.size() != 4)
        return false;
    if (numero(ultima[0]) != numero(comparar[0]))
        return numero(ultima[0]) < numero(comparar[0]);
    return numero(ultima[1]) < numero(comparar[1]);
}
