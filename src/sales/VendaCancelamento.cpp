/*
 * Keeps the cancellation dialog's rows in an in-memory dataset where the check box and the date of
 * a row stay in step. Novo fills the rows from the sale, and the field handlers then copy every
 * change into two maps keyed by the row's id. Those maps answer whether some or all rows are
 * cancelled and which date is the latest, without moving the dataset's cursor. The fine and the
 * excluded balance belong to the whole line and live beside the rows. Dados gathers everything
 * once Validar has had its say.
 */
#include "sales/VendaCancelamento.h"

#include "data/DataSetHelper.h"
#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "platform/Field.h"
#include "sales/BaseVendaDataClient.h"
#include "sales/DefinicaoCampo.h"
#include "sales/PassageiroVendaDataClient.h"
#include "sales/ProdutoVendaDataClient.h"

#include <QDate>

using namespace Qt::StringLiterals;

namespace {

const TDefinicaoCampo CamposCancelamento[] = {
    // Data fields of an in-memory dataset: the grid edits "cancelado" and "data" in place.
    {"passageiro_id", TFieldType::ftString, 36, dcChave | dcOculto, nullptr, nullptr},
    {"cancelado", TFieldType::ftBoolean, 0, 0, nullptr, "Cancelado"},
    {"data", TFieldType::ftDate, 0, 0, nullptr, "Data de cancelamento"},
    {"nome", TFieldType::ftString, 50, 0, nullptr, "Nome"},
    {"valor", TFieldType::ftCurrency, 0, 0, nullptr, "Valor Total"},
};

} // namespace

TDmVendaCancelamento::TDmVendaCancelamento(QObject* owner, TDmBaseVendaClient& Venda) : TCustomDM(owner), FVenda(Venda)
{
    cds = AddDataSet(u"cds"_s);
    TDefinicaoCampo::Criar(*cds, CamposCancelamento);
    passageiro_id = &cds->FieldByName(u"passageiro_id"_s);
    cancelado = &cds->FieldByName(u"cancelado"_s);
    data = &cds->FieldByName(u"data"_s);
    nome = &cds->FieldByName(u"nome"_s);
    valor = &cds->FieldByName(u"valor"_s);
    cancelado->setDisplayLabel(u"Cancelado"_s);
    data->setDisplayLabel(u"Data de cancelamento"_s);
    nome->setDisplayLabel(u"Nome"_s);
    valor->setDisplayLabel(u"Valor Total"_s);
    // The handlers are in place before the dataset opens, so the very first row appended by Novo
    // already goes through them.
    cds->OnNewRecord = [this](TDataSet&) { cdsNewRecord(); };
    cancelado->OnChange = [this](TField&) { cdscanceladoChange(); };
    data->OnChange = [this](TField&) { cdsdataChange(); };
    cds->OpenEmpty();
}

void TDmVendaCancelamento::cdsNewRecord()
{
    FInserindoRegistro = true;
    cancelado->setAsBoolean(false);
    FInserindoRegistro = false;
}

void TDmVendaCancelamento::cdscanceladoChange()
{
    if (cancelado->AsBoolean()) {
        // A date already present is kept. When the user types the date first, cdsdataChange checks
        // the box and this test stops today's date from replacing what was typed.
        if (data->IsNull())
            data->setAsDate(QDate::currentDate());
    } else {
        // Unchecking one row also zeroes the amounts of the whole line. This runs for the default
        // of a new row too, which is why Novo reads the stored amounts last.
        data->Clear();
        FMulta = Currency();
        FSaldoExcluido = Currency();
    }
    if (FInserindoRegistro)
        return;
    FCancelados[passageiro_id->AsString()] = cancelado->AsBoolean();
    if (OnCanceladoAtualizado)
        OnCanceladoAtualizado(cancelado->AsBoolean());
}

void TDmVendaCancelamento::cdsdataChange()
{
    // Entering a date checks the row, but clearing the date doesn't uncheck it. The test on
    // cancelado ends the mutual calls between the two handlers.
    if (!data->IsNull() && !cancelado->AsBoolean())
        cancelado->setAsBoolean(true);
    FDatas[passageiro_id->AsString()] = data->IsNull() ? QVariant() : QVariant(data->AsDate());
    // Looks for the latest date among the rows, skipping those without one: 10 March, none and 15
    // March give 15 March. With no date at all the callback receives an invalid QVariant.
    QVariant ultima;
    for (const QVariant& d : std::as_const(FDatas))
        if (d.isValid() && !d.isNull() && (!ultima.isValid() || d.toDate() > ultima.toDate()))
            ultima = d;
    if (OnDataAtualizada)
        OnDataAtualizada(ultima);
}

