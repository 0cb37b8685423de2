/*
 * Turns the codes of a bank return into readable text and a class of event. Builder functions
 * expand literal rows into hashes keyed by the code text, and five such hashes (movements plus
 * reasons of refusal, settlement, write-off and fee) make up one table object. Obter keeps three
 * of these objects, built once and then read without change, and picks one by layout and bank. A
 * movement is looked up directly; a reason needs its movement too, because the movement's class
 * decides which reason hash is read. Unlisted codes yield a generic text holding the code instead
 * of an error.
 */
#include "billing/cobranca/CnabOcorrencias.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace {

// One row of the literal tables below. The pointers refer to string literals, so the row owns
// nothing and is cheap to copy; montar turns it into QStrings.
struct TLinhaTabela
{
    // Kept as text because the leading zero belongs to the key: "06" is found, "6" is not.
    const char* Codigo;
    // UTF-16, so the accented letters don't depend on the encoding of narrow literals.
    const char16_t* Texto;
    // Class of a movement, null in the reason tables. Motivo compares it with "liquidacao",
    // "baixa" and "tarifa", so a different spelling of one of these would silently send the reason
    // to the refusal table.
    const char* Tipo;
};

using THashTabela = QHash<QString, TOcorrenciaTabela>;

// Builds a lookup hash from literal rows. The strings are copied into QStrings, so the hash
// doesn't depend on the initializer list, which is gone once the builder's return statement ends.
THashTabela montar(std::initializer_list<TLinhaTabela> Linhas)
{
    THashTabela h;
    // The braces fill Texto first and Tipo second; both are QStrings, so swapping them would still
    // compile. A null Tipo becomes an empty string. Insert replaces an equal key, so of two rows
    // with the same code the later one wins without notice.
    for (const TLinhaTabela& l : Linhas)
        h.insert(QString::fromLatin1(l.Codigo), {QString::fromUtf16(l.Texto), QString::fromLatin1(l.Tipo ? l.Tipo : "")});
    return h;
}

// Movement codes of the CNAB 240 return (FEBRABAN's table, kept by the five banks).
THashTabela movimentos240()
{
    // The third column steers Motivo as well as classifying the event. "25" is a protest by its
    // text but is filed as "baixa", so its reason "14" reads "Protestado" from the write-off
    // table; filed as "protesto" it would read the refusal text for "14".
    return montar({
        {"02", u"Entrada Confirmada", "entrada"},
        {"03", u"Entrada Rejeitada", "rejeicao"},
        {"04", u"Transferência de Carteira/Entrada", "entrada"},
        {"05", u"Transferência de Carteira/Baixa", "baixa"},
        {"06", u"Liquidação", "liquidacao"},
        {"07", u"Confirmação do Recebimento da Instrução de Desconto", "alteracao"},
        {"08", u"Confirmação do Recebimento do Cancelamento do Desconto", "alteracao"},
        {"09", u"Baixa", "baixa"},
        {"11", u"Títulos em Carteira (Em Ser)", "outros"},
        {"12", u"Confirmação Recebimento Instrução de Abatimento", "alteracao"},
        {"13", u"Confirmação Recebimento Instrução de Cancelamento Abatimento", "alteracao"},
        {"14", u"Confirmação Recebimento Instrução Alteração de Vencimento", "alteracao"},
        {"17", u"Liquidação Após Baixa ou Liquidação Título Não Registrado", "liquidacao"},
        {"19", u"Confirmação Recebimento Instrução de Protesto", "protesto"},
        {"20", u"Confirmação Recebimento Instrução de Sustação/Cancelamento de Protesto", "protesto"},
        {"23", u"Remessa a Cartório (Aponte em Cartório)", "protesto"},
        {"24", u"Retirada de Cartório e Manutenção em Carteira", "protesto"},
        {"25", u"Protestado e Baixado (Baixa por Ter Sido Protestado)", "baixa"},
        {"26", u"Instrução Rejeitada", "rejeicao"},
        {"27", u"Confirmação do Pedido de Alteração de Outros Dados", "alteracao"},
        {"28", u"Débito de Tarifas/Custas", "tarifa"},
        {"29", u"Ocorrências do Pagador", "outros"},
        {"30", u"Alteração de Dados Rejeitada", "rejeicao"},
    });
}

