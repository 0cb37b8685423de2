// Pictures of "Extrato Cartão de Crédito" grouped by card invoice and of "Movimentações" with a
// transfer and a movement of zero, over datasets filled in memory.
#include "ContasTela.h"
#include "ScreenshotRegistry.h"

#include "billing/ExtratoCartaoCreditoDataClient.h"
#include "billing/MovimentacoesDataClient.h"
#include "billing/ui/FormExtratoCartaoCreditoCon.h"
#include "billing/ui/FormMovimentacoesCon.h"
#include "data/QueryDataSet.h"
#include "forms/GridDataController.h"
#include "forms/GridTableView.h"
#include "forms/ui/ConfiguradorLookupComboBox.h"
#include "forms/ui/LookupComboBox.h"
#include "forms/ui/PeriodoFrame.h"
#include "platform/Currency.h"
#include "platform/Field.h"
#include "shell/ui/FormTabSheet.h"

#include <QCheckBox>
#include <QTabWidget>

using namespace Qt::StringLiterals;

ZINVO_SCREENSHOT(ExtratoCartaoCredito, "extrato-cartao-credito")
{
    prepararTelasFinanceiroTela();
    auto abas = std::make_unique<QTabWidget>();
    auto* form = new TFormExtratoCartaoCreditoCon;
    form->SetPesquisarOnShow(false);
    form->SetStoreGrid(false);
    TConfiguradorLookupComboBox::Executar(form->ComboCartao, contasTela(form, {{u"cartao", u"Cartão Corporativo"}}),
                                          ocComboListaFixa);
    TDmExtratoCartaoCreditoClient& e = *form->Extrato();
    e.cds->OpenEmpty();
    const QDate hoje = QDate::currentDate();
    const struct { int fatura; int dias; const char16_t *numero, *venda, *pessoa, *descricao; qint64 centavos; } linhas[] = {
        {1, -40, u"1301-5", u"2210", u"Companhia Aérea", u"Bilhetes São Paulo - Recife", -185000, },
        {1, -35, u"1302-3", nullptr, u"Hotel Atlântico", u"Diárias de fornecedor", -64000},
        {1, -33, u"1310-4", nullptr, u"Companhia Aérea", u"Estorno de taxa", 9000},
        {2, -12, u"1322-8", u"2231, 2232", u"Locadora Rápida", u"Locação de veículo", -42090},
        {2, -8, u"1325-2", u"2240", u"Seguradora Viagem", u"Seguro viagem - grupo", -31020},
        {2, -3, u"1330-9", nullptr, u"Posto Estrada", u"Combustível - visita técnica", -18950},
    };
    int n = 0;
    for (const auto& l : linhas) {
        e.cds->Append();
        e.CONTA_MOVIMENTO_ID->setAsString(u"00000000-0000-4000-9650-%1"_s.arg(++n, 12, 10, QChar(u'0')));
        e.FINANCEIRO_ID->setAsString(u"00000000-0000-4000-9651-%1"_s.arg(n, 12, 10, QChar(u'0')));
        e.FATURA_CARTAO_ID->setAsString(u"00000000-0000-4000-9652-%1"_s.arg(l.fatura, 12, 10, QChar(u'0')));
        e.CONTA->setAsString(u"Cartão Corporativo"_s);
        e.DATA->setAsDate(hoje.addDays(l.dias));
        e.NUMERO->setAsString(QString::fromUtf16(l.numero));
        e.VENCIMENTO->setAsDate(l.fatura == 1 ? hoje.addDays(-25) : hoje.addDays(6));
        if (l.fatura == 1)
            e.LIQUIDACAO->setAsDate(hoje.addDays(-25));
        if (l.venda)
            e.VENDA_NUMERO->setAsString(QString::fromUtf16(l.venda));
        e.PESSOA->setAsString(QString::fromUtf16(l.pessoa));
        e.DESCRICAO->setAsString(QString::fromUtf16(l.descricao));
        e.VALOR->setAsCurrency(Currency::fromCents(l.centavos));
        e.cds->Post();
    }
    e.cds->MergeChangeLog();
    e.cds->First();
    TFormTabSheet::Criar(form, abas.get());
    abas->resize(1280, 520);
    DepoisDeExibir(abas.get(), [form] {
        form->ComboCartao->setValue(u"cartao"_s);
        form->CheckSomenteAbertas->setChecked(false);
        form->AposPesquisar();
    });
    return abas;
}

