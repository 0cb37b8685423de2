// Pictures of the invoice generation screen: three closed sale lines, one without a rule, and
// below the invoices proposed for the first line, one of them refused by its check.
#include "ScreenshotRegistry.h"
#include "TelasComuns.h"

#include "data/DataSetHelper.h"
#include "data/LookupData.h"
#include "data/QueryDataSet.h"
#include "invoices/DmGeradorNotasFiscais.h"
#include "invoices/NotaFiscalDataClient.h"
#include "invoices/ui/FormGerarNotasFiscaisCon.h"
#include "platform/Field.h"
#include "sales/BaseVendaDataClient.h"
#include "shell/ui/FormTabSheet.h"

#include <QTabWidget>

using namespace Qt::StringLiterals;

namespace {

// The invoice generation form runs on rows written straight into its generator's datasets, with
// the query and the step after the search overridden to do nothing so that they leave those rows
// alone. Sale lines go into one dataset and proposed invoices into another, tied together by
// VENDAS_PRODUTOS_ID. Both are filled before the default filter is set and the form is put into a
// tab of the returned QTabWidget.
class TFormGerarNotasFiscaisTela : public TFormGerarNotasFiscaisCon
{
public:
    TFormGerarNotasFiscaisTela() { SetPesquisarOnShow(false); }
    void AbrirConsulta() override {}
    // The proposals are the picture's own, not the rules'.
    void AposPesquisar() override {}
};

// The block fills the fourth group and the number is padded to 12 digits: gnftId(9900, 1) gives
// 00000000-0000-4000-9900-000000000001. The block is not padded, so it needs four digits to keep
// the usual GUID shape.
QString gnftId(int bloco, int n) { return u"00000000-0000-4000-%1-%2"_s.arg(bloco).arg(n, 12, 10, QLatin1Char('0')); }

} // namespace

ZINVO_SCREENSHOT(GerarNotasFiscais, "gerar-notas-fiscais")
{
    prepararTelasVendas();
    TLookup& lookup = GetLookup();
    // Another screen in the same run may have registered this class already, so it is added only
    // when absent.
    if (!lookup.ClassesRegistradas().contains(&TDmBaseVendaClient::staticMetaObject))
        lookup.Registrar<TDmBaseVendaClient>();
    auto abas = std::make_unique<QTabWidget>();
    auto* form = new TFormGerarNotasFiscaisTela;
    TDmGeradorNotasFiscais& dm = *form->Gerador();
    TQueryDataSet& ds = *dm.cdsVendasProdutos;
    ds.OpenEmpty();
    const struct
    {
        int numero;
        const char *pagante, *produto, *fornecedor, *representante;
        double total, receitas, servicos;
        const char* erro;
    } linhas[] = {
        {99301, "Juliana Campos", "Passagem Aérea", "Azul Celeste Linhas Aéreas", "", 2870.00, 190.00, 190.00, nullptr},
        {84003, "Sabrina Castro", "Outros", "Mar Aberto Operadora", "Rota Sul Representações", 7200.00, 720.00, 0.00,
         "Regra para a geração das notas fiscais não encontrada."},
        {84004, "Construtora Horizonte Azul", "Passagem Aérea", "Azul Celeste Linhas Aéreas", "", 15740.00, 420.00, 420.00,
         nullptr},
    };
    int i = 0;
    for (const auto& l : linhas) {
        ds.Append();
        const QString id = gnftId(9900, ++i);
        dm.VENDAS_PRODUTOS_ID->setAsString(id);
        ds.FieldByName(u"VENDA_NUMERO"_s).setAsInteger(l.numero);
        // The counter was already raised for the ID, so the three lines are dated 18, 17 and 16
        // December.
        dm.DATA_VENDA->setAsDate(QDate(2026, 12, 19).addDays(-i));
        dm.SITUACAO->setAsString(u"F"_s);
        dm.STATUS->setAsInteger(0);
        dm.PAGANTE->setAsString(QString::fromUtf8(l.pagante));
        ds.FieldByName(u"PRODUTO"_s).setAsString(QString::fromUtf8(l.produto));
        ds.FieldByName(u"FORNECEDOR"_s).setAsString(QString::fromUtf8(l.fornecedor));
        ds.FieldByName(u"REPRESENTANTE"_s).setAsString(QString::fromUtf8(l.representante));
        dm.VALOR_TOTAL->setAsCurrency(Currency::fromDouble(l.total));
        dm.RECEITAS->setAsCurrency(Currency::fromDouble(l.receitas));
        dm.GERADOR_NF_VALOR_SERVICOS->setAsCurrency(Currency::fromDouble(l.servicos));
        // The message is kept in the module's error map under the line's ID, not in a field of the
        // row. Only sale 84003 gets one.
        if (l.erro)
            dm.Erros().insert(id, QString::fromUtf8(l.erro));
        ds.Post();
    }
    ds.MergeChangeLog();
    TDmNotaFiscal& nf = *dm.NotaFiscal();
    nf.cdsNotaFiscal->OpenEmpty();
    const struct
    {
        const char *tomador, *formula;
        double valor;
        const char* erro;
    } notas[] = {
        {"Azul Celeste Transportes Aéreos S.A.", "Cálculo: Comissão + Over", 144.00, nullptr},
        {"Juliana Campos", "Cálculo: Taxa DU + Taxa RAV", 46.00, nullptr},
        {"Mar Aberto Turismo Ltda.", "(Nota Fiscal complementar) Cálculo: Comissão", -20.00,
         "Valor da nota fiscal deve ser maior ou igual a zero."},
    };
    // The first two amounts, 144.00 and 46.00, add up to the 190.00 of services on sale 99301.
    // Keep them in step when changing the samples.
    int n = 0;
    for (const auto& x : notas) {
        TDataSetHelper::ExecutarSemEventosPost(*nf.cdsNotaFiscal, [&] {
            nf.cdsNotaFiscal->Append();
            nf.NOTA_FISCAL_ID->setAsString(gnftId(9810, ++n));
            // All three invoices hang on the first sale line, whatever their own number.
            nf.VENDAS_PRODUTOS_ID->setAsString(gnftId(9900, 1));
            nf.NOME_RAZAO_SOCIAL->setAsString(QString::fromUtf8(x.tomador));
            nf.REGRA_FORMULA->setAsString(QString::fromUtf8(x.formula));
            nf.VALOR_TOTAL->setAsCurrency(Currency::fromDouble(x.valor));
            if (x.erro)
                nf.ERROS->setAsString(QString::fromUtf8(x.erro));
            // An invoice is ticked for generation only when it has no error: the one of -20.00
            // gets false, the other two true.
            nf.GERAR->setAsBoolean(!x.erro);
            nf.cdsNotaFiscal->Post();
        });
    }
    // The loop left the cursor on the last sale, while the invoices belong to the first.
    ds.First();
    form->PreencherFiltroPadrao();
    TFormTabSheet::Criar(form, abas.get());
    abas->resize(1366, 640);
    return abas;
}
