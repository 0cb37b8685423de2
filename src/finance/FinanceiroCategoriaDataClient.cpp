/*
 * Keeps the lines that split a finance entry over categories and refuses edits that break their
 * rules. The constructor builds the fields and hangs the rules on dataset events: antesDeGravar
 * and antesDeExcluir do the refusing, whichever method started the post or delete. Changes the
 * system itself makes to generated lines run inside ExecutarPermitindoAlterarCategoriaGerada,
 * which raises the flag those two look at. Totals go through somar and take their signs from the
 * movement of the IFinanceiro, so SetFinanceiro has to come before adding or totalling lines.
 */
#include "finance/FinanceiroCategoriaDataClient.h"

#include "data/DataSetHelper.h"
#include "data/FieldHelper.h"
#include "data/ParamManager.h"
#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "data/LookupData.h"
#include "finance/ArredondamentoCategorias.h"
#include "finance/CategoriaFinanceiroDataClient.h"
#include "finance/FinanceiroIntf.h"
#include "platform/ClientDataSet.h"

using namespace Qt::StringLiterals;

namespace {

// Null counts as zero. A value that already is a Currency is taken as it stands, without a detour
// through double that could cost exactness.
Currency finCatMoeda(const QVariant& v)
{
    if (isNullValue(v))
        return {};
    if (v.metaType().id() == qMetaTypeId<Currency>())
        return v.value<Currency>();
    return Currency::fromDouble(v.toDouble());
}

} // namespace