// Reasons of a rejection (movements 02, 03, 26 and 30).
THashTabela rejeicoes240()
{
    // Also the fallback of Motivo for movements that are not a settlement, a write-off or a fee,
    // and shared with the CNAB 400 table of 748: a changed text shows in both layouts.
    return montar({
        {"01", u"Código do Banco Inválido", nullptr},
        {"02", u"Código do Registro Detalhe Inválido", nullptr},
        {"03", u"Código do Segmento Inválido", nullptr},
        {"04", u"Código de Movimento Não Permitido para Carteira", nullptr},
        {"05", u"Código de Movimento Inválido", nullptr},
        {"06", u"Tipo/Número de Inscrição do Beneficiário Inválidos", nullptr},
        {"07", u"Agência/Conta/DV Inválido", nullptr},
        {"08", u"Nosso Número Inválido", nullptr},
        {"09", u"Nosso Número Duplicado", nullptr},
        {"10", u"Carteira Inválida", nullptr},
        {"11", u"Forma de Cadastramento do Título Inválido", nullptr},
        {"12", u"Tipo de Documento Inválido", nullptr},
        {"13", u"Identificação da Emissão do Boleto Inválida", nullptr},
        {"14", u"Identificação da Distribuição do Boleto Inválida", nullptr},
        {"15", u"Características da Cobrança Incompatíveis", nullptr},
        {"16", u"Data de Vencimento Inválida", nullptr},
        {"17", u"Data de Vencimento Anterior a Data de Emissão", nullptr},
        {"18", u"Vencimento Fora do Prazo de Operação", nullptr},
        {"20", u"Valor do Título Inválido", nullptr},
        {"21", u"Espécie do Título Inválida", nullptr},
        {"23", u"Aceite Inválido", nullptr},
        {"24", u"Data da Emissão Inválida", nullptr},
        {"26", u"Código de Juros de Mora Inválido", nullptr},
        {"27", u"Valor/Taxa de Juros de Mora Inválido", nullptr},
        {"37", u"Código para Protesto Inválido", nullptr},
        {"38", u"Prazo para Protesto Inválido", nullptr},
        {"44", u"Código da Moeda Inválido", nullptr},
        {"45", u"Nome do Pagador Não Informado", nullptr},
        {"46", u"Tipo/Número de Inscrição do Pagador Inválidos", nullptr},
        {"47", u"Endereço do Pagador Não Informado", nullptr},
        {"48", u"CEP Inválido", nullptr},
        {"49", u"CEP Sem Praça de Cobrança (Não Localizado)", nullptr},
        {"52", u"Unidade da Federação Inválida", nullptr},
        {"57", u"Código da Multa Inválido", nullptr},
        {"58", u"Data da Multa Inválida", nullptr},
        {"59", u"Valor/Percentual da Multa Inválido", nullptr},
        {"63", u"Entrada para Título já Cadastrado", nullptr},
    });
}

// Reasons of a settlement (06, 17): the channel.
THashTabela liquidacoes240()
{
    // Shared by the three tables of Obter, so an edit reaches both CNAB 400 returns too. There it
    // serves other movements as well, such as "15", which is classed "liquidacao" for 001 and 748.
    return montar({
        {"01", u"Por Saldo", nullptr},
        {"02", u"Por Conta", nullptr},
        {"03", u"Liquidação no Guichê de Caixa em Dinheiro", nullptr},
        {"04", u"Compensação Eletrônica", nullptr},
        {"05", u"Compensação Convencional", nullptr},
        {"06", u"Por Meio Eletrônico", nullptr},
        {"07", u"Após Feriado Local", nullptr},
        {"08", u"Em Cartório", nullptr},
        {"30", u"Liquidação no Guichê de Caixa em Cheque", nullptr},
        {"31", u"Liquidação em Banco Correspondente", nullptr},
        {"32", u"Liquidação Terminal de Auto-Atendimento", nullptr},
        {"33", u"Liquidação na Internet (Home banking)", nullptr},
        {"34", u"Liquidado Office Banking", nullptr},
        {"35", u"Liquidado Correspondente em Dinheiro", nullptr},
        {"36", u"Liquidado Correspondente em Cheque", nullptr},
        {"37", u"Liquidado por meio de Central de Atendimento (Telefone)", nullptr},
        {"61", u"Liquidação via PIX", nullptr},
    });
}

