/*
 * Shows the statement of one account over a period and acts on its rows: closing or reopening the
 * cash day, moving payments by a day, and deleting entries or transfers. The parameters must be
 * set before the dataset is opened, and most actions work on the current row, whose kind is told
 * by FECHADO and FINANCEIRO_ID. Changes are not written through the statement itself but through
 * separate account, entry and movement modules, after which the statement is refreshed. The event
 * and server-date functions are replaceable members with defaults set in the constructor.
 */
#include "finance/ExtratoContaDataClient.h"

#include "data/AutorizacaoIntf.h"
#include "data/DataSetHelper.h"
#include "data/ParamManager.h"
#include "data/QueryDataSet.h"
#include "data/StringUtils.h"
#include "data/ValidationError.h"
#include "finance/BloqueioFinanceiro.h"
#include "finance/ContaDataClient.h"
#include "finance/FinanceiroCategoriaDataClient.h"
#include "finance/FinanceiroContaMovimentoDataClient.h"
#include "finance/FinanceiroDadosPagamentoDataClient.h"
#include "finance/FinanceiroDataClient.h"
#include "finance/FinanceiroLiquidado.h"
#include "finance/FormatadorNumeroCartaoCredito.h"
#include "platform/Field.h"
#include "shell/AutorizacaoDataClient.h"
#include "shell/EventosAnalytics.h"
#include "shell/IntegradorAnalytics.h"

#include <QDateTime>
#include <QUuid>

using namespace Qt::StringLiterals;

