/*
 * Keeps the passengers of a sale's product lines, with each amount held in the sale currency and
 * in the origin currency. An edit on one side converts to its twin and then recomputes the totals
 * of both sides on the current row; a new exchange rate instead walks all rows in
 * CambioAtualizado, where the origin amounts stay and the sale side follows. Posts and deletions
 * pass this module's own rules before the sale's callbacks are asked. FConferidos remembers that
 * every row was found to have a person or a name, so repeated saves can skip that walk until the
 * dataset reports a change.
 */
#include "sales/PassageiroVendaDataClient.h"

#include "data/DataSetHelper.h"
#include "data/DateUtilsZinvo.h"
#include "data/LookupData.h"
#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "finance/MoedaHelper.h"
#include "platform/Exception.h"
#include "platform/Field.h"
#include "registers/CidadeDataClient.h"
#include "sales/DefinicaoCampo.h"
#include "sales/VendaConsts.h"
#include "sales/VendaHelper.h"

#include <algorithm>
#include <array>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Pares, ValoresVenda and the constructor find fields by the names in this table, so they change
// together. Each amount in ValoresVenda needs a row here with the same name plus _MOEDA_ORIGEM, as
// origem() builds that name. IDADE and PAIS are not typed in: OnCalcFields fills them.
const TDefinicaoCampo CamposPassageiros[] = {
    {"VENDAS_PRODUTOS_PASSAGEIROS_ID", TFieldType::ftFixedChar, 36, dcObrigatorio|dcOculto|dcChave, nullptr, nullptr},
    {"VENDAS_PRODUTOS_ID", TFieldType::ftFixedChar, 36, dcObrigatorio|dcOculto, nullptr, nullptr},
    {"PESSOA_ID", TFieldType::ftFixedChar, 36, dcOculto, nullptr, nullptr},
    {"PASSAGEIRO_NOME", TFieldType::ftString, 50, 0, nullptr, nullptr},
    {"NOME_EMISSAO", TFieldType::ftString, 50, 0, nullptr, nullptr},
    {"RG", TFieldType::ftString, 20, 0, nullptr, nullptr},
    {"CPF", TFieldType::ftString, 11, dcCliente, nullptr, nullptr},
    {"DATA_NASCIMENTO", TFieldType::ftDate, 0, 0, nullptr, nullptr},
    {"IDADE", TFieldType::ftInteger, 0, dcCliente, nullptr, "Idade"},
    {"DOCUMENTO", TFieldType::ftString, 30, 0, nullptr, nullptr},
    {"CENTRO_CUSTO", TFieldType::ftString, 50, dcOculto, nullptr, nullptr},
    {"VALOR", TFieldType::ftCurrency, 0, dcObrigatorio, nullptr, nullptr},
    {"FEE_AGENCIA", TFieldType::ftCurrency, 0, dcObrigatorio, nullptr, nullptr},
    {"VALOR_CLIENTE", TFieldType::ftCurrency, 0, dcObrigatorio, nullptr, nullptr},
    {"TAXA1", TFieldType::ftCurrency, 0, dcObrigatorio, nullptr, nullptr},
    {"TAXA2", TFieldType::ftCurrency, 0, dcObrigatorio, nullptr, nullptr},
    {"TOTAL_TAXAS", TFieldType::ftCurrency, 0, dcObrigatorio, nullptr, nullptr},
    {"TAXA_DU", TFieldType::ftCurrency, 0, dcObrigatorio, nullptr, nullptr},
    {"DESCONTO_TAXA_DU", TFieldType::ftCurrency, 0, dcObrigatorio, nullptr, nullptr},
    {"TAXA_RAV", TFieldType::ftCurrency, 0, dcObrigatorio, nullptr, nullptr},
    {"DESCONTO_TAXA_RAV", TFieldType::ftCurrency, 0, dcObrigatorio, nullptr, nullptr},
    {"VALOR_TOTAL", TFieldType::ftCurrency, 0, dcObrigatorio, nullptr, nullptr},
    {"VALOR_MOEDA_ORIGEM", TFieldType::ftCurrency, 0, dcObrigatorio, ",0.00;-,0.00", nullptr},
    {"FEE_AGENCIA_MOEDA_ORIGEM", TFieldType::ftCurrency, 0, dcObrigatorio, ",0.00;-,0.00", nullptr},
    {"VALOR_CLIENTE_MOEDA_ORIGEM", TFieldType::ftCurrency, 0, dcObrigatorio, ",0.00;-,0.00", nullptr},
    {"TAXA1_MOEDA_ORIGEM", TFieldType::ftCurrency, 0, dcObrigatorio, ",0.00;-,0.00", nullptr},
    {"TAXA2_MOEDA_ORIGEM", TFieldType::ftCurrency, 0, dcObrigatorio, ",0.00;-,0.00", nullptr},
    {"TOTAL_TAXAS_MOEDA_ORIGEM", TFieldType::ftCurrency, 0, dcObrigatorio, ",0.00;-,0.00", nullptr},
    {"TAXA_DU_MOEDA_ORIGEM", TFieldType::ftCurrency, 0, dcObrigatorio, ",0.00;-,0.00", nullptr},
    {"DESCONTO_TAXA_DU_MOEDA_ORIGEM", TFieldType::ftCurrency, 0, dcObrigatorio, ",0.00;-,0.00", nullptr},
    {"TAXA_RAV_MOEDA_ORIGEM", TFieldType::ftCurrency, 0, dcObrigatorio, ",0.00;-,0.00", nullptr},
    {"DESCONTO_TAXA_RAV_MOEDA_ORIGEM", TFieldType::ftCurrency, 0, dcObrigatorio, ",0.00;-,0.00", nullptr},
    {"VALOR_TOTAL_MOEDA_ORIGEM", TFieldType::ftCurrency, 0, dcObrigatorio, ",0.00;-,0.00", nullptr},
    {"ATUALIZADO_EM", TFieldType::ftString, 26, dcOculto, nullptr, nullptr},
    {"INTEGRACAO_PESSOA_ID", TFieldType::ftString, 50, dcOculto|dcCliente, nullptr, nullptr},
    {"SEXO", TFieldType::ftFixedChar, 1, 0, nullptr, nullptr},
    {"LOCAL_NASCIMENTO", TFieldType::ftFixedChar, 36, dcOculto, nullptr, nullptr},
    {"PAIS", TFieldType::ftString, 30, dcCliente, nullptr, "País"},
    {"NUMERO_PASSAPORTE", TFieldType::ftString, 20, 0, nullptr, nullptr},
    {"ASSENTO", TFieldType::ftString, 3, 0, nullptr, nullptr},
    {"DATA_CANCELAMENTO", TFieldType::ftDate, 0, 0, nullptr, nullptr},
};

