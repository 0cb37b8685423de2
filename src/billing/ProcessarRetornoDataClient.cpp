/*
 * Turns bank return files into changes on finance entries and saves them as one batch. A reader
 * chosen for the billing account fills cdsRetorno; Processar then finds the entry of each row, and
 * processarLinha settles it or changes its billing situation. The current rows of cdsRetorno and
 * of the finance module are shared state: the helpers take no row argument and work on whichever
 * is positioned. A validation error on a row is kept in that row, while other failures or a user's
 * cancel discard the whole run.
 */
#include "billing/ProcessarRetornoDataClient.h"

#include "billing/FinanceiroRetornoBoleto.h"
#include "billing/ProcessarRetornoCobreBem.h"
#include "billing/ProcessarRetornoIntf.h"
#include "billing/ProcessarRetornoZinvoBancos.h"
#include "data/CustomDataModule.h"
#include "data/LookupData.h"
#include "data/ParamManager.h"
#include "data/ParamItem.h"
#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "finance/CobrancaConsts.h"
#include "finance/ContaCobrancaDataClient.h"
#include "finance/FinanceiroCategoriaDataClient.h"
#include "finance/FinanceiroConsts.h"
#include "finance/FinanceiroContaMovimentoDataClient.h"
#include "finance/FinanceiroDataClient.h"
#include "platform/Exception.h"
#include "platform/Field.h"
#include "shell/AutorizacaoDataClient.h"

#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

using namespace Qt::StringLiterals;

namespace {

const QString Processado = u".processado"_s;

// An abort the user chose: nothing is saved and nothing is reported.
struct TRetornoAbortado
{
};

} // namespace

// Without an account module from the caller, the one held by the shared lookups is used. Processar
// moves its current record to the chosen account.
TDmProcessarRetorno::TDmProcessarRetorno(TDmContaCobrancaClient* ContaCobranca)
    : cdsRetorno(std::make_unique<TQueryDataSet>()),
      FFinanceiro(TCustomDM::Criar<TDmFinanceiro>()),
      FContaCobranca(ContaCobranca ? ContaCobranca : GetLookup().Obter<TDmContaCobrancaClient>())
{
    using T = TFieldType;
    TQueryDataSet& d = *cdsRetorno;
    const auto campo = [&d](const char* nome, T tipo, int tamanho, const char* rotulo,
                            TFieldKind tipoCampo = TFieldKind::fkData) {
        TField* f = d.CreateField(QString::fromLatin1(nome), tipo, tamanho, tipoCampo);
        if (*rotulo)
            f->setDisplayLabel(QString::fromUtf8(rotulo));
        return f;
    };
    FinanceiroID = campo("FinanceiroID", T::ftString, 36, "");
    BoletoNumero = campo("BoletoNumero", T::ftInteger, 0, "Boleto Número");
    NossoNumero = campo("NossoNumero", T::ftString, 30, "Nosso Número");
    Pessoa = campo("Pessoa", T::ftString, 50, "Pessoa");
    Descricao = campo("Descricao", T::ftString, 50, "Descrição");
    DataOcorrencia = campo("DataOcorrencia", T::ftDate, 0, "Data Ocorrência");
    TipoOcorrencia = campo("TipoOcorrencia", T::ftInteger, 0, "Tipo da Ocorrência");
    Ocorrencia = campo("Ocorrencia", T::ftString, 100, "Ocorrência");
    DescricaoOcorrencia = campo("DescricaoOcorrencia", T::ftString, 500, "Descrição da Ocorrência");
    DataCredito = campo("DataCredito", T::ftDate, 0, "Data Crédito");
    ValorCredito = campo("ValorCredito", T::ftCurrency, 0, "Valor Creditado");
    Acrescimo = campo("Acrescimo", T::ftCurrency, 0, "Acréscimo");
    Desconto = campo("Desconto", T::ftCurrency, 0, "Desconto");
    TaxaBanco = campo("TaxaBanco", T::ftCurrency, 0, "Taxa do Banco");
    Pagamento = campo("Pagamento", T::ftBoolean, 0, "");
    Vencimento = campo("Vencimento", T::ftDate, 0, "");
    Valor = campo("Valor", T::ftFloat, 0, "");
    Erro = campo("Erro", T::ftString, 500, "");
    Valido = campo("Valido", T::ftBoolean, 0, "Válido", TFieldKind::fkCalculated);
    for (TField* f : {FinanceiroID, Pagamento, Vencimento, Valor, TipoOcorrencia, Erro})
        f->setVisible(false);
    // Type 4 matches no case in processarLinha, so a reader that sets no type leaves unpaid
    // entries unchanged.
    d.OnNewRecord = [this](TDataSet&) { TipoOcorrencia->setAsInteger(4); };
    // Validity follows the error text: clearing Erro makes the row valid again, with no second
    // flag to keep in step.
    d.OnCalcFields = [this](TDataSet&) { Valido->setAsBoolean(Erro->AsString().isEmpty()); };
}

