/*
 * Turns a billing status into its caption by using the status number as a table index; a number
 * outside the table gives an empty text.
 */
#include "finance/CobrancaConsts.h"

#include <array>

QString CobrancaConsts::SituacaoCaption(TCobrancaSituacao Situacao)
{
    // The order must follow the enum's values.
    static const std::array<const char*, QuantidadeSituacoes> captions = {
        "Sem registro", "Registro pendente", "Aguardando retorno", "Registrado", "Rejeitado",
        "Liquidado",    "Baixa pendente",    "Baixado",            "Alteração Pendente"};
    const int i = int(Situacao);
    if (i < 0 || i >= QuantidadeSituacoes)
        return {};
    return QString::fromUtf8(captions[size_t(i)]);
}