// Sale-currency value and its origin-currency twin.
constexpr std::pair<const char*, const char*> Pares[] = {
    {"VALOR", "VALOR_MOEDA_ORIGEM"},
    {"FEE_AGENCIA", "FEE_AGENCIA_MOEDA_ORIGEM"},
    {"TAXA1", "TAXA1_MOEDA_ORIGEM"},
    {"TAXA2", "TAXA2_MOEDA_ORIGEM"},
    {"TAXA_DU", "TAXA_DU_MOEDA_ORIGEM"},
    {"DESCONTO_TAXA_DU", "DESCONTO_TAXA_DU_MOEDA_ORIGEM"},
    {"TAXA_RAV", "TAXA_RAV_MOEDA_ORIGEM"},
    {"DESCONTO_TAXA_RAV", "DESCONTO_TAXA_RAV_MOEDA_ORIGEM"},
};
// The money fields of a row, sale side, in the order the formats are given.
constexpr const char* ValoresVenda[] = {"VALOR",    "FEE_AGENCIA", "VALOR_CLIENTE",    "TAXA1",
                                        "TAXA2",    "TOTAL_TAXAS", "TAXA_DU",          "DESCONTO_TAXA_DU",
                                        "TAXA_RAV", "DESCONTO_TAXA_RAV", "VALOR_TOTAL"};

// True while the current row holds changes not yet posted, whether it is new or being edited.
bool passageiroEmEdicao(const TDataSet& ds)
{
    return ds.State() == TDataSetState::dsEdit || ds.State() == TDataSetState::dsInsert;
}

// TAXA1 gives TAXA1_MOEDA_ORIGEM. The result is a temporary, so its constData() may be used only
// within the same expression, as the callers do.
QByteArray origem(const char* nome) { return QByteArray(nome) + "_MOEDA_ORIGEM"; }

} // namespace

