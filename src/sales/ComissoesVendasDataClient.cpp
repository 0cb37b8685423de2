/*
 * Keeps the commission rows of sales and sorts the fields named by a commission formula into those
 * added and those subtracted. The constructor builds the dataset from two tables, keeps pointers
 * to its fields and attaches handlers that fill defaults, derive the balance and guard inserts and
 * deletes. The function lookup is connected only when the rows are opened. GetCampos works from
 * the field list that OpenLookups loads, so that call has to come first.
 */
#include "sales/ComissoesVendasDataClient.h"

#include "data/AutorizacaoIntf.h"
#include "data/LookupData.h"
#include "data/ParamManager.h"
#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "platform/Field.h"
#include "sales/DefinicaoCampo.h"
#include "sales/DmFuncaoPessoa.h"

using namespace Qt::StringLiterals;

namespace {

// Each row gives name, type, size, flags, display format and label. A field that the constructor
// looks up by name has to be listed here.
const TDefinicaoCampo DefinicaoCamposComissao[] = {
    {"VENDAS_COMISSAO_ID", TFieldType::ftFixedChar, 36, dcObrigatorio|dcOculto|dcChave, nullptr, nullptr},
    {"VENDAS_ID", TFieldType::ftFixedChar, 36, dcOculto, nullptr, nullptr},
    {"VENDAS_PRODUTOS_ID", TFieldType::ftFixedChar, 36, dcOculto, nullptr, nullptr},
    {"FINANCEIRO_ID", TFieldType::ftFixedChar, 36, dcOculto, nullptr, nullptr},
    {"PESSOA_ID", TFieldType::ftFixedChar, 36, dcObrigatorio|dcOculto, nullptr, nullptr},
    {"FUNCAO_PESSOA_ID", TFieldType::ftFixedChar, 36, dcOculto, nullptr, nullptr},
    {"RESUMO_ID", TFieldType::ftString, 36, dcOculto|dcCliente, nullptr, nullptr},
    {"DATA_VENDA", TFieldType::ftDate, 0, dcCliente, nullptr, "Data"},
    {"NUMERO", TFieldType::ftInteger, 0, dcNaoGravado, nullptr, nullptr},
    {"PESSOA", TFieldType::ftString, 50, dcOculto|dcNaoGravado, nullptr, nullptr},
    {"FUNCAO", TFieldType::ftString, 30, dcPesquisa, nullptr, "Função"},
    {"PRODUTO", TFieldType::ftString, 50, dcNaoGravado, nullptr, nullptr},
    {"DOCUMENTO", TFieldType::ftString, 40, dcNaoGravado, nullptr, nullptr},
    {"VENDEDOR", TFieldType::ftString, 50, dcCliente, nullptr, "Vendedor"},
    {"INTERMEDIARIO", TFieldType::ftString, 50, dcCliente, nullptr, "Intermediário"},
    {"DESCRICAO", TFieldType::ftString, 500, dcObrigatorio, nullptr, nullptr},
    {"RECEITAS", TFieldType::ftCurrency, 0, dcCliente, nullptr, "Receitas"},
    {"PERCENTUAL_RECEITA", TFieldType::ftFMTBcd, 0, dcCliente, "0.00%", "% da receita"},
    {"CALCULADA", TFieldType::ftFixedChar, 1, dcOculto, nullptr, nullptr},
    {"SALDO_FINANCEIRO_ID", TFieldType::ftFixedChar, 36, dcOculto, nullptr, nullptr},
    {"EMPRESA_ID", TFieldType::ftFixedChar, 36, dcObrigatorio|dcOculto, nullptr, nullptr},
    {"VALOR", TFieldType::ftCurrency, 0, dcObrigatorio, nullptr, nullptr},
    {"VALOR_RETIDO", TFieldType::ftCurrency, 0, dcObrigatorio, nullptr, nullptr},
    {"SALDO", TFieldType::ftCurrency, 0, dcObrigatorio, nullptr, nullptr},
    {"STATUS", TFieldType::ftInteger, 0, dcOculto|dcNaoGravado, nullptr, nullptr},
    {"PRODUTO_CANCELADO", TFieldType::ftBoolean, 0, dcCliente, nullptr, "Produto Cancelado"},
};
// Labels for fields whose row above has none; no field gets a label from both tables.
const TRotuloCampo RotulosComissao[] = {
    {"VENDAS_COMISSAO_ID", "VENDAS_COMISSAO_ID"},
    {"VENDAS_ID", "VENDAS_ID"},
    {"VENDAS_PRODUTOS_ID", "VENDAS_PRODUTOS_ID"},
    {"FINANCEIRO_ID", "FINANCEIRO_ID"},
    {"PESSOA_ID", "PESSOA_ID"},
    {"FUNCAO_PESSOA_ID", "FUNCAO_PESSOA_ID"},
    {"NUMERO", "Venda Nº"},
    {"PESSOA", "Pessoa"},
    {"PRODUTO", "Produto"},
    {"DOCUMENTO", "Documento"},
    {"DESCRICAO", "Cálculo Utilizado"},
    {"CALCULADA", "CALCULADA"},
    {"SALDO_FINANCEIRO_ID", "SALDO_FINANCEIRO_ID"},
    {"EMPRESA_ID", "EMPRESA_ID"},
    {"VALOR", "Comissão calculada"},
    {"VALOR_RETIDO", "Valor Retido"},
    {"SALDO", "Saldo"},
    {"STATUS", "Status"},
};

// What a commission base subtracts; the intermediary's own commission and over are subtracted
// from everyone's base but the intermediary's.
const QStringList CamposSubtrair = {u"Desconto"_s, u"TaxaCCDU"_s, u"TaxaCCRAV"_s, u"Abatimentos"_s,
                                    u"DescontoTaxaRAV"_s, u"DescontoTaxaDU"_s};
const QStringList CamposIntermediario = {u"ValorComissaoIntermediario"_s, u"ValorOverIntermediario"_s};

} // namespace

