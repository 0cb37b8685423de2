/*
 * Defines the client dataset of a ranking of customers by revenue over a period. The constructor
 * sets up the provider, the two date parameters, the columns and the default view, and keeps
 * pointers to the fields used elsewhere. DefinirPeriodo then fills in the parameters; the data is
 * read only when the dataset is opened.
 */
#include "commissions/RankingClientesDataClient.h"

#include "data/QueryDataSet.h"
#include "platform/Field.h"
#include "platform/Params.h"
#include "registers/FormatadorNumeroTelefone.h"
#include "sales/DefinicaoCampo.h"

using namespace Qt::StringLiterals;

namespace {

using FRK = TFieldType;
constexpr unsigned NGRK = dcNaoGravado;

// The payer's id is the key. CPF and CNPJ are sized for the bare digits, 11 and 14; their masks
// add the punctuation for display only.
const TDefinicaoCampo DefinicaoCamposRanking[] = {
    {"PAGANTE_ID", FRK::ftString, 36, dcChave|dcOculto, nullptr, nullptr},
    {"NOME", FRK::ftString, 50, NGRK, nullptr, "Pessoa"},
    {"VENDEDOR", FRK::ftString, 50, NGRK, nullptr, "Vendedor"},
    {"TELEFONE", FRK::ftString, 20, NGRK, nullptr, "Telefone"},
    {"TELEFONE_CELULAR", FRK::ftString, 20, NGRK, nullptr, "Celular"},
    {"EMAIL", FRK::ftString, 200, NGRK, nullptr, "E-mail"},
    {"DATA_NASCIMENTO", FRK::ftDate, 0, NGRK, nullptr, "Nascimento"},
    {"TIPO", FRK::ftString, 1, NGRK, nullptr, "Tipo"},
    {"EMPRESA_ID", FRK::ftString, 36, dcOculto|NGRK, nullptr, nullptr},
    {"FATURAMENTO", FRK::ftCurrency, 0, NGRK, ",0.00;-,0.00", "Faturamento"},
    {"RECEITAS", FRK::ftCurrency, 0, NGRK, ",0.00;-,0.00", "Receitas"},
    {"CPF", FRK::ftString, 11, NGRK, "!999.999.999-99;0;_", "CPF"},
    {"CNPJ", FRK::ftString, 14, NGRK, "!99.999.999/9999-99;0;_", "CNPJ"},
};

} // namespace

TDmRankingClientesDataClient::TDmRankingClientesDataClient(QObject* owner)
    : TCustomDM(owner, QString::fromLatin1(ModuleIDRankingClientes))
{
    cds = AddDataSet(u"cds"_s);
    cds->setProviderName(u"dspRankingClientes"_s);
    cds->Params().CreateParam(TFieldType::ftDate, u"DATA_INICIO"_s, TParamType::ptInput);
    cds->Params().CreateParam(TFieldType::ftDate, u"DATA_FIM"_s, TParamType::ptInput);
    TDefinicaoCampo::Criar(*cds, DefinicaoCamposRanking);
    const auto campo = [this](const char* nome) { return &cds->FieldByName(QString::fromLatin1(nome)); };
    PAGANTE_ID = campo("PAGANTE_ID");
    NOME = campo("NOME");
    EMAIL = campo("EMAIL");
    TIPO = campo("TIPO");
    EMPRESA_ID = campo("EMPRESA_ID");
    FATURAMENTO = campo("FATURAMENTO");
    RECEITAS = campo("RECEITAS");
    // Changes the displayed text, not the stored letter. Any value other than "J" shows as a
    // natural person, and a null keeps the text it came with.
    TIPO->OnGetText = [](TField& f, QString& texto, bool) {
        if (!f.IsNull())
            texto = f.AsString() == u"J"_s ? u"Pessoa Jurídica"_s : u"Pessoa Física"_s;
    };
    cds->CreateView(u"Padrão"_s,
                    {NOME, campo("TELEFONE"), EMAIL, campo("DATA_NASCIMENTO"), FATURAMENTO, RECEITAS}, true);
    FFormatadorTelefone = new TFormatadorNumeroTelefone(this, {campo("TELEFONE"), campo("TELEFONE_CELULAR")});
    SetDataSet(cds);
}

// Only stores the dates, without comparing them or reading data: an open dataset keeps its rows
// until it is read again.
void TDmRankingClientesDataClient::DefinirPeriodo(const QDate& Inicio, const QDate& Fim)
{
    cds->Params().ParamByName(u"DATA_INICIO"_s).Value = Inicio;
    cds->Params().ParamByName(u"DATA_FIM"_s).Value = Fim;
}