TDmExtratoConta::TDmExtratoConta(QObject* owner) : TCustomDM(owner)
{
    cdsExtratoConta = AddDataSet(u"cdsExtratoConta"_s);
    TQueryDataSet* ds = cdsExtratoConta;
    ds->setProviderName(u"dspExtratoConta"_s);
    using T = TFieldType;
    // A null label leaves the field's own display label untouched; the hidden fields mostly use
    // this.
    const auto campo = [ds](const char* nome, T tipo, int tamanho, const char* rotulo, bool visivel = true) {
        TField* f = ds->CreateField(QString::fromLatin1(nome), tipo, tamanho);
        if (rotulo)
            f->setDisplayLabel(QString::fromUtf8(rotulo));
        f->setVisible(visivel);
        return f;
    };
    // Same as above for fields worked out on the client instead of being read from the provider.
    const auto calculado = [ds](const char* nome, T tipo, int tamanho, const char* rotulo, bool visivel = true) {
        TField* f = ds->CreateField(QString::fromLatin1(nome), tipo, tamanho, TFieldKind::fkInternalCalc);
        if (rotulo)
            f->setDisplayLabel(QString::fromUtf8(rotulo));
        f->setVisible(visivel);
        return f;
    };
    FECHADO = campo("FECHADO", T::ftString, 1, "Fechado");
    DATA = campo("DATA", T::ftDate, 0, "Data");
    CONTA_MOVIMENTO_ID = campo("CONTA_MOVIMENTO_ID", T::ftString, 36, nullptr, false);
    FINANCEIRO_ID = campo("FINANCEIRO_ID", T::ftString, 36, nullptr, false);
    NUMERO = campo("NUMERO", T::ftString, 10, "Número");
    // Numbers with a check digit compare by their parts in the grid.
    NUMERO->setTag(25);
    DESCRICAO = campo("DESCRICAO", T::ftString, 150, "Descrição");
    DESCRICAO->setDisplayWidth(100);
    DOCUMENTO = campo("DOCUMENTO", T::ftString, 50, "Documento");
    PESSOA_NOME = campo("PESSOA_NOME", T::ftString, 50, "Pessoa");
    PESSOA_DOCUMENTO = campo("PESSOA_DOCUMENTO", T::ftString, 14, nullptr, false);
    CPFCNPJ = calculado("CPFCNPJ", T::ftString, 18, "CPF/CNPJ");
    INFORMACOES = calculado("INFORMACOES", T::ftString, 100, "Informações");
    VALOR = campo("VALOR", T::ftCurrency, 0, "Valor");
    MOEDA = calculado("MOEDA", T::ftString, 3, "Moeda", false);
    // Empty flags keep this field out of updates and of their where clauses.
    MOEDA->setProviderFlags(TProviderFlags());
    BANCO = campo("BANCO", T::ftString, 3, nullptr, false);
    CHEQUE = campo("CHEQUE", T::ftInteger, 0, nullptr, false);
    CARTAO_OPERADORA = campo("CARTAO_OPERADORA", T::ftString, 30, nullptr, false);
    CARTAO_FINAL = campo("CARTAO_FINAL", T::ftString, 4, nullptr, false);
    BOLETO_NUMERO = campo("BOLETO_NUMERO", T::ftInteger, 0, nullptr, false);
    ID = calculado("ID", T::ftString, 36, nullptr, false);
    CARTAO_PASSAGEM = campo("CARTAO_PASSAGEM", T::ftString, 10, nullptr, false);
    ds->Params().CreateParam(T::ftFixedChar, u"PCONTA_ID"_s, TParamType::ptInput);
    ds->Params().CreateParam(T::ftDate, u"PDATA_INICIO"_s, TParamType::ptInput);
    ds->Params().CreateParam(T::ftDate, u"PDATA_FIM"_s, TParamType::ptInput);
    // The key is itself a calculated field, because a statement row may have no movement id to be
    // known by.
    ds->setPKField(ID);
    ds->OnCalcFields = [this](TDataSet& d) {
        // Calls made in another dataset state are ignored, so the values are computed only during
        // the internal calculation.
        if (d.State() == TDataSetState::dsInternalCalc)
            calcularCampos();
    };
    SetDataSet(ds);

    FConta = TCustomDM::Criar<TDmConta>(this);
    FContaLookup = TDmConta::Clonar(this);
    FMovimentacoes = TCustomDM::Criar<TDmFinanceiroContaMovimento>(this);
    FFinanceiro = TCustomDM::Criar<TDmFinanceiro>(this);

    // These defaults can be replaced or emptied; the code that calls them tests each one first.
    RegistrarEvento = [](const QString& evento, const QString& descricao, int quantidade) {
        TIntegradorAnalytics::Instance().RegistrarEvento(evento, descricao, quantidade);
    };
    // The default ignores the name it is given and sends the caixa_fechado constant.
    RegistrarEventoUsuario = [](const QString&) {
        TIntegradorAnalytics::Instance().RegistrarEventoUsuario(TEventosAnalytics::caixa_fechado);
    };
    RegistrarEventoEmpresa = [](const QString&, const QString& empresa) {
        TIntegradorAnalytics::Instance().RegistrarEventoEmpresa(TEventosAnalytics::caixa_fechado,
                                                                QDateTime::currentDateTime(), empresa);
    };
    DataServidor = [] { return TBloqueioFinanceiro::hojeNoServidor(); };
}

TDmExtratoConta::~TDmExtratoConta() = default;

