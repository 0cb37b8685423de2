/*
 * Feeds a gathered debit authorisation to the report engine. Imprimir checks the permission, keeps
 * a pointer to the data and starts a preview or a preparation. ConfigurarDados then binds the two
 * report datasets to that data, and ReportGetValue answers the layout's computed variables from
 * it. Imprimir must therefore come first, and the data must stay alive while the report is being
 * produced.
 */
#include "payments/BaseAutorizacaoDebitoReport.h"

#include "data/Analytics.h"
#include "data/AutorizacaoIntf.h"
#include "data/DataSetHelper.h"
#include "data/StringHelperEx.h"
#include "payments/DmAutorizacaoDebito.h"
#include "payments/WebConfigUtils.h"
#include "platform/ClientDataSet.h"
#include "platform/Field.h"

using namespace Qt::StringLiterals;

TDmBaseAutorizacaoDebitoReport::TDmBaseAutorizacaoDebitoReport(QObject* owner) : TDmBaseRelatorioCabecalho(owner)
{
    frxValores = AdicionarDataSetRelatorio(u"Valores"_s);
    const std::pair<const char16_t*, const char16_t*> aliases[] = {
        {u"VALOR_PARCELA", u"Valor Parcela"},
        {u"PARCELAS", u"Parcelas"},
        {u"VALOR", u"Valor"},
        {u"VALOR_PRIMEIRA_PARCELA", u"Primeira Parcela"},
        {u"VENDA_NUMERO", u"Venda Nº"},
        {u"NOME_RAZAO_SOCIAL", u"Nome/Razão Social"},
        {u"TELEFONE", u"Telefone"},
        {u"CPF_CNPJ", u"CPF/CNPJ"},
        {u"OPERADORA_CARTAO", u"Operadora Cartão"},
        {u"TITULAR_CARTAO", u"Titular Cartão"},
        {u"NUMERO_CARTAO", u"Número Cartão"},
        {u"CVV_CARTAO", u"Cvv Cartão"},
        {u"VALIDADE_CARTAO", u"Validade Cartão"},
        {u"FORNECEDORES", u"Fornecedores"},
        {u"EMPRESA_ID", u""},
        {u"REPRESENTANTE", u"Representante"},
    };
    for (const auto& [campo, alias] : aliases)
        frxValores->DefinirAlias(QString::fromUtf16(campo), QString::fromUtf16(alias));
    frxPassageiros = AdicionarDataSetRelatorio(u"Passageiros"_s);
    frxPassageiros->DefinirAlias(u"NOME"_s, u"Nome"_s);
}

TRelatorio* TDmBaseAutorizacaoDebitoReport::Imprimir(TDmAutorizacaoDebito& AutorizacaoDebito, int Acao)
{
    // Checked against the sale's company, before anything in the report is changed.
    Autorizacao()->CheckPermission(QString::fromLatin1(PermissaoImprimir), AutorizacaoDebito.EMPRESA_ID->AsString());
    FAutorizacaoDebito = &AutorizacaoDebito;
    Report().Nome = u"Autorização de débito - Venda Nº "_s + AutorizacaoDebito.VENDA_NUMERO->AsString();
    switch (Acao) {
    case acVisualizar:
        Visualizar();
        return nullptr;
    case acPreparar: {
        TRelatorio& r = Preparar();
        // The pointer refers to the report that Preparar hands out by reference, so the caller
        // must not delete it.
        return r.Preparado().Vazio() ? nullptr : &r;
    }
    default:
        return nullptr;
    }
}

void TDmBaseAutorizacaoDebitoReport::ConfigurarDados()
{
    TDmBaseRelatorioCabecalho::ConfigurarDados();
    Q_ASSERT(FAutorizacaoDebito);
    DefinirEmpresa(FAutorizacaoDebito->EMPRESA_ID->AsString());
    frxValores->setDataSet(FAutorizacaoDebito->cdsDados);
    frxPassageiros->setDataSet(FAutorizacaoDebito->cdsPassageiros);
    // The names are copied because the second column needs a passenger other than the one on the
    // dataset's current row.
    FPassageiros = TDataSetHelper::ToStringList(*FAutorizacaoDebito->cdsPassageiros, *FAutorizacaoDebito->PASSAGEIRO_NOME);
}

void TDmBaseAutorizacaoDebitoReport::RastrearImpressao()
{
    TDmBaseRelatorioCabecalho::RastrearImpressao();
    // Unlike the other methods, this one accepts missing data and then reports "Não".
    const bool mascara = FAutorizacaoDebito && FAutorizacaoDebito->FMascararNumeroCartao;
    GetAnalytics().TrackEvent(u"Autorização de Débito: Máscara no Número"_s, mascara ? u"Sim"_s : u"Não"_s, 1,
                              Variante());
}

QString TDmBaseAutorizacaoDebitoReport::TextoValor(Currency Valor, int Parcelas, Currency PrimeiraParcela,
                                                   Currency ValorParcela)
{
    // Parcelas already excludes the first instalment, as CalcularValores leaves it: 1000 in 4 with
    // 100 first prints "1 x R$ 100,00 + 3 x R$ 300,00".
    if (PrimeiraParcela > Currency())
        return TStringHelperEx::Format(u"1 x %m + %d x %m"_s, PrimeiraParcela, Parcelas, ValorParcela);
    return TStringHelperEx::Format(u"%m em %d parcela(s)"_s, Valor, Parcelas);
}

void TDmBaseAutorizacaoDebitoReport::ReportGetValue(const QString& VarName, QVariant& Value)
{
    if (VarName == u"TextoAutorizacaoDebito"_s) {
        Value = TWebConfigUtils::Texto(u"TextoAutorizacaoDebito"_s, FAutorizacaoDebito->EMPRESA_ID->AsString());
        return;
    }
    if (VarName == u"TextoValor"_s) {
        const TDmAutorizacaoDebito& d = *FAutorizacaoDebito;
        Value = TextoValor(d.VALOR->AsCurrency(), d.PARCELAS->AsInteger(), d.VALOR_PRIMEIRA_PARCELA->AsCurrency(),
                           d.VALOR_PARCELA->AsCurrency());
        return;
    }
    // The second column of the passengers' row: the one after the row printed (Line# is 1-based).
    if (VarName == u"PassageiroAoLado"_s) {
        Value = FPassageiros.value(Report().LinhaAtual());
        return;
    }
    // Names not handled above go to the base report.
    TDmBaseRelatorioCabecalho::ReportGetValue(VarName, Value);
}