TDmProcessarRetorno::~TDmProcessarRetorno() = default;

// Moves the cursor: it stops on the first row with an error, or ends past the last row when there
// is none. A closed dataset counts as having no invalid row.
bool TDmProcessarRetorno::PossuiLinhaInvalida() const
{
    if (!cdsRetorno->Active())
        return false;
    for (cdsRetorno->First(); !cdsRetorno->Eof(); cdsRetorno->Next())
        if (!Erro->AsString().isEmpty())
            return true;
    return false;
}

// Runs before anything is read or changed, so one bad file among several stops them all. A file
// holding nothing but white space counts as empty.
void TDmProcessarRetorno::verificarArquivos(const QStringList& Arquivos) const
{
    for (const QString& a : Arquivos) {
        QFile f(a);
        const bool aberto = f.open(QIODevice::ReadOnly);
        if (aberto && !f.readAll().trimmed().isEmpty())
            continue;
        if (!aberto && !f.exists())
            throw EValidationError(u"O arquivo de retorno informado não foi encontrado."_s);
        throw EValidationError(u"O arquivo %1 está vazio e não poderá ser processado."_s.arg(QFileInfo(a).fileName()));
    }
}

// An assigned factory takes precedence. Otherwise the choice depends on the current account
// record, so Processar locates the account before calling this.
std::unique_ptr<IProcessarRetorno> TDmProcessarRetorno::criarLeitor()
{
    if (CriarLeitor)
        return CriarLeitor(*this, *FContaCobranca);
    if (FContaCobranca->IsCobreBem())
        return std::make_unique<TProcessarRetornoCobreBem>(*this, *FContaCobranca);
    return std::make_unique<TProcessarRetornoZinvoBancos>(*this, *FContaCobranca);
}

// True means the changes were saved. False means the user cancelled or the save was refused;
// errors outside a single row are thrown. Once reading has begun, these failures discard the
// pending changes and close cdsRetorno.
bool TDmProcessarRetorno::Processar(const QString& ContaCobrancaID, const QStringList& Arquivos)
{
    // The user's answer to ignore repeated payments holds for one run only.
    FIgnorarPagamentosDuplicados = false;
    FContaCobrancaID = ContaCobrancaID;
    verificarArquivos(Arquivos);
    TDmFinanceiro& f = *FFinanceiro;
    const auto descartar = [&f] { f.DescartarAlteracoes(); };
    bool salvo = false;
    try {
        TQueryDataSet& contas = *FContaCobranca->cds;
        if (!contas.Active())
            FContaCobranca->OpenLookups();
        // Besides checking the id, this positions the account whose settings and bank fee are read
        // during the rest of the run.
        if (!contas.Locate(u"CONTA_COBRANCA_ID"_s, ContaCobrancaID))
            throw EValidationError(u"Selecione a conta que deseja processar retorno."_s);
        cdsRetorno->DisableControls();
        // Controls are switched back on at every exit from the block, exceptions included.
        const auto religar = qScopeGuard([this] { cdsRetorno->EnableControls(); });
        criarLeitor()->Processar(Arquivos);

        // Every row with a number is first labelled as not found; processarLinha replaces the
        // label once its entry is located. A number of zero or less is cleared to null and
        // labelled as not recognised.
        for (cdsRetorno->First(); !cdsRetorno->Eof(); cdsRetorno->Next()) {
            cdsRetorno->Edit();
            if (!BoletoNumero->IsNull()) {
                const bool reconhecido = BoletoNumero->AsLargeInt() > 0;
                Pessoa->setAsString(reconhecido ? u"<< Título não encontrado no sistema >>"_s
                                                : u"<< Título não reconhecido >>"_s);
                if (!reconhecido)
                    BoletoNumero->Clear();
            }
            Erro->Clear();
            cdsRetorno->Post();
        }

        bool continuar = true;
        // Loading, changing and saving the entries all happen inside the full-access call, so the
        // save runs under the same access as the search.
        DmAutorizacao().ExecuteWithFullAccess([&] {
            TRetornoBoleto::AbrirLancamentos(*cdsRetorno, f, *FContaCobranca, ContaCobrancaID);
            // The flag is tested before the cursor, so a cancel stops the loop at once and also
            // skips the save below.
            for (cdsRetorno->First(); continuar && !cdsRetorno->Eof(); cdsRetorno->Next()) {
                const qint64 numero = BoletoNumero->IsNull() ? 0 : BoletoNumero->AsLargeInt();
                // A row without a matching entry keeps the label from the first pass and does not
                // stop the others.
                if (!TRetornoBoleto::LocalizarLancamento(f, numero, NossoNumero->AsString().trimmed()))
                    continue;
                continuar = processarLinha();
            }
            if (continuar)
                salvo = f.ApplyUpdates();
        });
        if (!continuar) {
            descartar();
            cdsRetorno->Close();
            return false;
        }
    } catch (...) {
        descartar();
        cdsRetorno->Close();
        throw;
    }
    // A refused save is handled like a cancel: the files keep their names and can be processed
    // again.
    if (!salvo) {
        descartar();
        cdsRetorno->Close();
        return false;
    }
    // Files are marked only after the save, so the suffix means that their changes were stored.
    renomear(Arquivos);
    return true;
}

