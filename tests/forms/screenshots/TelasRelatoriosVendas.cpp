// Pictures of the sales lists of the commissions screens: the passenger list of a March of
// travels, in memory.
#include "ScreenshotRegistry.h"
#include "TelasComuns.h"

#include "commissions/ListaPassageirosDataClient.h"
#include "commissions/ui/FormListaPassageiros.h"
#include "data/QueryDataSet.h"
#include "platform/Currency.h"
#include "platform/Field.h"
#include "forms/ui/PeriodoFrame.h"
#include "shell/ui/FormTabSheet.h"

#include <QCheckBox>

#include <QTabWidget>

using namespace Qt::StringLiterals;

void prepararTelasMarketing();

namespace {

class TFormListaPassageirosTela : public TFormListaPassageiros
{
public:
    TFormListaPassageirosTela() { SetPesquisarOnShow(false); }
    void AbrirConsulta() override {}
};

void prepararTelasRelatoriosVendas()
{
    prepararTelasVendas();
    prepararTelasMarketing();
}

} // namespace

ZINVO_SCREENSHOT(ListaPassageiros, "lista-passageiros")
{
    prepararTelasRelatoriosVendas();
    auto abas = std::make_unique<QTabWidget>();
    auto* form = new TFormListaPassageirosTela;
    TDmListaPassageiros& l = *form->ListaPassageiros();
    TQueryDataSet& ds = *l.cdsListaPassageiros;
    ds.OpenEmpty();
    const struct
    {
        int numero, venda, inicio, fim;
        const char *situacao, *nome, *produto, *fornecedor, *telefone, *email;
        int nascimento;
        double total;
        bool cancelado;
    } linhas[] = {
        {99401, 1, 20, 36, "F", "Ana Beatriz Lima", "Passagem Aérea", "Azul Celeste Linhas Aéreas", "1133334444", "ana.lima@example.com", 1990, 1420.00, false},
        {99401, 1, 20, 36, "F", "Bruno Lima", "Passagem Aérea", "Azul Celeste Linhas Aéreas", "", "", 0, 1420.00, false},
        {99402, 5, -4, 2, "A", "Carla Mendes", "Diárias de Hospedagem", "Mar Aberto Operadora", "", "carla.mendes@example.com", 1985, 1500.00, false},
        {99402, 5, -9, 10, "A", "Davi Rocha", "Passagem Aérea", "Azul Celeste Linhas Aéreas", "", "davi.rocha@example.com", 0, 1350.00, false},
        {99403, 3, 15, 22, "F", "Eva Santos", "Pacote Turístico", "Mar Aberto Operadora", "11988887777", "eva.santos@example.com", 2001, 1200.00, false},
        {99403, 3, 15, 22, "F", "Eva Santos", "Seguro Viagem", "Horizonte Seguros", "11988887777", "eva.santos@example.com", 2001, 380.00, true},
    };
    const QDate marco(2019, 3, 1);
    int i = 0;
    for (const auto& r : linhas) {
        ds.Append();
        l.VENDAS_PRODUTOS_PASSAGEIROS_ID->setAsString(u"00000000-0000-4000-9910-%1"_s.arg(++i, 12, 10, QLatin1Char('0')));
        l.VENDA_NUMERO->setAsInteger(r.numero);
        l.DATA_VENDA->setAsDate(marco.addDays(r.venda - 1));
        l.DATA_INICIO->setAsDate(marco.addDays(r.inicio - 1));
        l.DATA_FIM->setAsDate(marco.addDays(r.fim - 1));
        l.SITUACAO->setAsString(QString::fromLatin1(r.situacao));
        l.NOME->setAsString(QString::fromUtf8(r.nome));
        ds.FieldByName(u"PRODUTO_NOME"_s).setAsString(QString::fromUtf8(r.produto));
        ds.FieldByName(u"FORNECEDOR_NOME"_s).setAsString(QString::fromUtf8(r.fornecedor));
        ds.FieldByName(u"PAGANTE"_s).setAsString(u"Juliana Campos"_s);
        l.PAGANTE_ID->setAsString(u"00000000-0000-4000-9920-000000000001"_s);
        ds.FieldByName(u"TAXA_RAV"_s).setAsCurrency(Currency());
        ds.FieldByName(u"TELEFONE"_s).setAsString(QString::fromLatin1(r.telefone));
        l.EMAIL->setAsString(QString::fromLatin1(r.email));
        if (r.nascimento)
            l.DATA_NASCIMENTO->setAsDate(QDate(r.nascimento, 6, 15));
        l.VALOR_TOTAL->setAsCurrency(Currency::fromDouble(r.total));
        if (r.cancelado)
            l.DATA_CANCELAMENTO->setAsDate(marco.addDays(3));
        ds.Post();
    }
    ds.MergeChangeLog();
    ds.First();
    TFormTabSheet::Criar(form, abas.get());
    form->Periodo->SetDataInicio(marco);
    form->Periodo->SetDataFim(QDate(2019, 3, 31));
    form->CheckBoxCancelados->setChecked(true);
    form->AplicarVisao(0);
    abas->resize(1366, 600);
    return abas;
}