TDmComissoesVendas::TDmComissoesVendas(QObject* owner) : TCustomDM(owner)
{
    cdsVendasComissao = AddDataSet(u"cdsVendasComissao"_s);
    cdsVendasComissao->setProviderName(u"dspVendasComissao"_s);
    TDefinicaoCampo::Criar(*cdsVendasComissao, DefinicaoCamposComissao);
    DefinirRotulosCampos(*cdsVendasComissao, RotulosComissao);
    // The fields have to be created before this lookup runs; the handlers below work through the
    // pointers it stores.
    const auto campo = [this](const char* nome) { return &cdsVendasComissao->FieldByName(QString::fromLatin1(nome)); };
    VENDAS_COMISSAO_ID = campo("VENDAS_COMISSAO_ID");
    VENDAS_ID = campo("VENDAS_ID");
    VENDAS_PRODUTOS_ID = campo("VENDAS_PRODUTOS_ID");
    PESSOA_ID = campo("PESSOA_ID");
    DESCRICAO = campo("DESCRICAO");
    EMPRESA_ID = campo("EMPRESA_ID");
    VALOR = campo("VALOR");
    VALOR_RETIDO = campo("VALOR_RETIDO");
    SALDO = campo("SALDO");
    PESSOA = campo("PESSOA");
    FUNCAO = campo("FUNCAO");
    PRODUTO = campo("PRODUTO");
    DOCUMENTO = campo("DOCUMENTO");
    CALCULADA = campo("CALCULADA");
    FINANCEIRO_ID = campo("FINANCEIRO_ID");
    FUNCAO_PESSOA_ID = campo("FUNCAO_PESSOA_ID");
    STATUS = campo("STATUS");
    PRODUTO_CANCELADO = campo("PRODUTO_CANCELADO");
    DESCRICAO->setDisplayWidth(120);
    CALCULADA->setTag(10);
    // FUNCAO shows the DESCRICAO of the function whose key matches the row's FUNCAO_PESSOA_ID. Its
    // lookup dataset is set later, before the rows open.
    FUNCAO->KeyFields = u"FUNCAO_PESSOA_ID"_s;
    FUNCAO->LookupKeyFields = u"FUNCAO_PESSOA_ID"_s;
    FUNCAO->LookupResultField = u"DESCRICAO"_s;
    // While FFechandoComissoes is set, rows are inserted without the permission check.
    cdsVendasComissao->BeforeInsert = [this](TDataSet&) {
        if (!FFechandoComissoes)
            Autorizacao()->CheckPermission(QString::fromLatin1(PermissaoAdicionarComissoes), QString());
    };
    // The three amounts start at 0 rather than null, so the balance can be worked out even when
    // only one of them is filled in.
    cdsVendasComissao->OnNewRecord = [this](TDataSet&) {
        EMPRESA_ID->setAsString(GetParamManager().CompanyID().toString());
        CALCULADA->setAsString(u"0"_s);
        for (TField* f : {VALOR, VALOR_RETIDO, SALDO})
            f->setAsCurrency(Currency());
    };
    // The balance is derived again at each post, replacing a value typed into it: 150.00 with
    // 30.00 retained leaves 120.00.
    cdsVendasComissao->BeforePost = [this](TDataSet&) {
        SALDO->setAsCurrency((VALOR->AsCurrency() - VALOR_RETIDO->AsCurrency()).roundToCents());
    };
    // Permission is checked first, then the link to a financial entry. A FINANCEIRO_ID made only
    // of blanks counts as no link; a real one raises the error and the row stays.
    cdsVendasComissao->BeforeDelete = [this](TDataSet&) {
        Autorizacao()->CheckPermission(QString::fromLatin1(PermissaoExcluirComissoes), QString());
        if (!FINANCEIRO_ID->IsNull() && !FINANCEIRO_ID->AsString().trimmed().isEmpty())
            throw EValidationError(u"Não é possível excluir comissões pagas."_s);
    };
    cdsVendasComissao->OnCalcFields = [this](TDataSet& ds) {
        // The flag is written only in the internal calculation pass, and is true just for a STATUS
        // of 1.
        if (ds.State() == TDataSetState::dsInternalCalc)
            PRODUTO_CANCELADO->setAsBoolean(STATUS->AsInteger() == 1);
    };
    // Keeps the rows of one person together, ordered by function within the person.
    cdsVendasComissao->setIndexFieldNames(u"PESSOA_ID;FUNCAO_PESSOA_ID"_s);
    SetDataSet(cdsVendasComissao);
}