void TDmProcessarRetorno::renomear(const QStringList& Arquivos) const
{
    for (const QString& a : Arquivos) {
        if (a.endsWith(Processado, Qt::CaseInsensitive))
            continue;
        // QFile::rename never overwrites an existing target.
        QFile::rename(a, a + Processado);
    }
}

// A boleto without a rate counts as 1. A stored zero or negative rate is returned as it is, and
// callers that divide by it must refuse it first.
Currency TDmProcessarRetorno::cambio() const
{
    TField* c = FFinanceiro->BOLETO_CAMBIO;
    if (c->IsNull())
        return Currency::fromUnits(1);
    return Currency::fromDouble(c->AsFloat());
}

// Returns false only when the user cancels at an already settled entry. A validation error is
// written to the row and still returns true, so the run goes on.
bool TDmProcessarRetorno::processarLinha()
{
    TDmFinanceiro& f = *FFinanceiro;
    cdsRetorno->Edit();
    FinanceiroID->setAsString(f.FINANCEIRO_ID->AsString());
    Pessoa->setAsString(f.PESSOA_NOME->AsString().left(50));
    Descricao->setAsString(f.DESCRICAO->AsString().left(50));
    cdsRetorno->Post();
    // The finance module knows it is handling a return only while this row is processed; the guard
    // resets the flag on each way out.
    f.setProcessandoRetorno(true);
    const auto fim = qScopeGuard([&f] { f.setProcessandoRetorno(false); });
    TQueryDataSet& lanc = *f.cdsFinanceiro;
    try {
        // Paid rows leave here, so the type switch below deals only with occurrences that carry no
        // payment.
        if (Pagamento->AsBoolean())
            return processarPagamento();
        const TCobrancaSituacao situacao = f.SituacaoCobranca();
        const auto mudarSituacao = [&](TCobrancaSituacao s) {
            lanc.Edit();
            f.COBRANCA_SITUACAO->setAsInteger(int(s));
        };
        switch (TipoOcorrencia->AsInteger()) {
        // A confirmation counts only while the entry still waits for one; an entry already settled
        // or written off is not set back to registered.
        case 0:
            if (situacao == TCobrancaSituacao::csAguardandoRetorno)
                mudarSituacao(TCobrancaSituacao::csRegistrado);
            break;
        // The rejection text is stored whatever the situation, but the situation itself changes
        // only from waiting.
        case 1:
            if (situacao == TCobrancaSituacao::csAguardandoRetorno)
                mudarSituacao(TCobrancaSituacao::csRejeitado);
            lanc.Edit();
            f.REGISTRO_REJEICAO->setAsString(DescricaoOcorrencia->AsString());
            break;
        case 3:
            mudarSituacao(TCobrancaSituacao::csBaixado);
            break;
        case 5:
            // A settled or cancelled entry is left before the first edit, so a late change of due
            // date or value does not reach it.
            if (!f.LIQUIDACAO->IsNull() || f.IsCancelado())
                break;
            // Tested before the edit, as ajustarValor divides by the rate.
            if (cambio() <= Currency())
                throw EValidationError(u"Câmbio do boleto inválido."_s);
            lanc.Edit();
            if (!Vencimento->IsNull())
                f.VENCIMENTO->setAsDate(Vencimento->AsDate());
            if (!Valor->IsNull() && Valor->AsFloat() > 0)
                ajustarValor(Currency::fromDouble(Valor->AsFloat()));
            f.COBRANCA_SITUACAO->setAsInteger(int(TCobrancaSituacao::csRegistrado));
            break;
        default:
            break;
        }
        // Types that changed nothing leave the dataset browsing, and then there is nothing to
        // post.
        if (lanc.State() != TDataSetState::dsBrowse)
            postarLancamento();
    } catch (const EValidationError& e) {
        // The row keeps its complaint; the other rows are still saved.
        for (TQueryDataSet* ds : {f.Categorias()->cds, f.Movimentacoes()->cds, f.cdsFinanceiro})
            if (ds->Active() && ds->State() != TDataSetState::dsBrowse)
                ds->Cancel();
        cdsRetorno->Edit();
        Erro->setAsString(e.message().left(500));
        cdsRetorno->Post();
    }
    return true;
}