void TDmExtratoConta::calcularCampos()
{
    const QString movimento = CONTA_MOVIMENTO_ID->AsString();
    // A row without a movement gets a random id, so that every row has a distinct key. That id
    // changes whenever the row is calculated again, so it must not be kept to find the row later.
    ID->setAsString(movimento.isEmpty() ? QUuid::createUuid().toString(QUuid::WithoutBraces) : movimento);
    CPFCNPJ->setAsString(TStringUtils::FormatarCPFCNPJ(PESSOA_DOCUMENTO->AsString()));
    QString info;
    // The first match wins, in the order cheque, card, boleto. Cheque 123 with bank 001 gives
    // "Cheque Nº 123 Banco 001", even if a boleto number is also present; with none of the three
    // the text is empty.
    if (!CHEQUE->IsNull()) {
        info = BANCO->AsString().trimmed().isEmpty()
                   ? u"Cheque Nº %1"_s.arg(CHEQUE->AsInteger())
                   : u"Cheque Nº %1 Banco %2"_s.arg(CHEQUE->AsString(), BANCO->AsString());
    } else if (!CARTAO_OPERADORA->AsString().isEmpty()) {
        info = TFormatadorNumeroCartaoCredito::FormatarDescricaoCartao(CARTAO_OPERADORA->AsString(), CARTAO_FINAL->AsString(),
                                                                       CARTAO_PASSAGEM->AsString(), 0);
    } else if (!BOLETO_NUMERO->IsNull()) {
        info = u"Boleto Nº %1"_s.arg(BOLETO_NUMERO->AsInteger());
    }
    INFORMACOES->setAsString(info);
}

void TDmExtratoConta::AdicionarCondicoes(const QString& ContaID, const QDate& DataInicio, const QDate& DataFim)
{
    // This only binds the values; the rows change when the dataset is next opened or refreshed.
    TParams& p = cdsExtratoConta->Params();
    p.ParamByName(u"PCONTA_ID"_s).Value = ContaID;
    p.ParamByName(u"PDATA_INICIO"_s).Value = DataInicio;
    p.ParamByName(u"PDATA_FIM"_s).Value = DataFim;
}

// Any non-empty FECHADO marks a balance row, whatever its value says about the day being closed.
bool TDmExtratoConta::IsSaldo() const { return !FECHADO->IsNull() && !FECHADO->AsString().isEmpty(); }

// The second test matters because a balance row with no entry would otherwise pass for a transfer.
bool TDmExtratoConta::IsTransferencia() const { return FINANCEIRO_ID->AsString().isEmpty() && !IsSaldo(); }

void TDmExtratoConta::refreshSemControles()
{
    // Controls are enabled again on both paths; a refresh that throws would otherwise leave the
    // grid disconnected from its data.
    cdsExtratoConta->DisableControls();
    try {
        cdsExtratoConta->Refresh();
    } catch (...) {
        cdsExtratoConta->EnableControls();
        throw;
    }
    cdsExtratoConta->EnableControls();
}

bool TDmExtratoConta::gravarFechamento(const QString& ContaID, const QDate& Data)
{
    bool gravado = false;
    // Full access covers just this write, so closing or reopening does not depend on the right to
    // edit accounts. The callers check their own permission before coming here.
    DmAutorizacao().ExecuteWithFullAccess([&] {
        TQueryDataSet& conta = *FConta->cdsConta;
        conta.GetRecordByPK(ContaID);
        conta.Edit();
        FConta->FECHAMENTO_CAIXA->setAsDate(Data);
        conta.Post();
        // Zero means that no update failed. Otherwise the pending change is cancelled, so that a
        // later save of the same account module does not send it.
        gravado = FConta->ApplyUpdates(0) == 0;
        if (!gravado)
            conta.CancelUpdates();
    });
    return gravado;
}