void TDmVendaCancelamento::Novo(const QString& ProdutoVendaID)
{
    FVenda.cdsVendasProdutos->FindRecordByPK(ProdutoVendaID);
    TQueryDataSet& linhas = *FVenda.cdsVendasProdutos;
    FSemPassageiros = FVenda.ProdutoSemPassageiro();
    // The id must be set first because both handlers use it as the key of their maps. The date
    // comes after the check: checking a row fills in today's date, and the stored one then
    // replaces it.
    const auto linha = [this](const QString& id, bool c, const QVariant& d, const QString& n, Currency v) {
        cds->Append();
        passageiro_id->setAsString(id);
        cancelado->setAsBoolean(c);
        data->setValue(d);
        nome->setAsString(n);
        valor->setAsCurrency(v);
        cds->Post();
    };
    if (FSemPassageiros) {
        nome->setDisplayLabel(u"Produto"_s);
        TField& dataLinha = linhas.FieldByName(u"DATA_CANCELAMENTO"_s);
        // The single row comes already checked, dated today if the line has no cancellation date
        // yet.
        linha(ProdutoVendaID, true, dataLinha.IsNull() ? QVariant(QDate::currentDate()) : QVariant(dataLinha.AsDate()),
              linhas.FieldByName(u"PRODUTO"_s).AsString(), linhas.FieldByName(u"VALOR_TOTAL"_s).AsCurrency());
    } else {
        TDmPassageiroVenda& p = *FVenda.Produto()->FPassageiro;
        TDataSetHelper::ForEach(*p.cds, [&] {
            // A passenger counts as cancelled when its stored date is filled; there is no separate
            // flag to read.
            linha(p.VENDAS_PRODUTOS_PASSAGEIROS_ID->AsString(), !p.DATA_CANCELAMENTO->IsNull(),
                  p.DATA_CANCELAMENTO->IsNull() ? QVariant() : QVariant(p.DATA_CANCELAMENTO->AsDate()),
                  p.PASSAGEIRO_NOME->AsString(), p.VALOR_TOTAL->AsCurrency());
        });
    }
    // The stored amounts, after the rows: loading an active row is no unchecking.
    FMulta = linhas.FieldByName(u"MULTA_FORNECEDOR"_s).AsCurrency();
    FSaldoExcluido = linhas.FieldByName(u"SALDO_EXCLUIDO"_s).AsCurrency();
}

void TDmVendaCancelamento::paraTodas(const std::function<void()>& f)
{
    // Each row is edited and posted separately, so the field handlers and the dialog's callbacks
    // run row by row, not once at the end.
    TDataSetHelper::ForEach(*cds, [&] {
        cds->Edit();
        f();
        cds->Post();
    });
}

void TDmVendaCancelamento::AtualizarData(const QVariant& Data)
{
    // A valid date also checks every row. A null one clears the dates and leaves the checks, which
    // Validar then refuses.
    paraTodas([&] { data->setValue(Data); });
}

void TDmVendaCancelamento::AtualizarCanceladoTodos(bool Cancelado)
{
    // Checking keeps the dates already entered and gives today's to the rest; unchecking clears
    // dates and amounts.
    paraTodas([&] { cancelado->setAsBoolean(Cancelado); });
}

bool TDmVendaCancelamento::ExisteCancelado() const
{
    for (bool c : FCancelados)
        if (c)
            return true;
    return false;
}

bool TDmVendaCancelamento::TodosCancelados() const
{
    // One unchecked row is enough for false; with no entries the answer is true, while
    // ExisteCancelado gives false.
    for (bool c : FCancelados)
        if (!c)
            return false;
    return true;
}

void TDmVendaCancelamento::Validar()
{
    TDataSetHelper::ForEach(*cds, [this] {
        if (cancelado->AsBoolean() && data->IsNull())
            throw EValidationError(u"Informe a data de cancelamento."_s);
    });
}

TDadosCancelamento TDmVendaCancelamento::Dados() const
{
    TDadosCancelamento d;
    d.Multa = QVariant::fromValue(FMulta);
    d.SaldoExcluido = QVariant::fromValue(FSaldoExcluido);
    // The "Produto" row hands over only its date and leaves Passageiros empty. With passengers,
    // every row is handed over, the active ones with an invalid date, and d.Data stays unset.
    if (FSemPassageiros) {
        cds->First();
        d.Data = data->IsNull() ? QVariant() : QVariant(data->AsDate());
        return d;
    }
    TDataSetHelper::ForEach(*cds, [&] {
        d.Passageiros.push_back({passageiro_id->AsString(), data->IsNull() ? QVariant() : QVariant(data->AsDate())});
    });
    return d;
}