TDmFinanceiroCategoriaClient::TDmFinanceiroCategoriaClient(QObject* owner) : TCustomDM(owner)
{
    LocalizarCategoriaFinanceiro = [](const QString& id) -> std::optional<TCategoriaFinanceiroDados> {
        TDmCategoriaFinanceiro* lookup = GetLookup().Obter<TDmCategoriaFinanceiro>();
        // Opened at first use and then reused for as long as it stays active.
        if (!lookup->cds->Active())
            lookup->OpenLookups();
        lookup->cds->FindRecordByPK(id);
        return TCategoriaFinanceiroDados{lookup->CATEGORIA_FINANCEIRO_ID->AsString(), lookup->TIPO->AsString(),
                                         lookup->GRUPO_DESCRICAO->AsString(), lookup->DESCRICAO->AsString()};
    };
    cds = AddDataSet(u"cds"_s);
    cds->setProviderName(u"dspFinanceiroCategoria"_s);
    FINANCEIRO_CATEGORIA_ID = cds->CreateField(u"FINANCEIRO_CATEGORIA_ID"_s, TFieldType::ftString, 36);
    CATEGORIA_FINANCEIRO_ID = cds->CreateField(u"CATEGORIA_FINANCEIRO_ID"_s, TFieldType::ftString, 36);
    TIPO = cds->CreateField(u"TIPO"_s, TFieldType::ftFixedChar, 1);
    FINANCEIRO_ID = cds->CreateField(u"FINANCEIRO_ID"_s, TFieldType::ftString, 36);
    CATEGORIA_DESCRICAO = cds->CreateField(u"CATEGORIA_DESCRICAO"_s, TFieldType::ftString, 103);
    DESCRICAO = cds->CreateField(u"DESCRICAO"_s, TFieldType::ftString, 50);
    VALOR = cds->CreateField(u"VALOR"_s, TFieldType::ftCurrency);
    VALOR_ORIGINAL = cds->CreateField(u"VALOR_ORIGINAL"_s, TFieldType::ftCurrency);
    ATUALIZADO_EM = cds->CreateField(u"ATUALIZADO_EM"_s, TFieldType::ftString, 25);
    CATEGORIA_NOME = cds->CreateField(u"CATEGORIA_NOME"_s, TFieldType::ftString, 50);
    ORIGEM = cds->CreateField(u"ORIGEM"_s, TFieldType::ftString, 20);

    for (TField* f : {FINANCEIRO_CATEGORIA_ID, CATEGORIA_FINANCEIRO_ID, TIPO, FINANCEIRO_ID, VALOR, ORIGEM})
        f->setRequired(true);
    for (TField* f : {FINANCEIRO_CATEGORIA_ID, CATEGORIA_FINANCEIRO_ID, TIPO, FINANCEIRO_ID, VALOR_ORIGINAL, ATUALIZADO_EM,
                      CATEGORIA_NOME, ORIGEM})
        f->setVisible(false);
    FINANCEIRO_CATEGORIA_ID->setProviderFlags(pfInUpdate | pfInWhere | pfInKey);
    // Joined from the categories: never sent.
    CATEGORIA_NOME->setProviderFlags(0);
    CATEGORIA_DESCRICAO->setProviderFlags(0);
    CATEGORIA_DESCRICAO->setDisplayWidth(80);
    CATEGORIA_DESCRICAO->setDisplayLabel(u"Grupo - Categoria"_s);
    DESCRICAO->setDisplayLabel(u"Descrição"_s);
    VALOR->setDisplayLabel(u"Valor"_s);
    CATEGORIA_NOME->setDisplayLabel(u"Categoria"_s);
    cds->setPKField(FINANCEIRO_CATEGORIA_ID);
    cds->AddErrorMessage(u"UNQ_FINANCEIRO_CATEGORIA"_s, QString::fromUtf8(MensagemCategoriaDuplicada));
    cds->CreateView(u"Padrão"_s, {CATEGORIA_DESCRICAO, VALOR}, true);

    // Lines start as manual ones. Zero in VALOR_ORIGINAL means that no earlier value is
    // remembered; the change handler below and ReajustarParaValoresGerados both test for it.
    cds->OnNewRecord = [this](TDataSet&) {
        ORIGEM->setAsString(FinanceiroConsts::CodigoOrigem(coManual));
        VALOR_ORIGINAL->setAsCurrency(Currency());
    };
    // Later changes do not overwrite the remembered value: a generated line going from 100.00 to
    // 80.00 and then to 70.00 keeps 100.00 in VALOR_ORIGINAL.
    VALOR->OnChange = [this](TField&) {
        // The first automatic change of a generated line remembers what it was.
        if (IsCategoriaGerada() && VALOR_ORIGINAL->AsCurrency().isZero())
            VALOR_ORIGINAL->setAsCurrency(TFieldHelper::Alterado(*VALOR) ? finCatMoeda(VALOR->OldValue().value)
                                                                         : VALOR->AsCurrency());
    };
    cds->BeforePost = [this](TDataSet&) { antesDeGravar(); };
    cds->BeforeDelete = [this](TDataSet&) { antesDeExcluir(); };
    // The clone gives the duplicate check a cursor of its own over the same records, so searching
    // does not move cds off the line being edited.
    cds->AfterOpen = [this](TDataSet&) {
        FCloneFinanceiroCategoria = std::make_unique<TClientDataSet>();
        FCloneFinanceiroCategoria->CloneCursor(*cds, true);
        // Ordered by entry and category, the duplicate check reads only the lines that could match
        // instead of every line of every entry in memory at every post.
        FCloneFinanceiroCategoria->setIndexFieldNames(u"FINANCEIRO_ID;CATEGORIA_FINANCEIRO_ID"_s);
    };
    // The clone reads the records of cds, so it has to go before they do.
    cds->BeforeClose = [this](TDataSet&) { FCloneFinanceiroCategoria.reset(); };
    cds->AfterPost = [this](TDataSet&) {
        if (OnAposAtualizar)
            OnAposAtualizar();
    };
    cds->AfterDelete = [this](TDataSet&) {
        if (OnAposExcluir)
            OnAposExcluir();
    };
    SetDataSet(cds);
}

TDmFinanceiroCategoriaClient::~TDmFinanceiroCategoriaClient() = default;

TDmFinanceiroCategoriaClient* TDmFinanceiroCategoriaClient::Criar(QObject* owner, IFinanceiro* Financeiro)
{
    auto* dm = TCustomDM::Criar<TDmFinanceiroCategoriaClient>(owner);
    dm->SetFinanceiro(Financeiro);
    return dm;
}

// Having no finder and a finder that returns nothing both end in the same exception, so callers
// can rely on a category being there.
TCategoriaFinanceiroDados TDmFinanceiroCategoriaClient::categoria(const QString& CategoriaID) const
{
    std::optional<TCategoriaFinanceiroDados> c;
    if (LocalizarCategoriaFinanceiro)
        c = LocalizarCategoriaFinanceiro(CategoriaID);
    if (!c)
        throw ERecordNotFoundError(CategoriaID);
    return *c;
}

