#pragma once

#include "billing/cobranca/Cnab.h"

#include <cstdint>
#include <cstdlib>

// One return file of any of the engine's banks, read with an account of that bank (the bank
// code at Posicao, 001 otherwise): items, or a rejection that is the reader's own message.
inline int LerRetornoCnab(const uint8_t* data, size_t size, const QString& Layout, int Posicao)
{
    const QByteArray conteudo(reinterpret_cast<const char*>(data), qsizetype(size));
    QString banco = QString::fromLatin1(conteudo.mid(Posicao - 1, 3));
    if (!TCnab::LayoutDisponivel(banco, Layout))
        banco = QStringLiteral("001");
    auto conta = CoContaCorrente::Create();
    conta->setCodigoBanco(banco);
    conta->Carteira = QStringLiteral("17");
    const char* cfg[5][5] = {{"001", "1234-5", "98765-X", "1234567", "019"},
                             {"033", "3857", "13000450-7", "1234567", "0"},
                             {"085", "0101", "00123456", "112233", ""},
                             {"104", "1234", "005507", "", ""},
                             {"748", "0710", "03", "38201", "2"}};
    for (const auto& linha : cfg)
        if (banco == QLatin1StringView(linha[0]))
            for (int i = 0; i < 4; ++i)
                conta->Configuracao[i] = QString::fromLatin1(linha[i + 1]);
    try {
        const TCnab::TRetornoLido lido = TCnab::LerRetorno(*conta, Layout, conteudo, QStringLiteral("fuzz.ret"));
        for (const TOcorrenciaCobranca& o : lido.Itens)
            if (o.Ocorrencias.empty() || o.CodigoBanco != banco)
                std::abort();
    } catch (const ECobranca& e) {
        if (!e.message().startsWith(QStringLiteral("Arquivo de retorno inválido: fuzz.ret, linha ")))
            std::abort();
    }
    return 0;
}