void TDmExtratoConta::FecharCaixa(const QString& ContaID)
{
    Autorizacao()->CheckPermission(QString::fromLatin1(PermissaoFecharCaixa), GetParamManager().CompanyID().toString());
    DBHELPERS_ASSERT(IsSaldo(), u"Selecione o saldo do dia."_s);
    // Day and balance are copied before the refresh, which replaces the row they are read from.
    const QDate dia = DATA->AsDate();
    const Currency conferido = VALOR->AsCurrency();
    refreshSemControles();
    // The balance as it is now: another user may have changed the day since it was checked.
    const bool encontrado = TDataSetHelper::LocalizarPor(*cdsExtratoConta, [&] { return IsSaldo() && DATA->AsDate() == dia; });
    // The search leaves the dataset on the balance row it found, so VALOR is now the fresh amount.
    // If 150.00 was checked and 140.00 is read, closing is refused, as it is when the day's
    // balance row is gone.
    if (!encontrado || VALOR->AsCurrency() != conferido)
        throw EValidationError(u"O saldo da conta foi alterado durante a conferência, por favor confira novamente antes "
                               "de fechar o caixa."_s);
    // The local date is used only when no server-date function is set. Closing today is accepted,
    // closing tomorrow is refused.
    const QDate hoje = DataServidor ? DataServidor() : QDate::currentDate();
    if (dia > hoje)
        throw EValidationError(u"A data de fechamento do caixa não pode ser superior a %1."_s.arg(hoje.toString(u"dd/MM/yyyy"_s)));
    // Events are sent only once the closing date has been saved.
    if (gravarFechamento(ContaID, dia)) {
        if (RegistrarEvento)
            RegistrarEvento(u"Caixa Fechado"_s, QString(), 1);
        if (RegistrarEventoUsuario)
            RegistrarEventoUsuario(u"caixa_fechado"_s);
        // One event goes out for each company the account is available to, not only for the
        // current one.
        if (RegistrarEventoEmpresa)
            for (const QString& empresa : FConta->FiltrarEmpresasPorConta(ContaID))
                RegistrarEventoEmpresa(u"caixa_fechado"_s, empresa);
    }
    refreshSemControles();
}

void TDmExtratoConta::ReabrirCaixa(const QString& ContaID)
{
    Autorizacao()->CheckPermission(QString::fromLatin1(PermissaoReabrirCaixa), GetParamManager().CompanyID().toString());
    // The day comes from the selected balance row: reopening 10/03 stores 09/03 as the closing
    // date.
    DBHELPERS_ASSERT(IsSaldo(), u"Selecione o saldo do dia."_s);
    // A single closing date: reopening a day closes the account up to the day before.
    if (gravarFechamento(ContaID, DATA->AsDate().addDays(-1)) && RegistrarEvento)
        RegistrarEvento(u"Caixa Aberto"_s, QString(), 1);
    refreshSemControles();
}

// Shifts the payments behind the statement by Dias days, negative for earlier. The entries are
// loaded by id with their details, changed in memory and sent in one save, and the statement is
// read again only if that save succeeded.
void TDmExtratoConta::mover(int Dias)
{
    TDmFinanceiro& f = *FFinanceiro;
    TQueryDataSet& lancamentos = *f.cdsFinanceiro;
    TQueryDataSet& movimentos = *f.Movimentacoes()->cds;
    QStringList ids = TDataSetHelper::ValoresCampo(*cdsExtratoConta, *FINANCEIRO_ID);
    // Transfers have no entry id, and an entry with several payments appears on several rows, so
    // blanks and repeats are removed before the ids become a condition.
    ids.removeAll(QString());
    ids.removeDuplicates();
    // Details are closed before the entries they belong to, and an unfinished edit is cancelled
    // first. It runs before the load, after success and after an error, so the shared module does
    // not keep half-made changes.
    const auto fechar = [&] {
        for (TQueryDataSet* d : {f.Categorias()->cds, &movimentos, &lancamentos})
            if (d->Active()) {
                if (d->State() != TDataSetState::dsBrowse)
                    d->Cancel();
                d->Close();
            }
    };
    fechar();
    lancamentos.ClearConditions();
    // Without ids there is nothing to load, and opening with no condition would not limit the
    // entries.
    if (ids.isEmpty())
        return;
    bool gravado = false;
    try {
        lancamentos.AddCondition(f.FINANCEIRO_ID, ids);
        lancamentos.Open();
        lancamentos.FetchAllDetails({f.Categorias()->cds, &movimentos}, true);
        int linhas = 0;
        TDataSetHelper::ForEach(*cdsExtratoConta, [&] {
            lancamentos.FindRecordByPK(FINANCEIRO_ID->AsString());
            movimentos.FindRecordByPK(CONTA_MOVIMENTO_ID->AsString());
            const QDate liquidacao = f.LIQUIDACAO->AsDate();
            // Read before the payment is changed, because the test below needs the last payment
            // date as it was.
            const QDate ultimoAntes = f.Movimentacoes()->MaiorDataDeMovimentacao();
            movimentos.Edit();
            f.Movimentacoes()->DATA->setAsDate(f.Movimentacoes()->DATA->AsDate().addDays(Dias));
            movimentos.Post();
            lancamentos.Edit();
            // The settlement date follows the last payment it was dated by, and is never after it.
            const QDate ultimo = f.Movimentacoes()->MaiorDataDeMovimentacao();
            // With one payment on the 10th moved to the 9th, a settlement on the 10th equalled the
            // old last date and becomes the 9th. A settlement on the 8th matches neither case and
            // stays, while one on the 12th lies after the new last date and also becomes the 9th.
            // An entry with no settlement date gets none.
            if (liquidacao.isValid() && ultimo.isValid() && (liquidacao == ultimoAntes || liquidacao > ultimo))
                f.LIQUIDACAO->setAsDate(ultimo);
            lancamentos.Post();
            ++linhas;
        });
        gravado = f.ApplyUpdates();
        // Recorded before the statement is refreshed, so the count is of the rows as they stood
        // for the move.
        if (gravado)
            RastrearEventoDataMovimentacaoAtualizada(Dias < 0);
        Q_UNUSED(linhas);
    } catch (...) {
        fechar();
        throw;
    }
    fechar();
    if (gravado)
        refreshSemControles();
}