bool TDmProcessarRetorno::processarPagamento()
{
    TDmFinanceiro& f = *FFinanceiro;
    const Currency credito = ValorCredito->AsCurrency();
    // A negative credit raises the alert, if one is assigned, and leaves the entry untouched; the
    // run continues.
    if (credito < Currency()) {
        if (OnAlerta)
            OnAlerta(u"A conta %1 não pôde ser processada.|Verifique se os valores estão corretos e faça a baixa "
                     "manualmente."_s.arg(f.NUMERO->AsString()));
        return true;
    }
    if (f.LIQUIDACAO->IsNull()) {
        liquidar();
        return true;
    }
    if (FIgnorarPagamentosDuplicados)
        return true;
    // Cancel is the starting answer, so with no handler assigned an already settled entry ends the
    // whole run.
    TOpcaoUsuarioRetorno opcao = TOpcaoUsuarioRetorno::ouCancelar;
    if (OnLancamentoLiquidado)
        OnLancamentoLiquidado(opcao);
    switch (opcao) {
    case TOpcaoUsuarioRetorno::ouCorrigir:
        // Undone inside this run's batch: a later cancel or a refused save leaves the entry
        // settled as it was.
        f.RemoverDadosLiquidacao();
        liquidar();
        return true;
    case TOpcaoUsuarioRetorno::ouAdicionar: {
        const Currency r = cambio();
        if (r <= Currency())
            throw EValidationError(u"Câmbio do boleto inválido."_s);
        // The extra credit is converted to the entry's currency: 50.00 at a rate of 5 adds 10.00.
        const Currency acrescimo = (credito / r).roundToCents();
        f.cdsFinanceiro->Edit();
        // Worked out before the category line is posted, so the amount can be written back
        // afterwards without being added twice.
        const Currency valorFinal = f.VALOR_FINAL->AsCurrency() + acrescimo;
        f.COBRANCA_SITUACAO->setAsInteger(int(TCobrancaSituacao::csLiquidadoBanco));
        f.LocalizarMaiorCategoria();
        TDmFinanceiroCategoriaClient& c = *f.Categorias();
        // The largest category takes the whole addition, which keeps the lines in step with the
        // final value. An entry without lines gets only the new final value.
        if (!c.cds->IsEmpty()) {
            c.cds->Edit();
            c.VALOR->setAsCurrency(c.VALOR->AsCurrency() + acrescimo);
            c.cds->Post();
        }
        // Posting a line may have moved the final value along with the lines already.
        f.VALOR_FINAL->setAsCurrency(valorFinal);
        adicionarMovimento();
        postarLancamento();
        return true;
    }
    // This row is skipped, and so are later settled ones in the same run, without asking again.
    case TOpcaoUsuarioRetorno::ouIgnorar:
        FIgnorarPagamentosDuplicados = true;
        return true;
    case TOpcaoUsuarioRetorno::ouCancelar:
        break;
    }
    return false;
}