// Reasons of a write-off (09).
THashTabela baixas240()
{
    // Read for any movement classed "baixa", which in CNAB 240 means "05" and "25" besides "09",
    // and in the CNAB 400 tables "09" and "10". Shared by the three tables.
    return montar({
        {"09", u"Comandada Banco", nullptr},
        {"10", u"Comandada Cliente Arquivo", nullptr},
        {"11", u"Comandada Cliente On-line", nullptr},
        {"12", u"Decurso Prazo - Cliente", nullptr},
        {"13", u"Decurso Prazo - Banco", nullptr},
        {"14", u"Protestado", nullptr},
        {"15", u"Título Excluído", nullptr},
    });
}

// Reasons of a fee (28).
THashTabela tarifas240()
{
    // Numbers overlap with the other reason tables, so a code means nothing without its movement:
    // "08" is "Custas de Protesto" here, "Em Cartório" for a settlement and "Nosso Número
    // Inválido" for a refusal. The 001 CNAB 400 table reaches these rows through movements "96",
    // "97" and "98".
    return montar({
        {"03", u"Tarifa de Sustação", nullptr},
        {"04", u"Tarifa de Protesto", nullptr},
        {"08", u"Custas de Protesto", nullptr},
        {"12", u"Tarifa de Registro", nullptr},
        {"14", u"Tarifa Título Pago Compensação", nullptr},
        {"15", u"Tarifa Título Baixado Não Pago", nullptr},
        {"16", u"Tarifa Alteração de Vencimento", nullptr},
        {"17", u"Tarifa Concessão Abatimento", nullptr},
        {"18", u"Tarifa Cancelamento de Abatimento", nullptr},
        {"19", u"Tarifa Concessão Desconto", nullptr},
        {"20", u"Tarifa Cancelamento Desconto", nullptr},
        {"22", u"Tarifa Título Pago Internet", nullptr},
        {"23", u"Tarifa Título Pago term. gerencial serviços", nullptr},
        {"24", u"Tarifa Título Pago Pág-Contas", nullptr},
        {"25", u"Tarifa Título Pago Fone Fácil", nullptr},
    });
}

// One bank and layout combination, immutable after construction: both lookups are const and work
// on hashes the object owns.
class TTabela final : public TTabelaOcorrencias
{
public:
    // Takes the hashes by value so that the builders' temporaries are moved in. The five
    // parameters have the same type, so the compiler won't notice swapped arguments; their order
    // must be movements, refusals, settlements, write-offs, fees.
    TTabela(THashTabela Movimentos, THashTabela Rejeicoes, THashTabela Liquidacoes, THashTabela Baixas,
            THashTabela Tarifas)
        : FMovimentos(std::move(Movimentos)), FRejeicoes(std::move(Rejeicoes)), FLiquidacoes(std::move(Liquidacoes)),
          FBaixas(std::move(Baixas)), FTarifas(std::move(Tarifas))
    {
    }
    // Text and class of a movement code, returned by value. The match is exact, with no trimming
    // or padding.
    TOcorrenciaTabela Movimento(const QString& Codigo) const override
    {
        const auto it = FMovimentos.constFind(Codigo);
        // An unlisted code still gives a usable result: "99" becomes "Ocorrência 99" with class
        // "outros", which also lets Motivo go on with a defined class.
        return it != FMovimentos.cend() ? *it : TOcorrenciaTabela{u"Ocorrência %1"_s.arg(Codigo), u"outros"_s};
    }
    // Text of a reason code in the context of its movement. In CNAB 240, reason "04" under
    // movement "06" (a settlement) gives "Compensação Eletrônica", while under "03" (a refusal) it
    // gives "Código de Movimento Não Permitido para Carteira".
    QString Motivo(const QString& Movimento, const QString& Codigo) const override
    {
        // The parameter hides the method of the same name, hence this->. Going through the method
        // rather than the hash gives unlisted movements the class "outros".
        const QString tipo = this->Movimento(Movimento).Tipo;
        // Refusals are the default: "rejeicao" has no branch of its own, and "entrada",
        // "alteracao", "protesto" and "outros" end up here as well.
        const THashTabela* t = &FRejeicoes;
        if (tipo == u"liquidacao"_s)
            t = &FLiquidacoes;
        else if (tipo == u"baixa"_s)
            t = &FBaixas;
        else if (tipo == u"tarifa"_s)
            t = &FTarifas;
        const auto it = t->constFind(Codigo);
        // An unlisted reason keeps its code visible, for example "Motivo 99". Only the text is
        // used, since reason rows carry an empty class.
        return it != t->cend() ? it->Texto : u"Motivo %1"_s.arg(Codigo);
    }

private:
    THashTabela FMovimentos, FRejeicoes, FLiquidacoes, FBaixas, FTarifas;
};

