/*
 * Turns a fixed table of ids and column names into a list of money fields, taking each label from
 * the line dataset of the sale module that GetLookup() hands out. The constructor fills its own
 * list through CarregarLista. The other operations are static and work on whatever list the caller
 * passes, so a screen can load a list, cut it down with one of the two id lists and show the
 * result as a readable sum. No amount is computed here, only ids, labels and text.
 */
#include "sales/VendaCamposReceitaDesconto.h"

#include "data/LookupData.h"
#include "data/Log.h"
#include "data/QueryDataSet.h"
#include "platform/Field.h"
#include "sales/BaseVendaDataClient.h"

using namespace Qt::StringLiterals;

namespace {

struct TEntradaCatalogo
{
    const char* ID;
    const char* FieldName;
};

// The order here is the order of each loaded list. An ID need not resemble its column:
// "TaxaServicoPassageiros" reads FEE_AGENCIA. Rules are matched by ID, so renaming one would leave
// stored rules pointing at nothing.
const TEntradaCatalogo Catalogo[] = {
    {"ValorTotal", "VALOR_TOTAL"},
    {"TotalProdutos", "TOTAL_PRODUTOS"},
    {"TotalTaxas", "TOTAL_TAXAS"},
    {"Receitas", "RECEITAS"},
    {"TaxaDU", "TAXA_DU"},
    {"TaxaRAV", "TAXA_RAV"},
    {"TaxaServico", "TAXA_SERVICO"},
    {"TaxaServicoPassageiros", "FEE_AGENCIA"},
    {"ValorComissao", "VALOR_COMISSAO"},
    {"ValorOver", "VALOR_OVER"},
    {"TaxaCCDU", "TAXA_CC_DU"},
    {"TaxaCCRAV", "TAXA_CC_RAV"},
    {"Desconto", "DESCONTO"},
    {"TotalDesconto", "TOTAL_DESCONTO"},
    {"ValorComissaoIntermediario", "VALOR_COMISSAO_INTERMEDIARIO"},
    {"ValorOverIntermediario", "VALOR_OVER_INTERMEDIARIO"},
    {"DescontoTaxaRAV", "DESCONTO_TAXA_RAV"},
    {"DescontoTaxaDU", "DESCONTO_TAXA_DU"},
    {"Abatimentos", "ABATIMENTOS"},
};

// Shown to users only. It names parts that have no entry in Catalogo, such as the refunds and the
// supplier fine, so it can't be rebuilt from the table.
const QString TextoHintReceitas =
    u"(Taxa DU + Taxa RAV + Taxa Serviço Destacada + Taxa Serviço Oculta + Comissão + Over + Reembolso Fornecedor) - "
    u"(Desconto + Desconto Taxa DU + Desconto Taxa RAV + Taxa CC DU + Taxa CC RAV + Taxa Cartão Agência + "
    u"Comissão Intermediário + Over Intermediário + Reembolso Cliente +  Multa Fornecedor + Saldo Excluído)"_s;

} // namespace

TVendaCamposReceitaDesconto::TVendaCamposReceitaDesconto() { CarregarLista(FCampos); }

const QStringList& TVendaCamposReceitaDesconto::CamposComissao()
{
    // Built on the first call and then shared by reference. It holds the ids of Catalogo except
    // "TotalDesconto", in an order of its own; FiltrarCampos keeps the order of the list it
    // filters, not this one.
    static const QStringList campos = {
        u"Abatimentos"_s, u"TaxaCCDU"_s, u"Desconto"_s, u"ValorOver"_s, u"ValorComissao"_s,
        u"ValorComissaoIntermediario"_s, u"ValorOverIntermediario"_s, u"TaxaRAV"_s, u"TaxaServicoPassageiros"_s,
        u"TaxaServico"_s, u"TaxaDU"_s, u"TotalTaxas"_s, u"TotalProdutos"_s, u"ValorTotal"_s, u"TaxaCCRAV"_s,
        u"DescontoTaxaRAV"_s, u"DescontoTaxaDU"_s, u"Receitas"_s,
    };
    return campos;
}

const QStringList& TVendaCamposReceitaDesconto::CamposReceitas()
{
    // "Receitas" itself is left out, since these are the parts it is made of.
    static const QStringList campos = {
        u"TaxaDU"_s, u"TaxaRAV"_s, u"TaxaServico"_s, u"TaxaServicoPassageiros"_s, u"ValorComissao"_s, u"ValorOver"_s,
        u"TaxaCCDU"_s, u"TaxaCCRAV"_s, u"ValorComissaoIntermediario"_s, u"ValorOverIntermediario"_s, u"Desconto"_s,
        u"DescontoTaxaDU"_s, u"DescontoTaxaRAV"_s,
    };
    return campos;
}

QString TVendaCamposReceitaDesconto::HintReceitas() { return TextoHintReceitas; }

TListaCampos& TVendaCamposReceitaDesconto::CarregarLista(TListaCampos& ListaCampo)
{
    TDmBaseVendaClient* venda = GetLookup().Obter<TDmBaseVendaClient>();
    ListaCampo.clear();
    for (const TEntradaCatalogo& e : Catalogo) {
        // The label is copied as it stands at this moment, so a label changed later on the dataset
        // doesn't reach a list already loaded.
        const TField& campo = venda->cdsVendasProdutos->FieldByName(QString::fromLatin1(e.FieldName));
        const QString id = QString::fromLatin1(e.ID);
        ListaCampo.append({id, campo.FieldName(), campo.DisplayLabel(), id == u"Receitas"_s ? TextoHintReceitas : QString()});
    }
    return ListaCampo;
}

TListaCampos& TVendaCamposReceitaDesconto::FiltrarCampos(TListaCampos& Campos, const QStringList& Filtrar)
{
    // Runs from the end so that removing an entry doesn't shift the ones still to be visited.
    for (qsizetype i = Campos.size() - 1; i >= 0; --i) {
        if (!Filtrar.contains(Campos.at(i).ID, Qt::CaseSensitive))
            Campos.removeAt(i);
    }
    return Campos;
}

QString TVendaCamposReceitaDesconto::ExpressaoNumerica(const TListaCampos& CamposSomados,
                                                      const TListaCampos& CamposSubtraidos)
{
    // Added fields come first, then the subtracted ones, each group in the order of its list; two
    // empty lists give an empty string.
    QString r;
    for (const TCampo& c : CamposSomados) {
        if (!r.isEmpty())
            r += u" + "_s;
        r += c.DisplayLabel;
    }
    for (const TCampo& c : CamposSubtraidos) {
        if (!r.isEmpty())
            r += u" - "_s;
        r += c.DisplayLabel;
    }
    return r;
}

TCampo TVendaCamposReceitaDesconto::LocalizarCampo(const TListaCampos& Campos, const QString& ID)
{
    // The first match wins and is returned as a copy, so it outlives changes to the list.
    for (const TCampo& c : Campos) {
        if (c.ID == ID)
            return c;
    }
    TLog::Warning(u"Campo configurado na regra não encontrado: %s"_s, {ID});
    return {};
}