void TDmComissoesVendas::DataModuleCreate()
{
    // On first use of the rows, not with every sale module made.
    cdsVendasComissao->BeforeOpen = [this](TDataSet&) {
        TLookup& lookup = GetLookup();
        // An already assigned lookup is kept. If the function module's class is not registered,
        // FUNCAO is left without a lookup dataset instead of asking for that module.
        if (!FUNCAO->LookupDataSet && lookup.ClassesRegistradas().contains(&TDmFuncaoPessoa::staticMetaObject))
            FUNCAO->LookupDataSet = lookup.Obter<TDmFuncaoPessoa>()->cdsFuncaoPessoa;
    };
}

void TDmComissoesVendas::CreateViewVenda()
{
    for (TField* f : {PESSOA, FUNCAO, VALOR})
        f->setVisible(true);
    cdsVendasComissao->CreateView(u"Venda"_s, {PESSOA, FUNCAO, VALOR, VALOR_RETIDO, SALDO}, true);
    // These labels replace the ones set in the constructor, such as "Comissão calculada" for
    // VALOR. They are set on the fields themselves, so they remain after this call.
    VALOR->setDisplayLabel(u"Valor"_s);
    DESCRICAO->setDisplayLabel(u"Descrição"_s);
    PESSOA_ID->setDisplayLabel(u"Pessoa"_s);
}

void TDmComissoesVendas::OpenLookups()
{
    TCustomDM::OpenLookups();
    // The full list is loaded and then narrowed to the fields allowed in commissions.
    TVendaCamposReceitaDesconto::CarregarLista(FCamposComissao);
    TVendaCamposReceitaDesconto::FiltrarCampos(FCamposComissao, TVendaCamposReceitaDesconto::CamposComissao());
}

void TDmComissoesVendas::CompanyChanged(bool& Destroy)
{
    TCustomDM::CompanyChanged(Destroy);
    // Set after the base call, so the result is true whatever the base put there.
    Destroy = true;
}

void TDmComissoesVendas::GetCampos(const QString& FuncaoID, const QString& Campos, TListaCampos& CamposSomados,
                                   TListaCampos& CamposSubtraidos) const
{
    // Both output lists are emptied first, so results of an earlier call do not mix in.
    CamposSomados.clear();
    CamposSubtraidos.clear();
    QStringList subtrair = CamposSubtrair;
    // The function id is compared without regard to case. For the intermediary,
    // ValorComissaoIntermediario lands among the added fields; for another function the same id
    // lands among the subtracted ones.
    if (FuncaoID.compare(QString::fromLatin1(TDmFuncaoPessoa::FuncaoIntermediarioID), Qt::CaseInsensitive) != 0)
        subtrair += CamposIntermediario;
    // Empty pieces and ids not found in the loaded list are skipped silently. With
    // "Desconto;;Xyz", where only Desconto is in the list, the result is one subtracted field and
    // none added.
    for (const QString& id : Campos.split(u';', Qt::SkipEmptyParts)) {
        const TCampo campo = TVendaCamposReceitaDesconto::LocalizarCampo(FCamposComissao, id.trimmed());
        if (campo.ID.isEmpty())
            continue;
        (subtrair.contains(campo.ID) ? CamposSubtraidos : CamposSomados).append(campo);
    }
}
