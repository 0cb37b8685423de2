/*
 * Prepares the sales pivot's dataset and works out two columns on the client. The constructor
 * creates the fields from a constant table, keeps pointers to those used in code and installs the
 * calculation handler before handing the dataset to the base class. For each row the handler reads
 * the supplier, representative and status columns and writes the combined supplier name and the
 * cancelled flag. The pointers must be set before the handler can run, since it uses them without
 * testing.
 */
#include "commissions/TabelaDinamicaVendasDataClient.h"

#include "data/QueryDataSet.h"
#include "platform/Field.h"
#include "sales/DefinicaoCampo.h"

using namespace Qt::StringLiterals;

namespace {

using FTD = TFieldType;
constexpr unsigned NGTD = dcNaoGravado;

// FORNECEDOR_REPRESENTANTE and PRODUTO_CANCELADO are marked dcCliente because calcularCampos fills
// them; the other columns carry NGTD. A column added for local calculation needs the same mark and
// an assignment there.
const TDefinicaoCampo DefinicaoCamposTabelaDinamica[] = {
    {"VENDAS_PRODUTOS_ID", FTD::ftString, 36, dcChave|dcOculto|NGTD, nullptr, nullptr},
    {"DATA_VENDA", FTD::ftDate, 0, NGTD, nullptr, "Data Venda"},
    {"VENDEDOR", FTD::ftString, 100, NGTD, nullptr, "Vendedor"},
    {"EMPRESA", FTD::ftString, 100, NGTD, nullptr, "Empresa"},
    {"FORNECEDOR", FTD::ftString, 100, NGTD, nullptr, "Fornecedor"},
    {"REPRESENTANTE", FTD::ftString, 100, NGTD, nullptr, "Representante"},
    {"PRODUTO", FTD::ftString, 100, NGTD, nullptr, "Produto"},
    {"VALOR_TOTAL", FTD::ftCurrency, 0, NGTD, ",0.00;-,0.00", "Valor Total"},
    {"FATURAMENTO", FTD::ftCurrency, 0, NGTD, ",0.00;-,0.00", "Faturamento"},
    {"RECEITAS", FTD::ftCurrency, 0, NGTD, ",0.00;-,0.00", "Receitas"},
    {"EMPRESA_ID", FTD::ftString, 36, dcOculto|NGTD, nullptr, nullptr},
    {"SITUACAO", FTD::ftString, 1, dcOculto|NGTD, nullptr, nullptr},
    {"FORNECEDOR_REPRESENTANTE", FTD::ftString, 100, dcCliente, nullptr, "Fornecedor/Representante"},
    {"TOTAL_PRODUTOS", FTD::ftCurrency, 0, NGTD, ",0.00;-,0.00", "Total Produtos"},
    {"NOME_NAVIO", FTD::ftString, 30, NGTD, nullptr, "Navio"},
    {"DESTINO_NAVIO", FTD::ftString, 30, NGTD, nullptr, "Destino Navio"},
    {"NOME_PACOTE", FTD::ftString, 50, NGTD, nullptr, "Pacote"},
    {"DESTINO", FTD::ftString, 20, dcOculto|NGTD, nullptr, "Destino"},
    {"PAGANTE", FTD::ftString, 100, NGTD, nullptr, "Pagante"},
    {"TOTAL_DESCONTO", FTD::ftCurrency, 0, NGTD, ",0.00;-,0.00", "Total Desconto"},
    {"DIARIAS", FTD::ftInteger, 0, NGTD, nullptr, "Diárias"},
    {"PRODUTO_CANCELADO", FTD::ftBoolean, 0, dcCliente, nullptr, "Produto Cancelado"},
    {"STATUS", FTD::ftInteger, 0, dcOculto|NGTD, nullptr, nullptr},
};

} // namespace

TDmTabelaDinamicaVendasDataClient::TDmTabelaDinamicaVendasDataClient(QObject* owner)
    : TCustomDM(owner, QString::fromLatin1(ModuleIDTabelaDinamicaVendas))
{
    cds = AddDataSet(u"cds"_s);
    cds->setProviderName(u"dspTabelaDinamicaVendas"_s);
    TDefinicaoCampo::Criar(*cds, DefinicaoCamposTabelaDinamica);
    // Turns the reference from FieldByName into a pointer; a name used below must exist in the
    // table above.
    const auto campo = [this](const char* nome) { return &cds->FieldByName(QString::fromLatin1(nome)); };
    DATA_VENDA = campo("DATA_VENDA");
    EMPRESA_ID = campo("EMPRESA_ID");
    SITUACAO = campo("SITUACAO");
    FORNECEDOR = campo("FORNECEDOR");
    REPRESENTANTE = campo("REPRESENTANTE");
    FORNECEDOR_REPRESENTANTE = campo("FORNECEDOR_REPRESENTANTE");
    FATURAMENTO = campo("FATURAMENTO");
    RECEITAS = campo("RECEITAS");
    STATUS = campo("STATUS");
    PRODUTO_CANCELADO = campo("PRODUTO_CANCELADO");
    // The lambda captures this, so the handler is valid only as long as the module lives.
    cds->OnCalcFields = [this](TDataSet&) { calcularCampos(); };
    SetDataSet(cds);
}

void TDmTabelaDinamicaVendasDataClient::calcularCampos()
{
    // Internal values, worked out once while the row is filled.
    if (cds->State() == TDataSetState::dsCalcFields)
        return;
    // The representative takes precedence and the supplier is the fallback: supplier "A" with
    // representative "B" gives "B", and with a null or empty representative gives "A". This gives
    // the pivot one column to group by.
    const QString representante = REPRESENTANTE->AsString();
    FORNECEDOR_REPRESENTANTE->setAsString(representante.isEmpty() ? FORNECEDOR->AsString() : representante);
    // Only status 1 counts as cancelled. A null status gives false, so the flag itself is always
    // filled in.
    PRODUTO_CANCELADO->setAsBoolean(!STATUS->IsNull() && STATUS->AsInteger() == 1);
}