// Creates the fields, resolves the pointers and then attaches the rules. The order matters: f()
// looks fields up in cds, so nothing can be resolved before TDefinicaoCampo::Criar has run.
TDmPassageiroVenda::TDmPassageiroVenda(QObject* owner) : TCustomDM(owner)
{
    cds = AddDataSet(u"cds"_s);
    cds->setProviderName(u"dspProdutosPassageiros"_s);
    TDefinicaoCampo::Criar(*cds, CamposPassageiros);
    DefinirRotulosCampos(*cds, RotulosPassageiros());
    VENDAS_PRODUTOS_PASSAGEIROS_ID = &f("VENDAS_PRODUTOS_PASSAGEIROS_ID");
    VENDAS_PRODUTOS_ID = &f("VENDAS_PRODUTOS_ID");
    PESSOA_ID = &f("PESSOA_ID");
    PASSAGEIRO_NOME = &f("PASSAGEIRO_NOME");
    VALOR = &f("VALOR");
    VALOR_TOTAL = &f("VALOR_TOTAL");
    NOME_EMISSAO = &f("NOME_EMISSAO");
    RG = &f("RG");
    DATA_NASCIMENTO = &f("DATA_NASCIMENTO");
    IDADE = &f("IDADE");
    LOCAL_NASCIMENTO = &f("LOCAL_NASCIMENTO");
    SEXO = &f("SEXO");
    NUMERO_PASSAPORTE = &f("NUMERO_PASSAPORTE");
    PAIS = &f("PAIS");
    DATA_CANCELAMENTO = &f("DATA_CANCELAMENTO");
    TAXA1 = &f("TAXA1");
    // A new passenger's figures start at zero, without converting anything.
    // Found once: a list of many new passengers (an import's) would look them up by name per row.
    std::vector<TField*> valores;
    // Gathers 22 fields: the eleven names of ValoresVenda, each with its origin counterpart.
    for (const char* nome : ValoresVenda) {
        valores.push_back(&f(nome));
        valores.push_back(&f(origem(nome).constData()));
    }
    // The list is captured by value because the local vector ends with the constructor while the
    // handler lives on with the dataset.
    cds->OnNewRecord = [valores](TDataSet&) {
        TDataSetHelper::DefinirValorSemEventos(valores, QVariant::fromValue(Currency()));
    };
    // Only the eight paired amounts react to edits. VALOR_CLIENTE, TOTAL_TAXAS and VALOR_TOTAL
    // have no handler, since they are results written by atualizarTotais.
    for (const auto& [venda, moedaOrigem] : Pares) {
        f(venda).OnChange = [this](TField& campo) { ValorComCambioPassageiroChange(campo); };
        f(moedaOrigem).OnChange = [this](TField& campo) { ValorMoedaOrigemPassageiroChange(campo); };
    }
    // Works out the age and the birth country of the row. In any calculation state other than
    // dsInternalCalc both fields are left as they are.
    cds->OnCalcFields = [this](TDataSet& ds) {
        if (ds.State() != TDataSetState::dsInternalCalc)
            return;
        // Every post runs this: a Null that stays Null is not written again.
        // A passenger without a birth date (most) is told by the Null bit, without reading a date.
        const QDate nascimento = DATA_NASCIMENTO->IsNull() ? QDate() : DATA_NASCIMENTO->AsDate();
        if (nascimento.isValid())
            IDADE->setValue(QVariant(TDateUtilsZinvo::Idade(nascimento)));
        else if (!IDADE->IsNull())
            IDADE->Clear();
        // A birth city the lookup does not know shows no country rather than failing the paint.
        QVariant pais;
        if (!LOCAL_NASCIMENTO->IsNull()) {
            TLookup& lookup = GetLookup();
            // The registration is tested before Obter, so a program without the city lookup simply
            // shows no country.
            if (lookup.ClassesRegistradas().contains(&TDmCidadeClient::staticMetaObject)) {
                const QVariant cidade = lookup.Obter<TDmCidadeClient>()->CidadeEstadoPorID(LOCAL_NASCIMENTO->AsString());
                const QVariantList partes = cidade.toList();
                // The country is the third entry of the lookup's answer. A shorter list or an
                // empty text leaves pais Null.
                if (partes.size() > 2 && !partes[2].toString().isEmpty())
                    pais = partes[2];
            }
        }
        // Writes when there is a country to show or an old one to remove, as after the birth city
        // is cleared.
        if (!pais.isNull() || !PAIS->IsNull())
            PAIS->setValue(pais);
    };
    // The four fee fields are looked up once in the capture instead of at each post. The checks
    // run from the row's own rules to the sale's, and the first one to throw ends the sequence.
    cds->BeforePost = [this, descontoRAV = &f("DESCONTO_TAXA_RAV"), taxaRAV = &f("TAXA_RAV"),
                       descontoDU = &f("DESCONTO_TAXA_DU"), taxaDU = &f("TAXA_DU")](TDataSet& ds) {
        // Kept in a member because AfterPost needs the answer too. A row posted without changes
        // skips the checks here and the notice there.
        FAlteracoesEfetuadas = ds.Modified();
        if (!FAlteracoesEfetuadas)
            return;
        // Either a linked person or NOME_EMISSAO is enough, and blanks do not count.
        // PASSAGEIRO_NOME alone does not satisfy the rule.
        if (!PermitirPassageiroSemPessoa && PESSOA_ID->AsString().trimmed().isEmpty() &&
            NOME_EMISSAO->AsString().trimmed().isEmpty())
            throw EValidationError(u"É necessário vincular uma pessoa ou informar o nome do passageiro."_s);
        // A discount of 10.00 with a fee of 0.00 is refused; with a fee of 30.00 it passes. A
        // negative fee counts as none.
        if (descontoRAV->AsCurrency() > Currency() && taxaRAV->AsCurrency() <= Currency())
            throw EValidationError(u"Informe o valor da Taxa RAV antes de informar o desconto da Taxa RAV."_s);
        if (descontoDU->AsCurrency() > Currency() && taxaDU->AsCurrency() <= Currency())
            throw EValidationError(u"Informe o valor da Taxa DU antes de informar o desconto da Taxa DU."_s);
        // Asked last, so the sale only hears of rows that already satisfy the rules above.
        if (!PermitirAlterarPassageiro && OnValidarAlteracaoPassageiro)
            OnValidarAlteracaoPassageiro();
    };
    // Relies on the flag BeforePost set for this same post, so the sale does not recompute for a
    // row that did not change.
    cds->AfterPost = [this](TDataSet&) {
        if (FAlteracoesEfetuadas && OnPassageiroAtualizado)
            OnPassageiroAtualizado();
    };
    // A cancelled passenger is refused before the sale is asked, so no callback can allow that
    // deletion.
    cds->BeforeDelete = [this](TDataSet&) {
        if (Cancelado())
            throw EValidationError(u"Não é possível excluir passageiros cancelados."_s);
        if (OnValidarExclusaoPassageiro)
            OnValidarExclusaoPassageiro();
    };
    // A deletion is reported without looking at FAlteracoesEfetuadas, which speaks only of the
    // last post.
    cds->AfterDelete = [this](TDataSet&) { NotificarPassageiroAtualizado(); };
    PESSOA_ID->OnChange = [this](TField& campo) {
        if (!campo.IsNull() && OnPessoaPassageiroAlterada)
            OnPessoaPassageiroAlterada();
    };
    // Whatever the dataset reports but a move may have changed the rows the check found complete.
    cds->addDataObserver([this](TDataEvent e, int) {
        // Moving the cursor changes no row, so a scroll keeps the result. Other events drop it,
        // and the next ValidarPassageirosSemPessoa walks the rows again.
        if (e != TDataEvent::deDataSetScroll && !FConferindo)
            FConferidos = false;
    });
    SetDataSet(cds);
}

