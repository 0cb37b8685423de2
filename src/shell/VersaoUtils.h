#pragma once

#include <QString>

enum class TEstabilidadeVersao { evTestes, evAlpha, evBeta, evMaster };

// The program's version text and comparisons of version texts "a.b.c.d".
class TVersaoUtils
{
public:
    TVersaoUtils() = delete;

    // QCoreApplication::applicationVersion(), read once per process; "Não disponível!" when the
    // program has no version (such a text never equals a server's version).
    static QString VersaoAtual();
    // A build made outside the release process: the version starts with "1.0.0.".
    static bool VersaoInterna();
    static bool VersaoInterna(const QString& Versao);
    // From the third of exactly four components: 1 alpha, 2 beta, 3 master; anything else testes.
    static TEstabilidadeVersao Estabilidade(const QString& Versao);
    // VersaoComparar is newer than UltimaVersao by the first two components, compared as numbers.
    // An UltimaVersao without four components gives true, a VersaoComparar without four false.
    static bool MaiorQueUltimaVersao(const QString& UltimaVersao, const QString& VersaoComparar);
};
