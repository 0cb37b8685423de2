#pragma once

#include "platform/Currency.h"

#include <QString>

#include <array>

// The status codes of a service invoice with their texts, in the order the screens list them.
struct TSituacaoNotaFiscal
{
    const char* Codigo;
    const char16_t* Texto;
};

inline constexpr std::array<TSituacaoNotaFiscal, 8> SituacoesNotaFiscal{{
    {"NE", u"Não emitida"},
    {"EM", u"Emitida"},
    {"CL", u"Cancelada"},
    {"AE", u"Aguardando emissão"},
    {"AR", u"Aguardando retorno da emissão"},
    {"AC", u"Aguardando cancelamento"},
    {"PC", u"Aguardando retorno do cancelamento"},
    {"PR", u"Em processamento"},
}};

namespace SituacaoNF {
inline constexpr const char* NaoEmitida = "NE";
inline constexpr const char* Emitida = "EM";
inline constexpr const char* Cancelada = "CL";
inline constexpr const char* AguardandoEmissao = "AE";
inline constexpr const char* AguardandoRetorno = "AR";
inline constexpr const char* AguardandoCancelamento = "AC";
} // namespace SituacaoNF

class TNotaFiscalUtils
{
public:
    TNotaFiscalUtils() = delete;

    // The text of the code, ignoring letter case; empty for an unknown code.
    static QString DescricaoSituacao(const QString& Valor);
    // The item text from the template of the setting DescricaoItemNF: every tag, in any letter
    // case, replaced by the text given for it.
    static QString DescricaoItem(const QString& DescricaoProduto, const QString& ReciboCVC,
                                 const QString& DescricaoPacote, const QString& Passageiros, const QString& Periodo,
                                 const QString& NumeroVenda, const QString& ValorTotal);
    // The same from a template already read (ModeloDescricaoItem), for many items in a row.
    static QString DescricaoItem(const QString& Modelo, const QString& DescricaoProduto, const QString& ReciboCVC,
                                 const QString& DescricaoPacote, const QString& Passageiros, const QString& Periodo,
                                 const QString& NumeroVenda, const QString& ValorTotal);
    static QString ModeloDescricaoItem();
    // The gateway route on without the company's id at the gateway: EValidationError.
    static void ValidarENotasConfigurada();
    // A rate or amount kept in a setting, stored as a number or as text with "," or "."; 0 when
    // unregistered or unreadable.
    static Currency ParametroValor(const char* Nome);
};