// Searches by name on every call, which is why code that runs per row works with pointers resolved
// beforehand.
TField& TDmPassageiroVenda::f(const char* Nome) const { return cds->FieldByName(QString::fromLatin1(Nome)); }

// Without a callback the rate is one, so a sale in a single currency needs no setup.
TDecimalFixo TDmPassageiroVenda::cambio() const
{
    return OnValorCambioProduto ? OnValorCambioProduto() : TDecimalFixo(1, 0);
}

// Finds the same amount on the other side. DaMoedaOrigem tells which side Campo itself is on:
// VALOR with false gives VALOR_MOEDA_ORIGEM, and VALOR_MOEDA_ORIGEM with true gives VALOR. A field
// that is not in Pares on that side, such as VALOR_TOTAL, throws.
TField* TDmPassageiroVenda::gemeo(const TField& Campo, bool DaMoedaOrigem) const
{
    for (const auto& [venda, moedaOrigem] : Pares)
        if (Campo.FieldName() == QLatin1String(DaMoedaOrigem ? moedaOrigem : venda))
            return &f(DaMoedaOrigem ? venda : moedaOrigem);
    throw Exception(u"Campo inválido: %1"_s.arg(Campo.FieldName()));
}

// Handles an edit on the sale side by working out the origin twin at the current rate. The totals
// come second because atualizarTotais reads both sides and would otherwise add up the twin's old
// value.
void TDmPassageiroVenda::ValorComCambioPassageiroChange(TField& Sender)
{
    TVendaHelper::AlterarValorMoedaOrigem(Sender, *gemeo(Sender, false), cambio());
    atualizarTotais();
}