void TDmExtratoConta::MoverParaDiaAnterior() { mover(-1); }

void TDmExtratoConta::MoverParaProximoDia() { mover(1); }

void TDmExtratoConta::RastrearEventoDataMovimentacaoAtualizada(bool DiaAnterior)
{
    if (RegistrarEvento)
        RegistrarEvento(u"Data da Movimentação Atualizada"_s, DiaAnterior ? u"Dia Anterior"_s : u"Próximo Dia"_s,
                        cdsExtratoConta->RecordCount());
}

bool TDmExtratoConta::ExcluirFinanceiro()
{
    // Balance rows have no entry to delete, and transfers go through ExcluirTransferencia.
    if (IsSaldo() || IsTransferencia())
        return false;
    TDmFinanceiro& f = *FFinanceiro;
    TQueryDataSet& lancamentos = *f.cdsFinanceiro;
    const QList<TQueryDataSet*> detalhes{f.Categorias()->cds, f.Movimentacoes()->cds, f.DadosPagamento()->cds};
    bool excluido = false;
    try {
        // The entry module is shared with the day moves, which leave their id condition set; it
        // has to be cleared before another entry is read.
        lancamentos.Close();
        lancamentos.ClearConditions();
        // Deleted meanwhile, or another user's entry read without the right to other users' entries.
        if (!lancamentos.TryGetRecordByPK(FINANCEIRO_ID->AsString()))
            throw EValidationError(u"Registro não encontrado."_s);
        lancamentos.FetchDetails(detalhes);
        excluido = TFinanceiroLiquidado::ExcluirRegistro(f, true);
    } catch (...) {
        // The entries are closed on this path too, so the next action starts from a closed
        // dataset.
        lancamentos.Close();
        throw;
    }
    lancamentos.Close();
    // False means either that the row was of the wrong kind or that the deletion did not happen;
    // in both cases the statement is left as it was.
    if (excluido)
        cdsExtratoConta->Refresh();
    return excluido;
}

bool TDmExtratoConta::ExcluirTransferencia()
{
    if (!IsTransferencia())
        return false;
    // A transfer has no entry, so the movement id of the current row is what identifies it.
    const bool excluido = FMovimentacoes->ExcluirTransferencia(CONTA_MOVIMENTO_ID->AsString());
    if (excluido)
        cdsExtratoConta->Refresh();
    return excluido;
}
