/*
 * Sums an invoice's values by nature and writes each sum as a category line of the invoice's
 * entry. Values are first collected through the Adicionar methods; AdicionarCategorias then reads
 * the default category ids from the settings and writes the totals, followed by the queued lines.
 * The settings' names and the error message come from a TCategoriasConfig, so the same code serves
 * more than one kind of invoice.
 */
#include "billing/FaturaCategorias.h"

#include "data/ParamManager.h"
#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "finance/FinanceiroCategoriaDataClient.h"

using namespace Qt::StringLiterals;

TCategoriasConfig TCategoriasConfig::Criar(const char* Debito, const char* Credito, const char* ReembolsoDebito,
                                           const char* ReembolsoCredito, const char* Fatura)
{
    // The values fill the struct by position, so their order must match its declaration. The arg
    // call binds to the second literal only, which is the one holding %1.
    return {QString::fromLatin1(Debito),
            QString::fromLatin1(Credito),
            QString::fromLatin1(ReembolsoDebito),
            QString::fromLatin1(ReembolsoCredito),
            u"CategoriaPadraoLeiKandir"_s,
            u"CategoriaPadraoTaxaCartao"_s,
            QString::fromUtf8(TFaturaCategorias::MensagemCategoriasNaoDefinidas) +
                u"|Verifique nas configurações do sistema se todas as categorias para a fatura %1 estão configuradas."_s
                    .arg(QString::fromLatin1(Fatura))};
}

void TCategoriasConfig::RegistrarParametros(TParamManager& Params, std::initializer_list<const char*> Nomes)
{
    // The settings are registered as remote ones, so without a remote store there is nothing to
    // register. The HasParam test below lets several invoice kinds list a shared name.
    if (!Params.HasRemoteParams())
        return;
    for (const char* nome : Nomes)
        if (!Params.HasParam(QString::fromLatin1(nome)))
            Params.RegisterParam(QString::fromLatin1(nome), QString(), TParamSystemScope::ssCompany,
                                 TParamPersistenceScope::psRemote);
}

TFaturaCategorias::TFaturaCategorias(TDmFinanceiroCategoriaClient& Categorias, TCategoriasConfig Config)
    : FConfig(std::move(Config)), FCategorias(Categorias)
{
    // A replacement must be callable: LerConfiguracoes calls it without testing for an empty
    // function.
    LerParametro = [](const QString& Parametro) { return GetParamManager().ValorOuPadrao(Parametro).toString(); };
}

void TFaturaCategorias::AdicionarValor(Currency Valor)
{
    // Credits and debits are kept apart and not netted: 100 and -30 give a credit of 100 and a
    // debit of 30, hence two lines. Zero takes the debit branch and adds nothing.
    if (Valor > Currency())
        FValorCredito += Valor;
    else
        FValorDebito += Valor.abs();
}

void TFaturaCategorias::AdicionarValorReembolso(Currency Valor)
{
    if (Valor > Currency())
        FValorReembolsoCredito += Valor;
    else
        FValorReembolsoDebito += Valor.abs();
}

void TFaturaCategorias::AdicionarValorLeiKandir(Currency Valor) { FValorLeiKandir += Valor; }

void TFaturaCategorias::AdicionarValorTaxaCartao(Currency Valor) { FValorTaxaCartao += Valor; }

void TFaturaCategorias::AdicionarCategoriaALista(const TCategoria& Categoria)
{
    if (Categoria.Valor > Currency())
        FListaCategorias.append(Categoria);
}

Currency TFaturaCategorias::ValorTotal() const
{
    // With a credit of 100, a debit of 30 and a card fee of 5 the result is 70, though a line of 5
    // is written for the fee too.
    return (FValorReembolsoCredito + FValorCredito + FValorLeiKandir) - (FValorReembolsoDebito + FValorDebito);
}

void TFaturaCategorias::ZerarTotais()
{
    FValorReembolsoCredito = FValorReembolsoDebito = FValorCredito = FValorDebito = FValorLeiKandir =
        FValorTaxaCartao = Currency();
}

void TFaturaCategorias::LerConfiguracoes()
{
    FCategoriaDebito = LerParametro(FConfig.ParamCategoriaDebito);
    FCategoriaCredito = LerParametro(FConfig.ParamCategoriaCredito);
    FCategoriaReembolsoDebito = LerParametro(FConfig.ParamCategoriaReembolsoDebito);
    FCategoriaReembolsoCredito = LerParametro(FConfig.ParamCategoriaReembolsoCredito);
    FCategoriaLeiKandir = LerParametro(FConfig.ParamCategoriaLeiKandir);
    FCategoriaTaxaCartao = LerParametro(FConfig.ParamCategoriaTaxaCartao);
}

void TFaturaCategorias::AdicionarCategorias(TFinanceiroCategoriaOrigem Origem)
{
    // The ids are read again on each call, so a changed setting takes effect without a new object.
    LerConfiguracoes();
    // Refunds of an invoice are told apart from its ordinary values.
    const TFinanceiroCategoriaOrigem origemReembolso = Origem == coFatura ? coFaturaReembolso : Origem;
    // The ids are references to the members just filled, while the amounts are copies. The order
    // of the rows is the order in which the lines are written.
    const struct
    {
        const QString& categoria;
        Currency valor;
        TFinanceiroCategoriaOrigem origem;
    } totais[] = {
        {FCategoriaReembolsoCredito, FValorReembolsoCredito, origemReembolso},
        {FCategoriaReembolsoDebito, FValorReembolsoDebito, origemReembolso},
        {FCategoriaCredito, FValorCredito, Origem},
        {FCategoriaDebito, FValorDebito, Origem},
        {FCategoriaLeiKandir, FValorLeiKandir, Origem},
        {FCategoriaTaxaCartao, FValorTaxaCartao, Origem},
    };
    for (const auto& t : totais)
        if (t.valor > Currency())
            adicionarLinha(t.categoria, t.valor, t.origem);
    for (const TCategoria& c : std::as_const(FListaCategorias))
        adicionarLinha(c.CategoriaID, c.Valor, c.Origem);
}

void TFaturaCategorias::adicionarLinha(const QString& CategoriaID, Currency Valor, TFinanceiroCategoriaOrigem Origem)
{
    // Only amounts above zero get here, so a blank setting is an error only when the invoice has a
    // value of that nature.
    if (CategoriaID.trimmed().isEmpty())
        throw EValidationError(FConfig.MensagemCategoriaNaoConfigurada);
    // Two natures may share one category: a credit of 100 and a Lei Kandir value of 20 then make
    // one line of 120. Origem is not used in this branch.
    if (FCategorias.Localizar(CategoriaID)) {
        FCategorias.AlterarValorCategoriaGerada(FCategorias.VALOR->AsCurrency() + Valor);
        return;
    }
    FCategorias.Adicionar(CategoriaID, QString(), Origem, Valor.abs());
    // Posted at once, before the next category is searched for.
    FCategorias.cds->Post();
}
