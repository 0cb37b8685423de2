#include "finance/RegraFaturamentoConsts.h"

using namespace Qt::StringLiterals;

QString RegraFaturamentoConsts::Codigo(TRegraFaturamentoMovimento Movimento)
{
    switch (Movimento) {
    case TRegraFaturamentoMovimento::tmTodos: return u"todos"_s;
    case TRegraFaturamentoMovimento::tmPagar: return u"pagar"_s;
    case TRegraFaturamentoMovimento::tmReceber: return u"receber"_s;
    }
    return {};
}

QString RegraFaturamentoConsts::Caption(TRegraFaturamentoMovimento Movimento)
{
    switch (Movimento) {
    case TRegraFaturamentoMovimento::tmTodos: return u"[ Todos ]"_s;
    case TRegraFaturamentoMovimento::tmPagar: return u"A pagar para o fornecedor"_s;
    case TRegraFaturamentoMovimento::tmReceber: return u"A receber do fornecedor"_s;
    }
    return {};
}

bool RegraFaturamentoConsts::DeCodigo(const QString& Codigo, TRegraFaturamentoMovimento& Movimento)
{
    for (TRegraFaturamentoMovimento m :
         {TRegraFaturamentoMovimento::tmTodos, TRegraFaturamentoMovimento::tmPagar, TRegraFaturamentoMovimento::tmReceber}) {
        if (RegraFaturamentoConsts::Codigo(m) == Codigo) {
            Movimento = m;
            return true;
        }
    }
    return false;
}

const QList<ContaConsts::TRotulo>& RegraFaturamentoConsts::RotulosPessoas()
{
    static const QList<ContaConsts::TRotulo> rotulos = {
        {u"REGRA_FATURAMENTO_PESSOA_ID"_s, u"Regra Faturamento Pessoa"_s},
        {u"PESSOA_ID"_s, u"Pessoa ID"_s},
        {u"PESSOA_NOME"_s, u"Pessoa"_s},
        {u"PESSOA_TIPO"_s, u"Tipo"_s},
    };
    return rotulos;
}

const QList<ContaConsts::TRotulo>& RegraFaturamentoConsts::RotulosRegras()
{
    static const QList<ContaConsts::TRotulo> rotulos = {
        {u"REGRA_FATURAMENTO_ID"_s, u"Regra Faturamento"_s},
        {u"REGRA_FATURAMENTO_PESSOA_ID"_s, u"Regra Faturamento Pessoa"_s},
        {u"PRODUTO_ID"_s, u"Produto"_s},
        {u"DESTINO"_s, u"Destino"_s},
        {u"FORNECEDOR_ID"_s, u"Fornecedor ID"_s},
        {u"FORNECEDOR_NOME"_s, u"Fornecedor"_s},
        {u"FECHAMENTO"_s, u"Período"_s},
        {u"PRAZO"_s, u"Dias"_s},
        {u"FATURAR_POR_DATA"_s, u"Referência faturamento"_s},
        {u"VENCIMENTO_FERIADO_FDS"_s, u"Vencimento em sábado ou domingo"_s},
        {u"INICIO_SEMANA"_s, u"Início da semana"_s},
        {u"PERIODO_CUSTOMIZADO"_s, u"Período customizado"_s},
        {u"VENCIMENTO_PERIODO_CUSTOMIZADO"_s, {}},
        {u"MOVIMENTO"_s, u"Movimento"_s},
        {u"DESCRICAO"_s, u"Descrição"_s},
        {u"SOLICITANTE_ID"_s, {}},
        {u"SOLICITANTE_NOME"_s, u"Solicitante"_s},
        {u"CENTRO_CUSTO"_s, u"Centro de Custo"_s},
    };
    return rotulos;
}
