/*
 * Supplies the data of two financial reports, one by category and one for the result of a period.
 * Each is a server query whose parameters and company filter are set before opening, and whose
 * AfterOpen handler appends zero-valued rows so that categories without movement can appear. The
 * category report also computes the value of each row on the client, after an open and after a
 * refresh. The appended rows are merged into the loaded data so that they do not remain pending
 * changes. A query that returns nothing stays empty in both.
 */
#include "billing/DemonstrativosDataClient.h"

#include "billing/CampoRelatorio.h"
#include "data/LookupData.h"
#include "data/QueryDataSet.h"
#include "finance/CategoriaFinanceiroDataClient.h"
#include "finance/GrupoCategoriaFinanceiroDataClient.h"
#include "finance/PermissaoAcessoPorContaHelper.h"
#include "platform/ClientDataSet.h"
#include "platform/Field.h"

#include <QSet>

#include <algorithm>

using namespace Qt::StringLiterals;

TDmDemostrativoPorCategorias::TDmDemostrativoPorCategorias(QObject* owner) : TCustomDM(owner)
{
    cds = AddDataSet(u"cds"_s);
    cds->setProviderName(u"dspDemonstrativoPorCategorias"_s);
    using T = TFieldType;
    const auto campo = [this](const char* nome, T tipo, int tamanho, const char* rotulo, bool visivel = true) {
        return CampoRelatorio(cds, nome, tipo, tamanho, rotulo, visivel);
    };
    FINANCEIRO_ID = campo("FINANCEIRO_ID", T::ftString, 36, nullptr, false);
    EMPRESA_ID = campo("EMPRESA_ID", T::ftString, 36, nullptr, false);
    EMPRESA_ID->setRequired(true);
    EMPRESA_NOME = campo("EMPRESA_NOME", T::ftString, 50, "Empresa");
    PESSOA_NOME = campo("PESSOA_NOME", T::ftString, 50, "Pessoa");
    GRUPO_DESCRICAO = campo("GRUPO_DESCRICAO", T::ftString, 50, "Grupo");
    GRUPO_DESCRICAO->setRequired(true);
    CATEGORIA_DESCRICAO = campo("CATEGORIA_DESCRICAO", T::ftString, 50, "Categoria");
    CATEGORIA_DESCRICAO->setRequired(true);
    CONTA = campo("CONTA", T::ftString, 50, "Conta");
    VALOR = campo("VALOR", T::ftCurrency, 0, "Valor");
    // The value is computed on the client, so it takes no part in the updates sent to the
    // provider.
    VALOR->setProviderFlags(TProviderFlags());
    TIPO = campo("TIPO", T::ftString, 1, "Tipo");
    DATA = campo("DATA", T::ftDate, 0, "Data");
    RATEIO = campo("RATEIO", T::ftFloat, 0, nullptr, false);
    VALOR_CATEGORIA = campo("VALOR_CATEGORIA", T::ftFloat, 0, nullptr, false);
    VALOR_FINAL = campo("VALOR_FINAL", T::ftFloat, 0, nullptr, false);
    VALOR_MOVIMENTACAO = campo("VALOR_MOVIMENTACAO", T::ftFloat, 0, nullptr, false);
    RESUMO = campo("RESUMO", T::ftString, 20, "Resumo");
    LIQUIDACAO = campo("LIQUIDACAO", T::ftDate, 0, nullptr, false);
    // The parameters are created without values. INCLUIR_REPASSE is filled by the one-argument
    // AdicionarCondicoes and the others by the longer overload, so both calls belong before the
    // open.
    TParams& p = cds->Params();
    p.CreateParam(T::ftString, u"DATA_DE"_s, TParamType::ptInput);
    p.CreateParam(T::ftFixedChar, u"RATEIO"_s, TParamType::ptInput);
    p.CreateParam(T::ftDate, u"DATA_INICIO"_s, TParamType::ptInput);
    p.CreateParam(T::ftDate, u"DATA_FIM"_s, TParamType::ptInput);
    p.CreateParam(T::ftFixedChar, u"INCLUIR_REPASSE"_s, TParamType::ptInput);
    p.CreateParam(T::ftFixedChar, u"SITUACAO"_s, TParamType::ptInput);
    // Opening computes the values and adds the zero rows; a refresh only computes the values
    // again.
    cds->AfterOpen = [this](TDataSet&) { cdsAfterOpen(); };
    cds->AfterRefresh = [this](TDataSet&) { cdsAfterRefresh(); };
    SetDataSet(cds);
}

TDmDemostrativoPorCategorias::~TDmDemostrativoPorCategorias() = default;