// The order matters: ajustarValor fills the fee and final value, and the settlement date is set
// next, because adicionarMovimento reads the fee and may fall back on that date.
void TDmProcessarRetorno::liquidar()
{
    TDmFinanceiro& f = *FFinanceiro;
    // Any open edit is dropped before throwing, so the cancelled entry is not left half changed.
    if (f.IsCancelado()) {
        if (f.cdsFinanceiro->State() != TDataSetState::dsBrowse)
            f.cdsFinanceiro->Cancel();
        throw EValidationError(u"O título Nº %1 está excluído e não pode ser processado.\r\nAdicione a liquidação ao "
                               "título que o substituiu."_s.arg(f.BOLETO_NUMERO->AsLargeInt()));
    }
    if (cambio() <= Currency())
        throw EValidationError(u"Câmbio do boleto inválido."_s);
    f.cdsFinanceiro->Edit();
    ajustarValor(ValorCredito->AsCurrency());
    // The occurrence date is preferred, then the credit date, and today's date when neither is
    // usable.
    const QDate data = DataOcorrencia->IsNull() ? DataCredito->AsDate() : DataOcorrencia->AsDate();
    f.LIQUIDACAO->setAsDate(data.isValid() ? data : QDate::currentDate());
    f.COBRANCA_SITUACAO->setAsInteger(int(TCobrancaSituacao::csLiquidadoBanco));
    adicionarMovimento();
    postarLancamento();
}

// Expects the entry's settlement date to be in place already, and posts the movement itself; the
// caller still has to post the entry.
void TDmProcessarRetorno::adicionarMovimento()
{
    TDmFinanceiro& f = *FFinanceiro;
    TDmFinanceiroContaMovimento& m = *f.Movimentacoes();
    m.Adicionar(FContaCobranca->ContaID(FContaCobrancaID), QString::fromLatin1(FormaPagamentoBoleto));
    m.CAMBIO->setAsFloat(cambio().toDouble());
    // A file without a credit date: the money is taken as credited on the occurrence's day.
    const QDate credito = DataCredito->IsNull() ? f.LIQUIDACAO->AsDate() : DataCredito->AsDate();
    m.DATA->setAsDate(credito);
    m.VALOR_TAXA_BANCO->setAsCurrency(TaxaBanco->AsCurrency());
    m.cds->Post();
}

void TDmProcessarRetorno::postarLancamento()
{
    TDmFinanceiro& f = *FFinanceiro;
    // Only validation errors get the entry's number added. Others pass through unchanged and end
    // the run in Processar.
    try {
        f.cdsFinanceiro->Post();
    } catch (const EValidationError& e) {
        throw EValidationError(u"Erro ao liquidar conta a receber número: %1.|%2"_s.arg(f.NUMERO->AsString(), e.message()));
    }
}