// The reverse direction: the origin amount was edited and the sale amount follows, again before
// the totals.
void TDmPassageiroVenda::ValorMoedaOrigemPassageiroChange(TField& Sender)
{
    TVendaHelper::AlterarValorComCambio(Sender, *gemeo(Sender, true), cambio());
    atualizarTotais();
}

// Gives the fields of both sides, always the sale at index 0 and the origin currency at index 1;
// CambioAtualizado depends on that order. The list is filled on the first call and then reused, so
// the fields of cds must not be recreated afterwards.
const std::vector<TDmPassageiroVenda::TCamposTotais>& TDmPassageiroVenda::camposTotais()
{
    // Resolved once: a rate change totals every passenger of the line.
    if (FTotais.empty())
        for (const QByteArray& sufixo : {QByteArray(), QByteArray("_MOEDA_ORIGEM")}) {
            const auto c = [&](const char* nome) { return &f(QByteArray(QByteArray(nome) + sufixo).constData()); };
            // The entries are matched to TCamposTotais by position: eight amounts first, then the
            // three results.
            FTotais.push_back({c("VALOR"), c("FEE_AGENCIA"), c("TAXA1"), c("TAXA2"), c("TAXA_DU"), c("DESCONTO_TAXA_DU"),
                               c("TAXA_RAV"), c("DESCONTO_TAXA_RAV"), c("VALOR_CLIENTE"), c("TOTAL_TAXAS"),
                               c("VALOR_TOTAL")});
        }
    return FTotais;
}

namespace {

// The eight values of a side, in the order of the pairs.
using TValoresLado = std::array<Currency, 8>;

// The three results of one side, in the order totaisDe returns them.
struct TTotaisLado
{
    Currency Cliente, Taxas, Total;
};

// The client amount is value plus fee and the taxes are the two TAXA amounts. DU and RAV enter
// only the total, each less its discount. With value 1000, fee 50, taxes 30 and 20, DU 40 less 10
// and RAV 25 less 5, the client amount is 1050, the taxes 50 and the total 1150.
TTotaisLado totaisDe(const TValoresLado& v)
{
    // Valor, Fee, Taxa1, Taxa2, TaxaDU, DescontoDU, TaxaRAV, DescontoRAV.
    return {v[0] + v[1], v[2] + v[3], v[0] + v[1] + v[2] + v[3] + (v[4] - v[5]) + (v[6] - v[7])};
}

// This order is what totaisDe indexes. Swapping a fee with its discount here would turn its sign
// in the total.
std::array<TField*, 8> camposLado(const auto& t)
{
    return {t.Valor, t.Fee, t.Taxa1, t.Taxa2, t.TaxaDU, t.DescontoDU, t.TaxaRAV, t.DescontoRAV};
}

} // namespace

// Recomputes the totals of the current row on both sides, since an edit on one side has also
// altered its twin. The results are written without events, so this adds no further round of
// change handlers.
void TDmPassageiroVenda::atualizarTotais()
{
    for (const TCamposTotais& t : camposTotais()) {
        TValoresLado v;
        const std::array<TField*, 8> campos = camposLado(t);
        for (size_t i = 0; i < v.size(); ++i)
            v[i] = campos[i]->AsCurrency();
        const TTotaisLado totais = totaisDe(v);
        TDataSetHelper::DefinirValorSemEventos(*t.Cliente, totais.Cliente);
        TDataSetHelper::DefinirValorSemEventos(*t.Taxas, totais.Taxas);
        TDataSetHelper::DefinirValorSemEventos(*t.Total, totais.Total);
    }
}