// Copies the category into the current line, which must be in edit or insert state. TIPO comes
// along because the line's sign depends on it. A group "Vendas" with a category "Serviços" shows
// as "Vendas - Serviços".
void TDmFinanceiroCategoriaClient::preencherCategoria(const TCategoriaFinanceiroDados& c)
{
    CATEGORIA_FINANCEIRO_ID->setAsString(c.CategoriaID);
    TIPO->setAsString(c.Tipo);
    CATEGORIA_DESCRICAO->setAsString(c.GrupoDescricao + u" - "_s + c.Descricao);
    CATEGORIA_NOME->setAsString(c.Descricao);
}

void TDmFinanceiroCategoriaClient::Adicionar(const QString& CategoriaID)
{
    // Both checks come before Append, so an unknown category or a missing movement leaves no
    // half-filled line behind.
    const TCategoriaFinanceiroDados c = categoria(CategoriaID);
    ValidarMovimentoFinanceiro();
    cds->Append();
    preencherCategoria(c);
}

void TDmFinanceiroCategoriaClient::Adicionar(const QString& CategoriaID, const QString& Descricao,
                                             TFinanceiroCategoriaOrigem Origem, Currency Valor)
{
    Adicionar(CategoriaID);
    // Set before VALOR, whose change handler reads the origin to tell whether the line is a
    // generated one.
    ORIGEM->setAsString(FinanceiroConsts::CodigoOrigem(Origem));
    VALOR->setAsCurrency(Valor.roundToCents());
    // A blank description is not written, so the field stays as Append left it.
    if (!Descricao.trimmed().isEmpty())
        DESCRICAO->setAsString(Descricao);
}

void TDmFinanceiroCategoriaClient::Editar(const QString& CategoriaID, Currency Valor)
{
    Editar(CategoriaID, Origem(), Valor);
}

bool TDmFinanceiroCategoriaClient::Editar(const QString& CategoriaID, TFinanceiroCategoriaOrigem Origem, Currency Valor)
{
    if (!Localizar(CategoriaID))
        return false;
    // Either branch passes through the checks before post or delete, so on a generated or bank-fee
    // line a changed value or a removal raises unless the permission flag is up.
    if (Valor > Currency()) {
        cds->Edit();
        VALOR->setAsCurrency(Valor);
        ORIGEM->setAsString(FinanceiroConsts::CodigoOrigem(Origem));
        cds->Post();
    } else {
        cds->Delete();
    }
    return true;
}

bool TDmFinanceiroCategoriaClient::EditarPermitindoAlterarCategoriaGerada(const QString& CategoriaID,
                                                                          TFinanceiroCategoriaOrigem Origem, Currency Valor)
{
    bool r = false;
    ExecutarPermitindoAlterarCategoriaGerada([&] { r = Editar(CategoriaID, Origem, Valor); });
    return r;
}

// Acts on the line the cursor is on, so the caller positions cds first; the line is posted before
// the permission ends.
void TDmFinanceiroCategoriaClient::AlterarValorCategoriaGerada(Currency Valor)
{
    ExecutarPermitindoAlterarCategoriaGerada([&] {
        cds->Edit();
        VALOR->setAsCurrency(Valor);
        cds->Post();
    });
}

// Deletes the current line, whichever it is; the caller positions cds beforehand.
void TDmFinanceiroCategoriaClient::DeletarCategoriaOriginal()
{
    ExecutarPermitindoAlterarCategoriaGerada([&] { cds->Delete(); });
}

void TDmFinanceiroCategoriaClient::AjustarValor(Currency ValorFinal)
{
    ExecutarPermitindoAlterarCategoriaGerada([&] { TArredondamentoCategorias::Ajustar(*this, ValorFinal); });
}