ZINVO_SCREENSHOT(Movimentacoes, "movimentacoes")
{
    prepararTelasFinanceiroTela();
    auto abas = std::make_unique<QTabWidget>();
    auto* form = new TFormMovimentacoesCon;
    form->SetPesquisarOnShow(false);
    form->SetStoreGrid(false);
    TConfiguradorLookupComboBox::Executar(
        form->ComboConta, contasTela(form, {{u"bb", u"Banco do Brasil - Matriz"}, {u"caixa", u"Caixa da loja"}}),
        ocComboListaFixa);
    TDmMovimentacoesClient& m = *form->Movimentacoes();
    m.cdsMovimentacoes->OpenEmpty();
    const QDate hoje = QDate::currentDate();
    const struct { int dias; const char16_t *conta, *numero, *pessoa, *documento, *descricao; qint64 centavos; bool transferencia; } linhas[] = {
        {-6, u"Banco do Brasil - Matriz", u"1204", u"Marina Albuquerque", u"12345678909", u"Pacote Nordeste - entrada", 150000, false},
        {-5, u"Banco do Brasil - Matriz", u"1207", u"Imobiliária Central", u"11222333000181", u"Aluguel da loja", -420000, false},
        {-4, u"Caixa da loja", nullptr, nullptr, nullptr, u"Suprimento do caixa", 30000, true},
        {-4, u"Banco do Brasil - Matriz", nullptr, nullptr, nullptr, u"Suprimento do caixa", -30000, true},
        {-2, u"Caixa da loja", u"1215", u"Otávio Prates", u"98765432100", u"Ajuste de arredondamento", 0, false},
        {-1, u"Caixa da loja", u"1216", u"Família Albuquerque", u"12345678909", u"Hotel Gramado - saldo", 245000, false},
    };
    int n = 0;
    for (const auto& l : linhas) {
        m.cdsMovimentacoes->Append();
        m.CONTA_MOVIMENTO_ID->setAsString(u"00000000-0000-4000-9660-%1"_s.arg(++n, 12, 10, QChar(u'0')));
        if (!l.transferencia)
            m.FINANCEIRO_ID->setAsString(u"00000000-0000-4000-9661-%1"_s.arg(n, 12, 10, QChar(u'0')));
        m.DATA->setAsDate(hoje.addDays(l.dias));
        m.CONTA->setAsString(QString::fromUtf16(l.conta));
        m.EMPRESA_NOME->setAsString(u"Agência Central"_s);
        if (l.numero)
            m.NUMERO->setAsString(QString::fromUtf16(l.numero));
        if (l.pessoa)
            m.PESSOA_NOME->setAsString(QString::fromUtf16(l.pessoa));
        if (l.documento)
            m.PESSOA_DOCUMENTO->setAsString(QString::fromUtf16(l.documento));
        m.DESCRICAO->setAsString(QString::fromUtf16(l.descricao));
        m.MOEDA->setAsString(u"BRL"_s);
        m.VALOR->setAsCurrency(Currency::fromCents(l.centavos));
        m.cdsMovimentacoes->Post();
    }
    m.cdsMovimentacoes->MergeChangeLog();
    m.cdsMovimentacoes->First();
    TFormTabSheet::Criar(form, abas.get());
    abas->resize(1280, 480);
    DepoisDeExibir(abas.get(), [form, hoje] {
        form->Periodo->SetDataInicio(hoje.addDays(-7));
        form->Periodo->SetDataFim(hoje);
        if (TGridColumn* c = form->GridView->GetColumnByFieldName(u"MOVIMENTO"_s))
            c->SetVisible(true);
    });
    return abas;
}