// Brings every passenger to the current rate and returns the sums of the requested fields, in the
// order of Somados, from a single walk. The origin amounts are the source and stay untouched; the
// sale amounts and the totals of both sides are worked out from them.
std::vector<Currency> TDmPassageiroVenda::CambioAtualizado(const std::vector<TField*>& Somados)
{
    std::vector<Currency> somas(Somados.size());
    // With no rows the caller still gets one zero per requested field, so the result can be
    // indexed like Somados.
    if (!cds->Active() || cds->IsEmpty())
        return somas;
    // A pending row is posted first, under the usual rules, so it may throw here before any other
    // row has been touched.
    if (passageiroEmEdicao(*cds))
        cds->Post();
    // Read once, after that post, so that all rows are converted at the same rate.
    const TDecimalFixo taxa = cambio();
    const TCamposTotais& venda = camposTotais()[0];
    const TCamposTotais& moedaOrigem = camposTotais()[1];
    // Every value this pass works out, by field: origin side, then sale side, then the totals.
    constexpr size_t Lado = 8, Conhecidos = 2 * Lado + 6;
    std::array<TField*, Conhecidos> campos;
    const std::array<TField*, Lado> camposOrigem = camposLado(moedaOrigem), camposVenda = camposLado(venda);
    std::copy(camposOrigem.begin(), camposOrigem.end(), campos.begin());
    std::copy(camposVenda.begin(), camposVenda.end(), campos.begin() + Lado);
    // Slots 16 to 18 hold the sale totals and 19 to 21 the origin totals. The same order is
    // repeated in novosTotais, and the two must stay in step.
    const std::array<TField*, 6> totais = {venda.Cliente, venda.Taxas, venda.Total,
                                           moedaOrigem.Cliente, moedaOrigem.Taxas, moedaOrigem.Total};
    std::copy(totais.begin(), totais.end(), campos.begin() + 2 * Lado);
    // A summed field this pass computes is taken from it; any other is read.
    std::vector<int> origemSoma;
    origemSoma.reserve(Somados.size());
    for (const TField* somado : Somados) {
        const auto it = std::find(campos.begin(), campos.end(), somado);
        // Stores the slot of the field, or -1 when it is not among the computed ones. The sale's
        // VALOR gets 8 and its VALOR_TOTAL gets 18.
        origemSoma.push_back(it == campos.end() ? -1 : int(it - campos.begin()));
    }
    bool semPessoa = false;
    // The origin values are what the supplier charged: only the sale side follows the rate, and
    // no write converts back. The figures are worked out before the row is touched: a passenger
    // they leave as he was is not edited, and the others get only the values that change.
    // Every row fills them whole: kept out of the walk, not cleared per row.
    std::array<Currency, Conhecidos> atuais, valores, novos;
    std::array<bool, Conhecidos> nulos;
    std::array<TField*, Conhecidos> mudam;
    TDataSetHelper::ExecutarSemEventosPost(*cds, [&] {
        // Each way out of the walk turns the controls back on, the exception path included. This
        // must also happen before marcarConferidos below, which records nothing while they are
        // off.
        cds->DisableControls();
        try {
            TDataSetHelper::ForEach(*cds, [&] {
                // The row's figures as they stand, read together.
                cds->fieldCurrencies(campos, atuais.data(), nulos.data());
                TValoresLado origem, vendaNovos;
                // Slots 0 to 7 repeat the origin amounts as read, while slots 8 to 15 receive them
                // converted.
                for (size_t i = 0; i < Lado; ++i) {
                    origem[i] = valores[i] = atuais[i];
                    vendaNovos[i] = valores[Lado + i] = TVendaHelper::ComCambio(origem[i], taxa);
                }
                const TTotaisLado totaisVenda = totaisDe(vendaNovos), totaisOrigem = totaisDe(origem);
                const Currency novosTotais[] = {totaisVenda.Cliente,  totaisVenda.Taxas,  totaisVenda.Total,
                                                totaisOrigem.Cliente, totaisOrigem.Taxas, totaisOrigem.Total};
                std::copy(std::begin(novosTotais), std::end(novosTotais), valores.begin() + 2 * Lado);
                size_t n = 0;
                // Starts after the origin slots, which never change here. If VALOR goes from
                // 500.00 to 520.00 and nothing else moves, VALOR, VALOR_CLIENTE and VALOR_TOTAL
                // are collected and n is 3. A Null is collected even when the result is zero, so
                // it ends up as a stored amount.
                for (size_t i = Lado; i < Conhecidos; ++i)
                    if (atuais[i] != valores[i] || nulos[i]) {
                        mudam[n] = campos[i];
                        novos[n++] = valores[i];
                    }
                // Only the first n entries belong to this row; the rest of both arrays may be left
                // over from an earlier one.
                if (n > 0) {
                    cds->Edit();
                    TDataSetHelper::DefinirValoresSemEventos(std::span(mudam.data(), n), novos.data());
                    cds->Post();
                }
                // Adds the computed figure where there is one, which holds whether or not the row
                // had to be written. Fields outside the pass are read from the current row.
                for (size_t k = 0; k < Somados.size(); ++k)
                    somas[k] += origemSoma[k] >= 0 ? valores[size_t(origemSoma[k])] : Somados[k]->AsCurrency();
                // Once one incomplete passenger is found, the remaining rows are not tested.
                semPessoa = semPessoa || semPessoaNemNome();
            });
        } catch (...) {
            cds->EnableControls();
            throw;
        }
        cds->EnableControls();
    });
    // Every row was read in this pass: the line's save need not walk them again for a person.
    if (!semPessoa)
        marcarConferidos();
    return somas;
}

