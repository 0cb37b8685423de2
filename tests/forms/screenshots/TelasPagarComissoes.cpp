// Picture of the payment screen over in-memory rows: two persons grouped with the sums of their
// marked rows, one row unmarked and one negative.
#include "ScreenshotRegistry.h"
#include "TelasComuns.h"

#include "commissions/ui/FormPagarComissoes.h"
#include "data/QueryDataSet.h"
#include "forms/GridDataController.h"
#include "forms/GridTableView.h"
#include "platform/Field.h"

#include <QDate>

using namespace Qt::StringLiterals;

// Builds the form with no search of its own: it opens the data module's dataset empty, appends
// five literal rows, then runs the form's after-search step by hand and returns the form for the
// picture. The order matters, since the step and the grid refresh must come after the last Post to
// work on the full set of rows.
ZINVO_SCREENSHOT(PagarComissoes, "comissao-pagar")
{
    prepararTelasComissoes();
    auto f = std::make_unique<TFormPagarComissoes>();
    f->SetStoreGrid(false);
    f->SetPesquisarOnShow(false);
    auto* dm = TCustomDM::Criar<TDmPagarComissoes>(f.get());
    f->SetDataModule(dm);
    TQueryDataSet& ds = *dm->cdsComissoesGeradas;
    ds.OpenEmpty();
    // Marked rows add up to 594.60 for the first person (420.00 + 209.60 - 35.00) and 99.80 for
    // the second, whose 25.00 row is left out.
    const struct
    {
        const char *pessoaID, *pessoa, *pagante, *produto, *valor;
        int venda;
        bool gerar;
    } linhas[] = {
        {"00000000-0000-4000-9d00-0000000000a1", "Patrícia Nunes", "Carla Mendes", "Passagem Aérea", "420.00", 84003, true},
        {"00000000-0000-4000-9d00-0000000000a1", "Patrícia Nunes", "João Batista", "Hospedagem", "209.60", 84007, true},
        {"00000000-0000-4000-9d00-0000000000a1", "Patrícia Nunes", "João Batista", "Estorno de comissão", "-35.00", 84007, true},
        {"00000000-0000-4000-9d00-0000000000a2", "Otávio Rezende", "Lúcia Prado", "Pacote Nordeste", "99.80", 84012, true},
        {"00000000-0000-4000-9d00-0000000000a2", "Otávio Rezende", "Lúcia Prado", "Seguro Viagem", "25.00", 84012, false},
    };
    int n = 0;
    for (const auto& l : linhas) {
        ds.Append();
        // The increment here also drives the sale date below; padding to three digits gives ids
        // ending in c001 to c005, unique per row.
        dm->VENDAS_COMISSAO_ID->setAsString(u"00000000-0000-4000-9d00-00000000c%1"_s.arg(++n, 3, 10, QChar(u'0')));
        dm->PESSOA_ID->setAsString(QString::fromLatin1(l.pessoaID));
        // Accented names need UTF-8 decoding; Latin-1 would garble them.
        dm->PESSOA->setAsString(QString::fromUtf8(l.pessoa));
        ds.FieldByName(u"PAGANTE"_s).setAsString(QString::fromUtf8(l.pagante));
        ds.FieldByName(u"PRODUTO_DESCRICAO"_s).setAsString(QString::fromUtf8(l.produto));
        ds.FieldByName(u"VENDA"_s).setAsInteger(l.venda);
        ds.FieldByName(u"DATA_VENDA"_s).setAsDate(QDate::currentDate().addDays(-n * 3));
        // The parse result is dereferenced unchecked, so each literal must be a valid amount.
        dm->VALOR->setAsCurrency(*Currency::parse(QString::fromLatin1(l.valor)));
        dm->VALOR_RETIDO->setAsCurrency(Currency());
        // Nothing is withheld, so the balance equals the full value.
        dm->SALDO->setAsCurrency(*Currency::parse(QString::fromLatin1(l.valor)));
        dm->EMPRESA_ID->setAsString(u"00000000-0000-4000-9d00-0000000000e1"_s);
        dm->GERAR->setAsBoolean(l.gerar);
        ds.Post();
    }
    f->AposPesquisar();
    f->GridView->DataController()->Refresh();
    f->resize(1100, 520);
    return f;
}