// Brings generated lines back to the values they were generated with. A line with a remembered
// original gets it back; the others are scaled by ValorGerado over the present generated total.
// Manual and fee lines are left alone.
void TDmFinanceiroCategoriaClient::ReajustarParaValoresGerados(Currency ValorGerado)
{
    ExecutarPermitindoAlterarCategoriaGerada([&] {
        // A signed total: on a "C" movement, 120.00 of revenue and 20.00 of expense make 100.00.
        // ValorGerado is compared with it and divided by it, so it has to be signed the same way.
        const Currency gerado = ValorTotalCategoriasGeradas();
        if (gerado == ValorGerado)
            return;
        TDataSetHelper::ForEach(*cds, [&] {
            if (!IsCategoriaGerada())
                return;
            // Dividing by 100 times the total and multiplying by 100 afterwards rounds to a
            // multiple of 100 raw units. With raw values 300000 for the line, 500000 for
            // ValorGerado and 1000000 for the total: 300000 × 500000 / 100000000 = 1500, then
            // 150000, half of the line. The 128-bit product avoids overflow, and a zero total
            // keeps the line's value instead of dividing by zero.
            const Currency valor = VALOR->AsCurrency();
            // Rounded per line, as the restore always did: no remainder is placed.
            const Currency proporcional =
                gerado.isZero() ? valor
                                : Currency::fromRaw(divRoundHalfAway(__int128(valor.raw()) * ValorGerado.raw(),
                                                                     __int128(gerado.raw()) * 100) * 100);
            const Currency original = VALOR_ORIGINAL->AsCurrency();
            cds->Edit();
            VALOR->setAsCurrency(original.isZero() ? proporcional : original);
            // Cleared after VALOR is set, because setting VALOR can make the change handler fill
            // this field again. Back at zero, the next change is remembered afresh.
            VALOR_ORIGINAL->setAsCurrency(Currency());
            cds->Post();
        });
    });
}

// Does not call Edit or Post: the line must already be in edit or insert state, and the caller
// posts it. Description, value and origin are kept.
void TDmFinanceiroCategoriaClient::SubstituirCategoriaID(const QString& NovaCategoriaID)
{
    if (CATEGORIA_FINANCEIRO_ID->AsString() == NovaCategoriaID)
        return;
    preencherCategoria(categoria(NovaCategoriaID));
}

bool TDmFinanceiroCategoriaClient::Localizar(const QString& CategoriaID)
{
    return cds->Locate(u"CATEGORIA_FINANCEIRO_ID"_s, CategoriaID);
}

bool TDmFinanceiroCategoriaClient::LocalizarCategoria(const QString& CategoriaID, const QString& Descricao)
{
    // Case is ignored, as duplicada does when it compares descriptions.
    return cds->Locate(u"CATEGORIA_FINANCEIRO_ID;DESCRICAO"_s, QVariantList{CategoriaID, Descricao}, loCaseInsensitive);
}

bool TDmFinanceiroCategoriaClient::ExistemCategoriasGeradas()
{
    // Wider than IsCategoriaGerada: bank-fee and card-fee lines count here as well.
    return TDataSetHelper::LocalizarPor(*cds, [this] { return Origem() != coManual; });
}

// Adds up the lines that incluir accepts. The predicate takes no argument because it tests the
// line cds stands on during the walk. Without comSinal the stored magnitudes are added as they
// are.
Currency TDmFinanceiroCategoriaClient::somar(const std::function<bool()>& incluir, bool comSinal)
{
    Currency total;
    TDataSetHelper::ForEach(*cds, [&] {
        if (incluir())
            total += comSinal ? ValorComSinal() : VALOR->AsCurrency();
    });
    return total;
}

Currency TDmFinanceiroCategoriaClient::ValorTotalCategorias()
{
    // A closed dataset is an error here and in the next two totals, whereas the two fee-related
    // ones further down answer zero.
    cds->checkActive();
    return somar([] { return true; }, true);
}

Currency TDmFinanceiroCategoriaClient::ValorTotalCategoriasGeradas()
{
    cds->checkActive();
    return somar([this] { return IsCategoriaGerada(); }, true);
}

Currency TDmFinanceiroCategoriaClient::ValorTotalCategoriasAdicionadas()
{
    cds->checkActive();
    // Takes in whatever is not generated, fees included, so this total and
    // ValorTotalCategoriasGeradas add up to ValorTotalCategorias.
    return somar([this] { return !IsCategoriaGerada(); }, true);
}

Currency TDmFinanceiroCategoriaClient::ValorTotalCategoriasSemTaxas()
{
    if (!cds->Active())
        return {};
    return somar([this] { return !IsTaxaBancaria() && !IsTaxaCartao(); }, true);
}