// Appends a passenger for the given person and leaves the row open, so the caller completes and
// posts it. Setting PESSOA_ID triggers its change handler, through which the sale can fill in the
// rest.
void TDmPassageiroVenda::Adicionar(const QString& PessoaID)
{
    cds->Append();
    try {
        PESSOA_ID->setAsString(PessoaID);
    } catch (...) {
        // If setting the person fails, the new row is discarded instead of staying behind half
        // filled.
        cds->Cancel();
        throw;
    }
}

// Having a cancellation date is what counts; the date itself is not compared with today.
bool TDmPassageiroVenda::Cancelado() const { return !DATA_CANCELAMENTO->IsNull(); }

// Cancelado reads the current row, so the search tests each passenger as the cursor reaches him.
bool TDmPassageiroVenda::ExistePassageiroCancelado()
{
    return TDataSetHelper::LocalizarPor(*cds, [this] { return Cancelado(); });
}

// The same rule that BeforePost applies to a single row: incomplete means that both the person and
// the issue name are blank.
bool TDmPassageiroVenda::semPessoaNemNome() const
{
    // Blank texts are told from the record, not built.
    const auto branco = [](const TField& campo) {
        // The dataset may be unable to answer from the record. The trimmed text then decides, so
        // blanks count as empty.
        if (const std::optional<bool> b = campo.DataSet()->fieldTextBlank(campo))
            return *b;
        return campo.AsString().trimmed().isEmpty();
    };
    return branco(*PESSOA_ID) && branco(*NOME_EMISSAO);
}

// Records that all rows are complete, for a caller that has just read every one of them, as
// CambioAtualizado does.
void TDmPassageiroVenda::marcarConferidos()
{
    // Events are held back while the controls are off: nothing found then is kept.
    if (!cds->ControlsDisabled() && cds->State() == TDataSetState::dsBrowse)
        FConferidos = true;
}

// Throws if some passenger has neither person nor name. A positive result is remembered only with
// the controls on and the dataset browsing; in other states the rows are walked on each call and
// nothing is kept. PermitirPassageiroSemPessoa is not consulted here.
void TDmPassageiroVenda::ValidarPassageirosSemPessoa()
{
    // Checked on every save of the line, most of them of other fields than its passengers'.
    const bool confiavel = !cds->ControlsDisabled() && cds->State() == TDataSetState::dsBrowse;
    if (confiavel && FConferidos)
        return;
    // The walk's own moves and the controls turned back on report nothing new.
    FConferindo = confiavel;
    bool achou = false;
    try {
        achou = TDataSetHelper::LocalizarPor(*cds, [this] { return semPessoaNemNome(); });
    } catch (...) {
        // The flag has to come down on failure too; left on, it would make the observer ignore
        // later changes and keep an outdated result.
        FConferindo = false;
        throw;
    }
    FConferindo = false;
    if (achou)
        throw EValidationError(u"Passageiros sem pessoa vinculada.|É necessário vincular pessoas aos passageiros."_s);
    if (confiavel)
        FConferidos = true;
}