void TDmDemostrativoPorCategorias::AdicionarCondicoes(const QDate& DataInicio, const QDate& DataFim, bool Rateio,
                                                      const QString& DataDe, const QString& Situacao,
                                                      const QStringList& Empresas)
{
    TParams& p = cds->Params();
    p.ParamByName(u"DATA_INICIO"_s).Value = DataInicio;
    p.ParamByName(u"DATA_FIM"_s).Value = DataFim;
    p.ParamByName(u"DATA_DE"_s).Value = DataDe;
    p.ParamByName(u"SITUACAO"_s).Value = Situacao;
    p.ParamByName(u"RATEIO"_s).Value = Rateio ? u"1"_s : u"0"_s;
    cds->AddCondition(EMPRESA_ID, Empresas);
    // An unsettled entry passes. A settled one passes only if none of its movements is in an
    // account outside the list: with accounts 1 and 2 listed, an entry moved in 1 and 3 is left
    // out, while a settled entry without movements passes.
    TPermissaoAcessoPorContaHelper::AdicionarFiltroPorPermissaoNaConta(
        *cds, u"(C.LIQUIDACAO IS NULL) OR  NOT exists(  SELECT 1 FROM CONTA_MOVIMENTO CM  WHERE CM.FINANCEIRO_ID = "
              u"C.FINANCEIRO_ID  AND CM.CONTA_ID NOT IN (%s))"_s);
}

void TDmDemostrativoPorCategorias::AdicionarCondicoes(bool IncluirRepasse)
{
    cds->Params().ParamByName(u"INCLUIR_REPASSE"_s).Value = IncluirRepasse ? u"1"_s : u"0"_s;
}

// Gives a row's signed value. A category share of 60 in a settled entry with final value 100 and
// movement 110 gives 60 * 110 / 100 = 66; an apportionment of 50 percent makes it 33, and any type
// other than "R" turns it into -33.
Currency TDmDemostrativoPorCategorias::ValorLinha(Currency ValorCategoria, bool Liquidado, Currency ValorMovimentacao,
                                                  Currency ValorFinal, const QVariant& Rateio, const QString& Tipo)
{
    Currency base = ValorCategoria;
    // Multiplying before dividing avoids rounding the ratio first. The movement's own sign is
    // discarded, since only the type decides the sign of the result. A zero final value skips the
    // step and so avoids a division by zero.
    if (Liquidado && !ValorFinal.isZero())
        base = ValorCategoria.mulTiesToEven(ValorMovimentacao.abs()).divTiesToEven(ValorFinal);
    // Null means there is no apportionment and keeps the full amount, whereas a stored 0 would
    // make the row zero.
    if (!Rateio.isNull())
        base = base.mulTiesToEven(MoedaRelatorio(Rateio)).divTiesToEven(100);
    return Tipo == u"R"_s ? base : -base;
}

// The first call must come first: it collects the categories found and the company and date that
// the second one uses for the zero rows.
void TDmDemostrativoPorCategorias::cdsAfterOpen()
{
    QSet<QString> retornadas;
    calcular(&retornadas);
    adicionarCategoriasSemValor(retornadas);
}

void TDmDemostrativoPorCategorias::cdsAfterRefresh() { calcular(nullptr); }

void TDmDemostrativoPorCategorias::CalcularValores() { calcular(nullptr); }

// Recomputes VALOR in every row. With a set passed in, the same pass also collects the category
// descriptions and the earliest date; with null, that state from the last open is left alone.
void TDmDemostrativoPorCategorias::calcular(QSet<QString>* Retornadas)
{
    if (cds->IsEmpty())
        return;
    const TEscritaRelatorio escrita(*cds);
    // The pass ends past the last row, so the position is kept here and restored at the end if it
    // is still valid.
    const TBookmark posicao = cds->GetBookmark();
    // One list with a single pair serves all rows; only the value in it changes.
    std::vector<std::pair<const TField*, QVariant>> valor(1, {VALOR, QVariant()});
    QDate primeiraData;
    cds->First();
    // The first row's company is later borrowed by the zero rows, which have none of their own.
    FPrimeiraEmpresaID = EMPRESA_ID->AsString();
    FPrimeiraEmpresaNome = EMPRESA_NOME->AsString();
    for (; !cds->Eof(); cds->Next()) {
        // An empty value reads as 0; what moved counts only for a settled entry.
        const bool liquidado = !LIQUIDACAO->IsNull();
        valor[0].second = QVariant::fromValue(
            ValorLinha(VALOR_CATEGORIA->AsCurrency(), liquidado, liquidado ? VALOR_MOVIMENTACAO->AsCurrency() : Currency(),
                       liquidado ? VALOR_FINAL->AsCurrency() : Currency(), RATEIO->AsVariant(), TIPO->AsString()));
        // Written as fetched: the figure is the client's own, never a change to send.
        cds->AtualizarValoresServidor(valor);
        // The zero rows need the categories and the first date: read in the same pass.
        if (Retornadas) {
            Retornadas->insert(CATEGORIA_DESCRICAO->AsString());
            // Rows without a valid date are ignored: days 12, none and 5 give 5. If no row has a
            // date, the result stays invalid.
            const QDate d = DATA->AsDate();
            if (d.isValid() && (!primeiraData.isValid() || d < primeiraData))
                primeiraData = d;
        }
    }
    if (Retornadas) {
        FCategoriasRetornadas = QStringList(Retornadas->cbegin(), Retornadas->cend());
        // A QSet has no fixed order, so the list is sorted to come out the same each time.
        std::sort(FCategoriasRetornadas.begin(), FCategoriasRetornadas.end());
        FPrimeiraData = primeiraData;
    }
    if (cds->BookmarkValid(posicao))
        cds->GotoBookmark(posicao);
}