// The CNAB 400 return of 001: its own commands and the reasons of a refusal.
THashTabela movimentosBB400()
{
    // Equal numbers can differ from CNAB 240: "20" is an account debit classed "outros" here but a
    // protest instruction there, and "28" is "outros" here but a fee there. Rows can't be copied
    // between the tables without checking the class.
    return montar({
        {"02", u"Confirmação de Entrada de Título", "entrada"},
        {"03", u"Comando Recusado", "rejeicao"},
        {"05", u"Liquidado sem Registro", "liquidacao"},
        {"06", u"Liquidação Normal", "liquidacao"},
        {"07", u"Liquidação por Conta", "liquidacao"},
        {"08", u"Liquidação por Saldo", "liquidacao"},
        {"09", u"Baixa de Título", "baixa"},
        {"10", u"Baixa Solicitada", "baixa"},
        {"11", u"Títulos em Ser", "outros"},
        {"12", u"Abatimento Concedido", "alteracao"},
        {"13", u"Abatimento Cancelado", "alteracao"},
        {"14", u"Alteração de Vencimento do Título", "alteracao"},
        {"15", u"Liquidação em Cartório", "liquidacao"},
        {"19", u"Confirmação de Instrução de Protesto", "protesto"},
        {"20", u"Débito em Conta", "outros"},
        {"21", u"Alteração do Nome do Sacado", "alteracao"},
        {"22", u"Alteração do Endereço do Sacado", "alteracao"},
        {"23", u"Indicação de Encaminhamento a Cartório", "protesto"},
        {"24", u"Sustar Protesto", "protesto"},
        {"25", u"Dispensar Juros", "alteracao"},
        {"28", u"Manutenção de Título Vencido", "outros"},
        {"31", u"Conceder Desconto", "alteracao"},
        {"35", u"Cobrar Multa", "alteracao"},
        {"36", u"Dispensar Multa", "alteracao"},
        {"96", u"Despesas de Protesto", "tarifa"},
        {"97", u"Despesas de Sustação de Protesto", "tarifa"},
        {"98", u"Débito de Custas Antecipadas", "tarifa"},
    });
}