// Lists each linked person once, in row order: rows with A, B, A and a blank give A, B. A closed
// dataset gives an empty list.
QStringList TDmPassageiroVenda::PassageirosID()
{
    QStringList ids;
    if (!cds->Active())
        return ids;
    TDataSetHelper::ForEachSemFiltro(*cds, [&] {
        const QString id = PESSOA_ID->AsString().trimmed();
        if (!id.isEmpty() && !ids.contains(id))
            ids << id;
    });
    return ids;
}

bool TDmPassageiroVenda::Editando() const { return passageiroEmEdicao(*cds); }

// Replaces the formats from the field table on the eleven origin amounts with the shared one that
// shows no currency symbol.
void TDmPassageiroVenda::ConfigurarFormatoValoresOrigem()
{
    for (const char* nome : ValoresVenda)
        f(origem(nome).constData()).setEditMask(TMoedaHelper::FormatoMoedaSemSimbolo());
}

// Does the same for the sale side, kept separate so that either can be set alone.
void TDmPassageiroVenda::ConfigurarFormatoValoresVenda()
{
    for (const char* nome : ValoresVenda)
        f(nome).setEditMask(TMoedaHelper::FormatoMoedaSemSimbolo());
}

// Tells the sale unconditionally, unlike AfterPost, which first asks whether the row changed.
void TDmPassageiroVenda::NotificarPassageiroAtualizado()
{
    if (OnPassageiroAtualizado)
        OnPassageiroAtualizado();
}

namespace {

// Rebuilds the views from nothing, so calling it again or changing from one set to the other does
// not pile them up. Column names must exist in the dataset.
void criarViews(TQueryDataSet& ds, std::initializer_list<std::pair<const char*, std::vector<const char*>>> views)
{
    ds.ClearViews();
    std::vector<TField*> somados;
    for (int i = 0; i < ds.FieldCount(); ++i) {
        TField* campo = ds.Fields(i);
        // Visibility is read at this moment, so fields have to be shown or hidden before the views
        // are created. Every view gets the same sums, including those of fields that are not among
        // its columns.
        if (campo->Visible() && (campo->DataType() == TFieldType::ftCurrency || campo->DataType() == TFieldType::ftFloat))
            somados.push_back(campo);
    }
    for (const auto& [nome, campos] : views) {
        std::vector<TField*> colunas;
        for (const char* c : campos)
            colunas.push_back(&ds.FieldByName(QString::fromLatin1(c)));
        TQueryDataSetView* view = ds.CreateView(QString::fromUtf8(nome), colunas, false);
        view->AddSummaries(somados, skSum);
    }
}

} // namespace

// The air-ticket view adds the DU and RAV fees to the standard columns, and the cruise view shows
// RG and age in place of the document.
void TDmPassageiroVenda::CriarViewsAgencia()
{
    criarViews(*cds, {{"Padrão", {"PASSAGEIRO_NOME", "NOME_EMISSAO", "DOCUMENTO", "VALOR", "TAXA1", "TAXA2", "FEE_AGENCIA"}},
                      {"Passagem Aérea",
                       {"PASSAGEIRO_NOME", "NOME_EMISSAO", "DOCUMENTO", "VALOR", "TAXA1", "TAXA2", "TAXA_DU", "TAXA_RAV",
                        "FEE_AGENCIA"}},
                      {"Cruzeiro", {"PASSAGEIRO_NOME", "NOME_EMISSAO", "RG", "IDADE", "VALOR", "TAXA1", "TAXA2", "FEE_AGENCIA"}}});
}

// Here the standard and cruise views leave out the issue name and the agency fee. The air-ticket
// view has the same columns as the agency's, so a change to one of them usually concerns both.
void TDmPassageiroVenda::CriarViewsConsolidador()
{
    criarViews(*cds, {{"Padrão", {"PASSAGEIRO_NOME", "DOCUMENTO", "VALOR", "TAXA1", "TAXA2"}},
                      {"Passagem Aérea",
                       {"PASSAGEIRO_NOME", "NOME_EMISSAO", "DOCUMENTO", "VALOR", "TAXA1", "TAXA2", "TAXA_DU", "TAXA_RAV",
                        "FEE_AGENCIA"}},
                      {"Cruzeiro", {"PASSAGEIRO_NOME", "RG", "IDADE", "VALOR", "TAXA1", "TAXA2"}}});
}