// Appends one zero row for each category description that is not in the set, and adds those
// descriptions to the set as it goes.
void TDmDemostrativoPorCategorias::adicionarCategoriasSemValor(QSet<QString>& retornadas)
{
    if (cds->IsEmpty())
        return;
    TDmCategoriaFinanceiro* lookup = GetLookup().Obter<TDmCategoriaFinanceiro>();
    if (!lookup->cds->Active())
        lookup->OpenLookups();
    FCategoriaLookup = std::make_unique<TQueryDataSet>();
    // The clone has a cursor and filter of its own, so walking it does not disturb other users of
    // the shared lookup.
    FCategoriaLookup->CloneCursor(*lookup->cds, true);
    TField& descricao = FCategoriaLookup->FieldByName(u"DESCRICAO"_s);
    TField& tipo = FCategoriaLookup->FieldByName(u"TIPO"_s);
    TField& grupo = FCategoriaLookup->FieldByName(u"GRUPO_DESCRICAO"_s);
    // The filter holds references to a field of the clone and to the caller's set, so the clone is
    // released before this method returns.
    FCategoriaLookup->OnFilterRecord = [&descricao, &retornadas](TDataSet&, bool& aceito) {
        aceito = !retornadas.contains(descricao.AsString());
    };
    FCategoriaLookup->setFiltered(true);
    struct TLinhaZero
    {
        QString Categoria, Tipo, Grupo;
    };
    // The missing categories are gathered before anything is appended, so the clone is already
    // closed when the report rows are written.
    std::vector<TLinhaZero> novas;
    for (FCategoriaLookup->First(); !FCategoriaLookup->Eof(); FCategoriaLookup->Next()) {
        const QString categoria = descricao.AsString();
        // A description shared by two categories makes one row.
        if (!retornadas.contains(categoria)) {
            retornadas.insert(categoria);
            novas.push_back({categoria, tipo.AsString(), grupo.AsString()});
        }
    }
    FCategoriaLookup->setFiltered(false);
    FCategoriaLookup.reset();
    // With nothing missing, the cursor stays where calcular left it; otherwise the method ends on
    // the first row.
    if (novas.empty())
        return;

    const TEscritaRelatorio escrita(*cds);
    const Currency zero;
    for (const TLinhaZero& l : novas) {
        cds->Append();
        // The company and the group and category descriptions are required fields, so a zero row
        // must carry them too.
        EMPRESA_ID->setAsString(FPrimeiraEmpresaID);
        EMPRESA_NOME->setAsString(FPrimeiraEmpresaNome);
        // The earliest date of the loaded rows is used; if there was none, the date stays null.
        if (FPrimeiraData.isValid())
            DATA->setAsDate(FPrimeiraData);
        VALOR->setAsCurrency(zero);
        // The inputs of the calculation are zero as well, so that a later recalculation gives zero
        // again for these rows.
        VALOR_CATEGORIA->setAsFloat(0);
        VALOR_MOVIMENTACAO->setAsFloat(0);
        VALOR_FINAL->setAsFloat(0);
        CATEGORIA_DESCRICAO->setAsString(l.Categoria);
        TIPO->setAsString(l.Tipo);
        GRUPO_DESCRICAO->setAsString(l.Grupo);
        cds->Post();
    }
    // Makes the appended rows part of the loaded data; otherwise they would remain as pending
    // inserts.
    cds->MergeChangeLog();
    cds->First();
}