Currency TDmFinanceiroCategoriaClient::ValorTotalCategoriasTaxaCartao()
{
    if (!cds->Active())
        return {};
    // Summed without signs, so the fee comes out as a magnitude on either movement. A line that
    // meets both conditions is still counted once.
    return somar([this] { return IsTaxaCartao() || IsCategoriaPadraoTaxaCartao(); }, false);
}

// On a "C" movement an expense line of 20.00 gives -20.00 and a revenue line of 20.00 gives 20.00;
// on other movements it is the other way round.
Currency TDmFinanceiroCategoriaClient::ValorComSinal() const
{
    const Currency valor = VALOR->AsCurrency();
    return TIPO->AsString() == QString(GetTipoNegativo()) ? -valor : valor;
}

QChar TDmFinanceiroCategoriaClient::GetTipoNegativo() const { return TipoMovimento() == u"C"_s ? u'D' : u'R'; }

// Without an IFinanceiro the movement is empty, which ValidarMovimentoFinanceiro turns into an
// error before a line is added.
QString TDmFinanceiroCategoriaClient::TipoMovimento() const { return FFinanceiro ? FFinanceiro->TipoMovimento() : QString(); }

void TDmFinanceiroCategoriaClient::ValidarMovimentoFinanceiro() const
{
    if (TipoMovimento().isEmpty())
        throw EValidationError(u"Selecione o tipo de movimento"_s);
}

TFinanceiroCategoriaOrigem TDmFinanceiroCategoriaClient::Origem() const
{
    return FinanceiroConsts::OrigemDeTexto(ORIGEM->AsString());
}

// Fees are not generated lines by this test, which is why the checks before post and delete name
// IsTaxaBancaria separately.
bool TDmFinanceiroCategoriaClient::IsCategoriaGerada() const
{
    const TFinanceiroCategoriaOrigem o = Origem();
    return o == coVenda || o == coFatura || o == coFaturaReembolso;
}

bool TDmFinanceiroCategoriaClient::IsCategoriaAdicionada() const { return Origem() == coManual; }
bool TDmFinanceiroCategoriaClient::IsTaxaBancaria() const { return Origem() == coTaxaBanco; }
bool TDmFinanceiroCategoriaClient::IsTaxaCartao() const { return Origem() == coTaxaCartao; }
bool TDmFinanceiroCategoriaClient::IsFatura() const { return Origem() == coFatura; }
bool TDmFinanceiroCategoriaClient::IsFaturaReembolso() const { return Origem() == coFaturaReembolso; }
bool TDmFinanceiroCategoriaClient::IsReceita() const { return TIPO->AsString() == u"R"_s; }
bool TDmFinanceiroCategoriaClient::IsDespesa() const { return TIPO->AsString() == u"D"_s; }
bool TDmFinanceiroCategoriaClient::IsFaturaReceita() const { return IsFatura() && IsReceita(); }
bool TDmFinanceiroCategoriaClient::IsFaturaDespesa() const { return IsFatura() && IsDespesa(); }
bool TDmFinanceiroCategoriaClient::IsFaturaReembolsoReceita() const { return IsFaturaReembolso() && IsReceita(); }
bool TDmFinanceiroCategoriaClient::IsFaturaReembolsoDespesa() const { return IsFaturaReembolso() && IsDespesa(); }

bool TDmFinanceiroCategoriaClient::IsCategoriaPadraoTaxaCartao() const
{
    const QString padrao = GetParamManager().ValorOuPadrao(u"CategoriaPadraoTaxaCartao"_s).toString();
    // With no default configured nothing matches; otherwise lines still without a category would
    // pass as card fees.
    return !padrao.isEmpty() && CATEGORIA_FINANCEIRO_ID->AsString() == padrao;
}

// Lifts the ban on changing generated lines while Proc runs. The flag is put back when Proc throws
// too, so a refused post does not leave the ban lifted for later edits.
void TDmFinanceiroCategoriaClient::ExecutarPermitindoAlterarCategoriaGerada(const std::function<void()>& Proc)
{
    // Nested runs (the adjustment writes through AlterarValorCategoriaGerada) keep the outer one's.
    const bool antes = FPermitirAlterarCategoriaGerada;
    FPermitirAlterarCategoriaGerada = true;
    try {
        Proc();
    } catch (...) {
        FPermitirAlterarCategoriaGerada = antes;
        throw;
    }
    FPermitirAlterarCategoriaGerada = antes;
}