// Refusal reasons used with movimentosBB400 in place of rejeicoes240, because the numbering
// differs: "09" is an invalid due date here and a duplicated number in the CNAB 240 list.
THashTabela recusasBB400()
{
    return montar({
        {"01", u"Identificação Inválida", nullptr},
        {"02", u"Variação da Carteira Inválida", nullptr},
        {"03", u"Valor dos Juros por um Dia Inválido", nullptr},
        {"04", u"Valor do Desconto Inválido", nullptr},
        {"05", u"Espécie de Título Inválida para Carteira", nullptr},
        {"07", u"Prefixo da Agência Usuária Inválido", nullptr},
        {"08", u"Valor do Título/Apólice Inválido", nullptr},
        {"09", u"Data de Vencimento Inválida", nullptr},
        {"10", u"Fora do Prazo/Só Admissível na Carteira", nullptr},
        {"18", u"Endereço do Sacado Não Localizado ou Incompleto", nullptr},
        {"19", u"Código do Cedente Inválido", nullptr},
        {"20", u"Nome/Endereço do Cliente Não Informado", nullptr},
        {"21", u"Carteira Inválida", nullptr},
        {"27", u"Nome do Sacado/Cedente Inválido", nullptr},
        {"28", u"Data do Novo Vencimento Inválida", nullptr},
        {"30", u"Registro de Título já Liquidado", nullptr},
        {"33", u"Nosso Número já Existente", nullptr},
        {"37", u"Data de Emissão do Título Inválida", nullptr},
        {"38", u"Data do Vencimento Anterior à Data da Emissão do Título", nullptr},
        {"42", u"CEP/UF Inválido/Não Compatíveis", nullptr},
        {"46", u"Convênio Encerrado", nullptr},
        {"53", u"Título já se Encontra na Situação Pretendida", nullptr},
        {"56", u"Título Não Pertence ao Convenente", nullptr},
    });
}

// The CNAB 400 return of 748.
THashTabela movimentosSicredi400()
{
    // Some numbers part from both other movement tables: "24" is an entry refused for its CEP
    // here, so its reason comes from the refusals, while CNAB 240 and 001 class it as "protesto".
    return montar({
        {"02", u"Entrada Confirmada", "entrada"},
        {"03", u"Entrada Rejeitada", "rejeicao"},
        {"06", u"Liquidação Normal", "liquidacao"},
        {"09", u"Baixado Automaticamente via Arquivo", "baixa"},
        {"10", u"Baixado Conforme Instruções da Cooperativa de Crédito", "baixa"},
        {"12", u"Abatimento Concedido", "alteracao"},
        {"13", u"Abatimento Cancelado", "alteracao"},
        {"14", u"Vencimento Alterado", "alteracao"},
        {"15", u"Liquidação em Cartório", "liquidacao"},
        {"17", u"Liquidação Após Baixa", "liquidacao"},
        {"19", u"Confirmação de Recebimento de Instrução de Protesto", "protesto"},
        {"20", u"Confirmação de Recebimento de Instrução de Sustação de Protesto", "protesto"},
        {"23", u"Entrada de Título em Cartório", "protesto"},
        {"24", u"Entrada Rejeitada por CEP Irregular", "rejeicao"},
        {"27", u"Baixa Rejeitada", "rejeicao"},
        {"28", u"Tarifa", "tarifa"},
        {"30", u"Alteração Rejeitada", "rejeicao"},
        {"32", u"Instrução Rejeitada", "rejeicao"},
        {"33", u"Confirmação de Pedido de Alteração de Outros Dados", "alteracao"},
        {"34", u"Retirado de Cartório e Manutenção em Carteira", "protesto"},
        {"35", u"Aceite do Pagador", "outros"},
    });
}

} // namespace

// Chooses the table for a bank and layout. The reference stays valid until the statics are
// destroyed at program exit; the caller must not delete it.
const TTabelaOcorrencias& TTabelaOcorrencias::Obter(const QString& Banco, const QString& Layout)
{
    // Function statics are built on the first call, whichever table it asks for, and the language
    // makes that initialization safe between threads. Later calls cost just the comparisons below.
    static const TTabela febraban(movimentos240(), rejeicoes240(), liquidacoes240(), baixas240(), tarifas240());
    static const TTabela bb400(movimentosBB400(), recusasBB400(), liquidacoes240(), baixas240(), tarifas240());
    // Combines its own movements with the CNAB 240 reasons, refusals included; the 001 table above
    // replaces the refusals as well.
    static const TTabela sicredi400(movimentosSicredi400(), rejeicoes240(), liquidacoes240(), baixas240(), tarifas240());
    // The bank counts for this layout alone: "748" gets its own table and any other bank the one
    // of 001. The comparison is exact, so "cnab400" would fall through to the CNAB 240 table.
    if (Layout == u"CNAB400"_s)
        return Banco == u"748"_s ? sicredi400 : bb400;
    // Reached for any layout other than "CNAB400", an empty or unknown one included, whatever the
    // bank.
    return febraban;
}
