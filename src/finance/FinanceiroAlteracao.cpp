/*
 * Settles with the user whether an entry, or a whole selection, may be changed or deleted, then
 * marks series entries and removes settlements accordingly. The answer about a series lives in
 * FRecorrenteModalResult: perguntarRecorrente fills it, DefinirAtualizacaoRecorrente writes it to
 * the entry and OpcaoSelecionadaOperacaoRecorrentes words it. Excluir leaves the deletion of the
 * entry itself to its caller, while ExcluirMultiplos carries it through. Both put their questions
 * before they change data, so a cancel leaves the entries as they were.
 */
#include "finance/FinanceiroAlteracao.h"

#include "data/DataSetHelper.h"
#include "data/FieldHelper.h"
#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "finance/FinanceiroDataClient.h"
#include "finance/FinanceiroLiquidado.h"
#include "forms/ui/Mensagem.h"
#include "forms/ui/Pergunta.h"

using namespace Qt::StringLiterals;

namespace {

const QString TextoRemoverLiquidacao = u"Remover liquidação e excluir"_s;

bool finAltPerguntarLiquidada(const QString& texto)
{
    return TPergunta::Perguntar(texto, TextoRemoverLiquidacao, u"Cancelar"_s, ipAviso, bpNao);
}

// Restores the operation when the call ends, however it ends.
struct TOperacaoTemporaria
{
    TUpdateKind& operacao;
    TUpdateKind anterior;
    TOperacaoTemporaria(TUpdateKind& o, TUpdateKind nova) : operacao(o), anterior(o) { operacao = nova; }
    ~TOperacaoTemporaria() { operacao = anterior; }
};

} // namespace

TFinanceiroAlteracao::TFinanceiroAlteracao(TDmFinanceiro& Financeiro) : FFinanceiro(Financeiro) {}

bool TFinanceiroAlteracao::ConfirmarAlteracao()
{
    // Without a need to ask, the answer is yes and ALTERAR_RELACIONADOS is not touched.
    return !FFinanceiro.DeveSolicitarConfirmacaoRecorrentes() || ConfirmarRecorrente();
}

bool TFinanceiroAlteracao::perguntarRecorrente()
{
    // A cancel is remembered like the other answers, so asking again on the same object returns
    // false without a dialog.
    if (FRecorrenteModalResult != mrNone)
        return FRecorrenteModalResult != mrCancel;
    const QString verbo = FOperacao == TUpdateKind::ukDelete ? u"Excluir"_s : u"Atualizar"_s;
    QString pronome = u"este"_s;
    TInfoTela info;
    info.Icone = tdiWarning;
    info.Mensagem = u"Este lançamento se repete em outras datas."_s;
    // The plural wording needs both a deletion from the list and more than one record; a single
    // selected entry reads "este".
    if (FOrigemExclusao == oeConsulta && FFinanceiro.cdsFinanceiro->RecordCount() > 1) {
        info.Mensagem = u"A seleção possui lançamentos que se repetem em outras datas."_s;
        pronome = u"estes"_s;
    }
    info.Opcoes = {TOpcaoTela::Create(u"%1 apenas %2"_s.arg(verbo, pronome), RespostaApenasEste, true),
                   TOpcaoTela::Create(u"%1 %2 e próximos"_s.arg(verbo, pronome), RespostaEsteEProximos, false)};
    const TModalResult resposta = TMensagem::Exibir(info);
    // Any way out but the two options is a cancel.
    FRecorrenteModalResult =
        resposta == RespostaApenasEste || resposta == RespostaEsteEProximos ? resposta : mrCancel;
    return FRecorrenteModalResult != mrCancel;
}

bool TFinanceiroAlteracao::ConfirmarRecorrente()
{
    if (!perguntarRecorrente())
        return false;
    DefinirAtualizacaoRecorrente();
    return true;
}

// Works on the current entry and expects the series question to be answered: RespostaEsteEProximos
// (14) writes true, RespostaApenasEste (6) writes false. An entry already in edit or insert state
// is posted along with whatever else was pending in it.
void TFinanceiroAlteracao::DefinirAtualizacaoRecorrente()
{
    TQueryDataSet& ds = *FFinanceiro.cdsFinanceiro;
    TDataSetHelper::ExecutarSemEventosPost(ds, [&] {
        if (ds.State() == TDataSetState::dsBrowse)
            ds.Edit();
        FFinanceiro.ALTERAR_RELACIONADOS->setAsBoolean(FRecorrenteModalResult == RespostaEsteEProximos);
        ds.Post();
    });
}

