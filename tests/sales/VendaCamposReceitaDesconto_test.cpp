#include "LogCaptura.h"
#include "IdsCampos.h"
#include "ServicosVendaTeste.h"

#include "data/LookupData.h"
#include "sales/BaseVendaDataClient.h"
#include "sales/VendaCamposReceitaDesconto.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The catalogue reads its labels from the shared sale module.
class CamposReceitaDesconto : public testing::Test
{
protected:
    static void SetUpTestSuite() { GetLookup().Registrar<TDmBaseVendaClient>(); }

    static TCampo campo(const TListaCampos& campos, const char* id)
    {
        return TVendaCamposReceitaDesconto::LocalizarCampo(campos, QString::fromLatin1(id));
    }

    TServicosVendaTeste servicos;
};

TEST_F(CamposReceitaDesconto, CatalogoNovoTemDezenoveCamposNaOrdemComOsRotulosDaLinha)
{
    const TVendaCamposReceitaDesconto catalogo;
    const TListaCampos& campos = catalogo.Campos();
    struct TEsperado
    {
        const char* id;
        const char* campo;
        const char* rotulo;
    };
    const TEsperado esperados[] = {
        {"ValorTotal", "VALOR_TOTAL", "Valor Total"},
        {"TotalProdutos", "TOTAL_PRODUTOS", "Total Produtos"},
        {"TotalTaxas", "TOTAL_TAXAS", "Total Taxas"},
        {"Receitas", "RECEITAS", "Receitas"},
        {"TaxaDU", "TAXA_DU", "Taxa DU"},
        {"TaxaRAV", "TAXA_RAV", "Taxa RAV"},
        {"TaxaServico", "TAXA_SERVICO", "Taxa de Serviço Destacada"},
        {"TaxaServicoPassageiros", "FEE_AGENCIA", "Taxa de Serviço Oculta"},
        {"ValorComissao", "VALOR_COMISSAO", "Valor Comissão"},
        // The line field's own label.
        {"ValorOver", "VALOR_OVER", "Valor Over"},
        {"TaxaCCDU", "TAXA_CC_DU", "Taxa CC DU"},
        {"TaxaCCRAV", "TAXA_CC_RAV", "Taxa CC RAV"},
        {"Desconto", "DESCONTO", "Desconto"},
        {"TotalDesconto", "TOTAL_DESCONTO", "Total Desconto"},
        {"ValorComissaoIntermediario", "VALOR_COMISSAO_INTERMEDIARIO", "Comissão Intermediário"},
        {"ValorOverIntermediario", "VALOR_OVER_INTERMEDIARIO", "Over Intermediário"},
        {"DescontoTaxaRAV", "DESCONTO_TAXA_RAV", "Desconto Taxa RAV"},
        {"DescontoTaxaDU", "DESCONTO_TAXA_DU", "Desconto Taxa DU"},
        {"Abatimentos", "ABATIMENTOS", "Abatimentos"},
    };
    ASSERT_EQ(campos.size(), qsizetype(std::size(esperados)));
    for (qsizetype i = 0; i < campos.size(); ++i) {
        SCOPED_TRACE(esperados[i].id);
        EXPECT_EQ(campos[i].ID, QString::fromLatin1(esperados[i].id));
        EXPECT_EQ(campos[i].FieldName, QString::fromLatin1(esperados[i].campo));
        EXPECT_EQ(campos[i].DisplayLabel, QString::fromUtf8(esperados[i].rotulo));
        EXPECT_EQ(campos[i].Hint.isEmpty(), campos[i].ID != u"Receitas"_s);
    }
    EXPECT_EQ(campo(campos, "Receitas").Hint,
              u"(Taxa DU + Taxa RAV + Taxa Serviço Destacada + Taxa Serviço Oculta + Comissão + Over + Reembolso "
              u"Fornecedor) - (Desconto + Desconto Taxa DU + Desconto Taxa RAV + Taxa CC DU + Taxa CC RAV + Taxa "
              u"Cartão Agência + Comissão Intermediário + Over Intermediário + Reembolso Cliente +  Multa Fornecedor + "
              u"Saldo Excluído)"_s);

    // Loading again empties the list first.
    TListaCampos lista = {TCampo{u"X"_s, {}, {}, {}}};
    EXPECT_EQ(TVendaCamposReceitaDesconto::CarregarLista(lista).size(), campos.size());
    EXPECT_EQ(lista.first().ID, u"ValorTotal"_s);
}

TEST_F(CamposReceitaDesconto, FiltrarMantemSoOsPedidosNaOrdemDoCatalogo)
{
    struct TCaso
    {
        const char* caso;
        QStringList filtro;
        QStringList esperado;
    };
    const TCaso casos[] = {
        {"two ids, given in reverse", {u"Desconto"_s, u"ValorTotal"_s}, {u"ValorTotal"_s, u"Desconto"_s}},
        {"an id outside the catalogue adds nothing", {u"ValorTotal"_s, u"Inexistente"_s}, {u"ValorTotal"_s}},
        {"the comparison is exact", {u"valortotal"_s, u"Desconto "_s}, {}},
        {"an empty filter empties the list", {}, {}},
    };
    for (const TCaso& c : casos) {
        SCOPED_TRACE(c.caso);
        TListaCampos campos;
        TVendaCamposReceitaDesconto::CarregarLista(campos);
        EXPECT_EQ(idsCampos(TVendaCamposReceitaDesconto::FiltrarCampos(campos, c.filtro)), c.esperado);
    }
}

TEST_F(CamposReceitaDesconto, ExpressaoNumericaSomaESubtrai)
{
    const TVendaCamposReceitaDesconto catalogo;
    const TListaCampos& t = catalogo.Campos();
    const TCampo total = campo(t, "ValorTotal"), over = campo(t, "ValorOver"), desconto = campo(t, "Desconto"),
                 taxaCC = campo(t, "TaxaCCDU");
    struct TCaso
    {
        const char* caso;
        TListaCampos somados, subtraidos;
        QString esperado;
    };
    const TCaso casos[] = {
        {"added and subtracted", {total, over}, {desconto}, u"Valor Total + Valor Over - Desconto"_s},
        {"only subtracted: no sign first", {}, {desconto, taxaCC}, u"Desconto - Taxa CC DU"_s},
        {"only added", {over}, {}, u"Valor Over"_s},
        {"nothing", {}, {}, QString()},
    };
    for (const TCaso& c : casos) {
        SCOPED_TRACE(c.caso);
        EXPECT_EQ(TVendaCamposReceitaDesconto::ExpressaoNumerica(c.somados, c.subtraidos), c.esperado);
    }
}

TEST_F(CamposReceitaDesconto, LocalizarDistingueMaiusculasERegistraOCampoQueFalta)
{
    const TVendaCamposReceitaDesconto catalogo;
    TLogCaptura& log = TLogCaptura::instance();
    log.limpar();
    EXPECT_EQ(campo(catalogo.Campos(), "Desconto").FieldName, u"DESCONTO"_s);
    EXPECT_TRUE(log.linhas().isEmpty());
    const TCampo nenhum = campo(catalogo.Campos(), "valorTotal");
    EXPECT_TRUE(nenhum.ID.isEmpty());
    EXPECT_TRUE(nenhum.FieldName.isEmpty());
    EXPECT_TRUE(log.linhas().contains(u"Campo configurado na regra não encontrado: valorTotal"_s)) << log.linhas().join(u'\n').toStdString();
}

} // namespace