// Tells whether another line of the same entry has the same category and description, ignoring
// case in the description: "Frete" and "frete" collide. Without an open clone it finds no
// duplicate.
bool TDmFinanceiroCategoriaClient::duplicada()
{
    if (!FCloneFinanceiroCategoria || !FCloneFinanceiroCategoria->Active())
        return false;
    TClientDataSet& clone = *FCloneFinanceiroCategoria;
    TField& id = clone.FieldByName(u"FINANCEIRO_CATEGORIA_ID"_s);
    TField& financeiro = clone.FieldByName(u"FINANCEIRO_ID"_s);
    TField& categoria = clone.FieldByName(u"CATEGORIA_FINANCEIRO_ID"_s);
    const TField& descricao = clone.FieldByName(u"DESCRICAO"_s);
    const QString proprio = FINANCEIRO_CATEGORIA_ID->AsString();
    const QString meuFinanceiro = FINANCEIRO_ID->AsString();
    const QString minhaCategoria = CATEGORIA_FINANCEIRO_ID->AsString();
    const QString minhaDescricao = DESCRICAO->AsString();
    // The line being edited is in the clone too, as it was posted.
    const auto igual = [&] {
        // Leaving out the line's own id keeps an edited line from colliding with its posted self.
        return id.AsString() != proprio && descricao.AsString().compare(minhaDescricao, Qt::CaseInsensitive) == 0;
    };
    const auto mesmaChave = [&] { return financeiro.AsString() == meuFinanceiro && categoria.AsString() == minhaCategoria; };
    // A blank key matches a null one here, which the ordered search tells apart: those walk it all.
    if (meuFinanceiro.isEmpty() || minhaCategoria.isEmpty() || clone.IndexFieldNames().isEmpty()) {
        for (clone.First(); !clone.Eof(); clone.Next())
            if (mesmaChave() && igual())
                return true;
        return false;
    }
    // From the first line: a Locate landing where the cursor already stands keeps the end-of-data
    // mark of the walk before.
    clone.First();
    if (!clone.Locate({&financeiro, &categoria}, QVariantList{meuFinanceiro, minhaCategoria}))
        return false;
    // The index keeps equal keys together, so the walk can end at the first line with another key.
    for (; !clone.Eof() && mesmaChave(); clone.Next())
        if (igual())
            return true;
    return false;
}

void TDmFinanceiroCategoriaClient::antesDeGravar()
{
    // Zero passes; only negative values are refused, since the sign comes from TIPO and the
    // movement.
    if (VALOR->AsCurrency() < Currency())
        throw EValidationError(u"Valor da categoria precisa ser positivo."_s);
    const TDataSetState estado = cds->State();
    // The search runs only if the category or description changed or the line is new, so editing
    // just the value skips it.
    if ((estado == TDataSetState::dsEdit || estado == TDataSetState::dsInsert) &&
        (TFieldHelper::AlteradoOuInserindo(*CATEGORIA_FINANCEIRO_ID) || TFieldHelper::AlteradoOuInserindo(*DESCRICAO)) &&
        duplicada())
        throw EValidationError(QString::fromUtf8(MensagemCategoriaDuplicada));
    // Card-fee lines are not covered, so their value stays open to editing, as do manual lines.
    if (TFieldHelper::Alterado(*VALOR) && (IsCategoriaGerada() || IsTaxaBancaria()) && !FPermitirAlterarCategoriaGerada)
        throw EValidationError(u"Não é permitido alterar o valor de categorias geradas pelo sistema."_s);
}

void TDmFinanceiroCategoriaClient::antesDeExcluir()
{
    // Called while the line still exists. The refusal below cannot follow it, because a card-fee
    // line is neither generated nor a bank fee.
    if (IsTaxaCartao() && OnAtualizarValorTaxaCartao)
        OnAtualizarValorTaxaCartao();
    if ((IsCategoriaGerada() || IsTaxaBancaria()) && !FPermitirAlterarCategoriaGerada)
        throw EValidationError(u"Não é permitido excluir categorias geradas pelo sistema."_s);
}