bool TFinanceiroAlteracao::Excluir()
{
    // Makes perguntarRecorrente say "Excluir" instead of "Atualizar" for the length of this call.
    const TOperacaoTemporaria operacao(FOperacao, TUpdateKind::ukDelete);
    const bool liquidado = FFinanceiro.IsLiquidado();
    const bool sim = liquidado ? finAltPerguntarLiquidada(
                                     u"Essa conta já está liquidada.\r\n\r\nDeseja remover a liquidação e excluir?"_s)
                               : TPergunta::Perguntar(u"Confirma exclusão deste registro?"_s, u"Excluir"_s, ipAviso);
    if (!sim)
        return false;
    if (FFinanceiro.IsRecorrente() && !ConfirmarRecorrente())
        return false;
    if (liquidado) {
        // For an entry edited through a sale the settlement is removed without calling Gravar
        // here.
        const bool gravar = !FFinanceiro.GetEditandoPelaVenda();
        TFinanceiroLiquidado::ExcluirRegistro(FFinanceiro, false);
        if (gravar) {
            // The refusal is said here: the module itself tells no one.
            if (const QString recusa = TFinanceiroLiquidado::Gravar(FFinanceiro); !recusa.isEmpty())
                throw EValidationError(recusa);
        }
    }
    return true;
}

// Deletes the whole selection after at most two questions: one confirmation, worded for settled
// entries if there are some, and one about the series. Without a Confirmar callback, a selection
// with no settled entry goes ahead unasked.
void TFinanceiroAlteracao::ExcluirMultiplos(const std::function<bool()>& Confirmar,
                                            const std::function<void(int)>& Excluidos)
{
    FOrigemExclusao = oeConsulta;
    FOperacao = TUpdateKind::ukDelete;
    TDmFinanceiro& f = FFinanceiro;
    TQueryDataSet& ds = *f.cdsFinanceiro;
    if (!TFinanceiroLiquidado::ExisteContaLiquidadaNaSelecao(f)) {
        if (Confirmar && !Confirmar())
            return;
    } else if (!finAltPerguntarLiquidada(
                   ds.RecordCount() == 1
                       ? u"Essa conta já está liquidada.\r\n\r\nDeseja remover a liquidação e excluir?"_s
                       : u"A seleção possui contas liquidadas.\r\n\r\nDeseja remover a liquidação e excluir?"_s)) {
        return;
    }
    if (TDataSetHelper::Existe(ds, [&] { return f.IsRecorrente(); })) {
        // Asked once before the loop, so a cancel comes before the first entry is marked; the loop
        // then gives that one answer to each recurring entry and skips the others.
        if (!perguntarRecorrente())
            return;
        TDataSetHelper::ForEach(ds, [&] {
            if (f.IsRecorrente())
                DefinirAtualizacaoRecorrente();
        });
    }
    // Taken before the deletion, so it tells how many entries were selected.
    const int quantidade = ds.RecordCount();
    // Raises on a refusal, with every pending change undone: nothing is counted as deleted.
    TFinanceiroLiquidado::Excluir(f);
    if (Excluidos)
        Excluidos(quantidade);
}

// Puts back the settlement date the field had before the change. The dataset is left in edit
// state: posting is up to the caller.
void TFinanceiroAlteracao::RedefinirDataLiquidacao()
{
    TField& liquidacao = *FFinanceiro.LIQUIDACAO;
    if (!TFieldHelper::Alterado(liquidacao))
        return;
    TQueryDataSet& ds = *FFinanceiro.cdsFinanceiro;
    if (ds.State() == TDataSetState::dsBrowse)
        ds.Edit();
    liquidacao.setValue(liquidacao.OldValue().value);
}

// Texto is cleared when nothing was chosen or the user cancelled, so earlier text of the caller
// does not survive.
void TFinanceiroAlteracao::OpcaoSelecionadaOperacaoRecorrentes(QString& Texto) const
{
    if (FRecorrenteModalResult == RespostaEsteEProximos)
        Texto = u"Este e demais lançamentos"_s;
    else if (FRecorrenteModalResult != mrNone && FRecorrenteModalResult != mrCancel)
        Texto = u"Somente este lançamento"_s;
    else
        Texto.clear();
}