// Explains the gap between the expected and the credited amount with category lines, then makes
// the credited amount the entry's final value. Comparison takes place in the boleto's currency,
// after applying the rate.
void TDmProcessarRetorno::ajustarValor(Currency Creditado)
{
    TDmFinanceiro& f = *FFinanceiro;
    const QString empresa = f.EMPRESA_ID->AsString();
    const auto categoria = [&](const char* nome) {
        return GetParamManager().ParamByName(QString::fromLatin1(nome)).ValueByCompany(empresa).toString();
    };
    // Both categories are demanded even if the amounts agree, so a missing setting shows up before
    // any line is changed.
    if (categoria("CategoriaPadraoAcrescimo").isEmpty() || categoria("CategoriaPadraoDesconto").isEmpty())
        throw EValidationError(u"Categorias padrão para acréscimo e desconto precisam ser definidas antes de processar "
                               "retornos da empresa %1."_s.arg(f.EMPRESA_NOME->AsString()));
    const Currency r = cambio();
    // Taken before lines are posted, since posting a category may move the final value.
    const Currency esperado = (f.VALOR_FINAL->AsCurrency() * r).roundToCents();
    const int tipo = TipoOcorrencia->AsInteger();
    Currency acrescimo, desconto, taxa;
    if (Creditado > esperado) {
        acrescimo = Creditado - esperado;
        lancarCategoria("CategoriaPadraoAcrescimo", u"R"_s, u"Acréscimo baixa automática"_s, acrescimo, false);
    } else if (Creditado < esperado) {
        const Currency taxaConta = FContaCobranca->TAXA_BANCO->AsCurrency();
        // The fee is split off only if it fits in the gap. With 100.00 expected, 97.50 credited
        // and a fee of 2.00, type 2 gives a 2.00 fee and a 0.50 discount; with 99.00 credited the
        // whole 1.00 is discount.
        if (taxaConta > Currency() && (tipo == 2 || tipo == 3) && !(taxaConta > esperado - Creditado)) {
            taxa = taxaConta;
            lancarCategoria("CategoriaPadraoTaxaBanco", u"D"_s, u"Taxa do banco baixa automática"_s, taxa, true);
        }
        desconto = esperado - (Creditado + taxa);
        if (desconto != Currency())
            lancarCategoria("CategoriaPadraoDesconto", u"D"_s,
                            tipo == 5 ? u"Abatimento"_s : u"Desconto baixa automática"_s, desconto, false);
    }
    cdsRetorno->Edit();
    // A zero amount is stored as null, so the columns show a value only where there was a
    // difference.
    const auto guardar = [](TField* c, Currency v) {
        if (v != Currency())
            c->setAsCurrency(v);
        else
            c->Clear();
    };
    guardar(Acrescimo, acrescimo);
    guardar(Desconto, desconto);
    guardar(TaxaBanco, taxa);
    cdsRetorno->Post();
    // Written last, so it overrides whatever the posted lines did to the final value: 250.00
    // credited at a rate of 5 leaves 50.00.
    f.VALOR_FINAL->setAsCurrency((Creditado / r).roundToCents());
}

void TDmProcessarRetorno::lancarCategoria(const char* Parametro, const QString& TipoEsperado, const QString& Texto,
                                          Currency Quantia, bool TaxaBanco)
{
    TDmFinanceiro& f = *FFinanceiro;
    const QString id = GetParamManager()
                           .ParamByName(QString::fromLatin1(Parametro))
                           .ValueByCompany(f.EMPRESA_ID->AsString())
                           .toString();
    // Needed although ajustarValor checks two parameters, because the bank fee category is not
    // among those.
    if (id.isEmpty())
        throw EValidationError(u"Categorias padrão para acréscimo e desconto precisam ser definidas antes de processar "
                               "retornos da empresa %1."_s.arg(f.EMPRESA_NOME->AsString()));
    TDmFinanceiroCategoriaClient& c = *f.Categorias();
    // With no lookup function assigned, the category is treated as not found and the row is
    // refused.
    const std::optional<TCategoriaFinanceiroDados> dados =
        c.LocalizarCategoriaFinanceiro ? c.LocalizarCategoriaFinanceiro(id) : std::nullopt;
    if (!dados)
        throw EValidationError(u"Categoria padrão não encontrada: %1."_s.arg(id));
    // An increase needs a category of type "R" and a fee or discount one of type "D"; a wrong
    // setting would otherwise count the amount with the opposite sense.
    if (dados->Tipo != TipoEsperado)
        throw EValidationError(u"A categoria \"%1\" deve ser de %2 para processar retornos."_s.arg(
            dados->Descricao, TipoEsperado == u"R"_s ? u"receita"_s : u"despesa"_s));
    // Quantia comes in the boleto's currency, whereas category lines hold the entry's: 3.00 at a
    // rate of 5 is stored as 0.60.
    const Currency valor = (Quantia / cambio()).roundToCents();
    // A line with the same category and text is increased, so repeated adjustments build up one
    // line instead of adding duplicates.
    if (c.LocalizarCategoria(id, Texto)) {
        c.cds->Edit();
        c.VALOR->setAsCurrency(c.VALOR->AsCurrency() + valor);
    } else {
        c.Adicionar(id, Texto, TaxaBanco ? coTaxaBanco : coManual, valor);
    }
    c.cds->Post();
}