TDmDemonstrativoResultado::TDmDemonstrativoResultado(QObject* owner) : TCustomDM(owner)
{
    cdsDemonstrativoResultado = AddDataSet(u"cdsDemonstrativoResultado"_s);
    TQueryDataSet* d = cdsDemonstrativoResultado;
    d->setProviderName(u"dspDemonstrativoResultado"_s);
    using T = TFieldType;
    const auto campo = [d](const char* nome, T tipo, int tamanho, const char* rotulo, bool visivel = true) {
        return CampoRelatorio(d, nome, tipo, tamanho, rotulo, visivel);
    };
    TIPO = campo("TIPO", T::ftString, 1, "Tipo");
    EMPRESA_ID = campo("EMPRESA_ID", T::ftString, 36, nullptr, false);
    EMPRESA = campo("EMPRESA", T::ftString, 50, "Empresa");
    DATA_VENDA = campo("DATA_VENDA", T::ftDate, 0, "Data");
    DESCRICAO = campo("DESCRICAO", T::ftString, 50, "Descrição");
    VALOR = campo("VALOR", T::ftCurrency, 0, "Valor");
    GRUPO = campo("GRUPO", T::ftString, 50, "Grupo");
    GRUPO->setRequired(true);
    d->Params().CreateParam(T::ftDate, u"DATA_INICIO"_s, TParamType::ptInput);
    d->Params().CreateParam(T::ftDate, u"DATA_FIM"_s, TParamType::ptInput);
    d->Params().CreateParam(T::ftFixedChar, u"RATEIO"_s, TParamType::ptInput);
    // This module has its own category client, so the conditions set on it later do not affect the
    // shared lookup.
    FCategoriaFinanceiro = TCustomDM::Criar<TDmCategoriaFinanceiro>(this);
    d->AfterOpen = [this](TDataSet&) { AdicionarCategoriasDespesa(); };
    SetDataSet(d);
}

TDmDemonstrativoResultado::~TDmDemonstrativoResultado() = default;

// Has to be called before the dataset is opened, as the query takes its period and companies from
// here.
void TDmDemonstrativoResultado::AdicionarCondicoes(const QDate& DataInicio, const QDate& DataFim, bool Rateio,
                                                   const QStringList& Empresas)
{
    TParams& p = cdsDemonstrativoResultado->Params();
    p.ParamByName(u"DATA_INICIO"_s).Value = DataInicio;
    p.ParamByName(u"DATA_FIM"_s).Value = DataFim;
    p.ParamByName(u"RATEIO"_s).Value = Rateio ? u"1"_s : u"0"_s;
    cdsDemonstrativoResultado->AddCondition(EMPRESA_ID, Empresas);
}

// Appends a zero row for each category selected below. A category that already has rows gets one
// too, which leaves sums unchanged.
void TDmDemonstrativoResultado::AdicionarCategoriasDespesa()
{
    TQueryDataSet& d = *cdsDemonstrativoResultado;
    if (d.IsEmpty())
        return;
    TQueryDataSet& categorias = *FCategoriaFinanceiro->cds;
    // The client is reused at each open, so the old conditions are cleared before the same two are
    // added again.
    categorias.Close();
    categorias.ClearConditions();
    // Only categories of type "D" whose REPASSE is "0" get a zero row.
    categorias.AddCondition(FCategoriaFinanceiro->TIPO, qcEqual, u"D"_s);
    categorias.AddCondition(FCategoriaFinanceiro->REPASSE, qcEqual, u"0"_s);
    if (!FCategoriaFinanceiro->Grupo()->cds->Active())
        FCategoriaFinanceiro->Grupo()->cds->Open();
    categorias.Open();

    // The company and date are read from the first row before the loop, since Append moves the
    // cursor to the new record.
    d.First();
    const QString empresaID = EMPRESA_ID->AsString(), empresa = EMPRESA->AsString();
    const QDate data = DATA_VENDA->AsDate();
    const TEscritaRelatorio escrita(d);
    for (categorias.First(); !categorias.Eof(); categorias.Next()) {
        d.Append();
        EMPRESA_ID->setAsString(empresaID);
        EMPRESA->setAsString(empresa);
        // If the first row has no valid date, the new rows are left without one.
        if (data.isValid())
            DATA_VENDA->setAsDate(data);
        VALOR->setAsCurrency(Currency());
        GRUPO->setAsString(FCategoriaFinanceiro->GRUPO_DESCRICAO->AsString());
        TIPO->setAsString(FCategoriaFinanceiro->TIPO->AsString());
        DESCRICAO->setAsString(FCategoriaFinanceiro->DESCRICAO->AsString());
        d.Post();
    }
    // Merged as in the category report, so the zero rows are not left as changes; the cursor then
    // returns to the top for the reader.
    d.MergeChangeLog();
    d.First();
}
