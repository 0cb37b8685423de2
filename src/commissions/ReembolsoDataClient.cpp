/*
 * Sets up the refunds dataset in a single pass through the constructor. A constant table describes
 * the columns, TDefinicaoCampo::Criar turns it into fields, and pointers to some of them are then
 * kept as members for users of the module. The fields must exist before they are looked up by
 * name, and the view and the search exclusions are built from those pointers, so the order of the
 * steps matters.
 */
#include "commissions/ReembolsoDataClient.h"

#include "data/QueryDataSet.h"
#include "platform/Currency.h"
#include "platform/Field.h"
#include "sales/DefinicaoCampo.h"

using namespace Qt::StringLiterals;

namespace {

using FRM = TFieldType;
constexpr unsigned NGRM = dcNaoGravado;
constexpr unsigned ORM = dcOculto;

// The key is the one column without NGRM. The number after the type is the text length, 0 where
// the type is not a string.
const TDefinicaoCampo DefinicaoCamposReembolso[] = {
    {"financeiro_item_id", FRM::ftString, 36, dcChave|ORM, nullptr, nullptr},
    {"financeiro_id", FRM::ftString, 36, ORM|NGRM, nullptr, nullptr},
    {"vendas_id", FRM::ftString, 36, ORM|NGRM, nullptr, nullptr},
    {"empresa_id", FRM::ftString, 36, ORM|NGRM, nullptr, nullptr},
    {"venda", FRM::ftInteger, 0, NGRM, nullptr, "Venda"},
    {"data_venda", FRM::ftDate, 0, NGRM, nullptr, "Data da Venda"},
    {"produto", FRM::ftString, 50, NGRM, nullptr, "Produto"},
    {"documento", FRM::ftString, 40, NGRM, nullptr, "Documento"},
    {"pessoa", FRM::ftString, 50, NGRM, nullptr, "Pessoa"},
    {"descricao", FRM::ftString, 100, NGRM, nullptr, "Descrição"},
    {"cliente_fornecedor", FRM::ftString, 1, NGRM, nullptr, "Tipo"},
    {"moeda", FRM::ftString, 3, ORM|NGRM, nullptr, "Moeda"},
    {"data_cancelamento", FRM::ftDate, 0, NGRM, nullptr, "Cancelamento"},
    {"vendedor", FRM::ftString, 50, NGRM, nullptr, "Vendedor"},
    {"fornecedor", FRM::ftString, 50, NGRM, nullptr, "Fornecedor"},
    {"representante", FRM::ftString, 50, NGRM, nullptr, "Representante"},
    {"vencimento", FRM::ftDate, 0, NGRM, nullptr, "Vencimento"},
    {"liquidacao", FRM::ftDate, 0, NGRM, nullptr, "Liquidação"},
    {"valor", FRM::ftCurrency, 0, NGRM, ",0.00;-,0.00", "Valor"},
    {"emissao", FRM::ftDate, 0, NGRM, nullptr, "Emissão"},
};

} // namespace

TDmReembolsoClient::TDmReembolsoClient(QObject* owner) : TCustomDM(owner, QString::fromLatin1(ModuleIDReembolso))
{
    cds = AddDataSet(u"cds"_s);
    cds->setProviderName(u"dspReembolso"_s);
    cds->setFTSFieldName(u"#FTS_DOCUMENT#"_s);
    TDefinicaoCampo::Criar(*cds, DefinicaoCamposReembolso);
    // FieldByName gives a reference, so the pointer taken from it is not null; each name used
    // below has to match a row of the table.
    const auto campo = [this](const char* nome) { return &cds->FieldByName(QString::fromLatin1(nome)); };
    financeiro_id = campo("financeiro_id");
    vendas_id = campo("vendas_id");
    empresa_id = campo("empresa_id");
    venda = campo("venda");
    data_venda = campo("data_venda");
    cliente_fornecedor = campo("cliente_fornecedor");
    data_cancelamento = campo("data_cancelamento");
    vencimento = campo("vencimento");
    liquidacao = campo("liquidacao");
    valor = campo("valor");
    emissao = campo("emissao");
    campo("descricao")->setDisplayWidth(30);
    // Changes the displayed text only: "C" shows as Cliente, another non-null value as Fornecedor,
    // and a null leaves the text as it came.
    cliente_fornecedor->OnGetText = [](TField& f, QString& texto, bool) {
        if (!f.IsNull())
            texto = f.AsString() == u"C"_s ? u"Cliente"_s : u"Fornecedor"_s;
    };
    // The list sets the column order. Visible columns such as vendedor and fornecedor are left out
    // of this view.
    cds->CreateView(u"Padrão"_s,
                    {venda, data_venda, data_cancelamento, campo("produto"), campo("documento"), cliente_fornecedor,
                     campo("pessoa"), emissao, vencimento, liquidacao, valor},
                    true);
    // The five date columns, and the type column, whose stored letter differs from the text on
    // screen.
    cds->DefinirCamposNaoPesquisaveis({data_venda, data_cancelamento, vencimento, liquidacao, cliente_fornecedor, emissao});
    SetDataSet(cds);
}

// Dividing the scaled integer avoids floating point: 1.50 gives 2, -1.50 gives -2, and 0.49 gives
// 0, so such a small amount carries no sign.
int64_t TDmReembolsoClient::ValorInteiro(Currency Valor) { return divRoundHalfAway(Valor.raw(), Currency::Scale); }
