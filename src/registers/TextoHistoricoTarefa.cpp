/*
 * Builds the history text of a task by comparing the old and current values of its fields.
 * HistoricoDeAlteracoes sets up a short-lived collector, runs either the task pass or the
 * attachment pass, and returns the pieces appended to FTextoHistorico, or an empty text when
 * nothing relevant changed. Both passes depend on old values and on the insert state, so they
 * belong before the post.
 */
#include "registers/TextoHistoricoTarefa.h"

#include "data/FieldHelper.h"
#include "data/QueryDataSet.h"
#include "data/SQLUtils.h"
#include "registers/DmAnexo.h"
#include "registers/TarefaDataClient.h"

using namespace Qt::StringLiterals;

QString TTextoHistoricoTarefa::TextoAlteracao(const QString& Rotulo, const QString& De, const QString& Para)
{
    // All three texts go in through a single arg call, so a title containing "%2" is kept as
    // typed; chained calls would substitute inside it.
    return u" '%1' alterado de '%2' para '%3' "_s.arg(Rotulo, De, Para);
}

QString TTextoHistoricoTarefa::textoValor(const TField& Campo, const QVariant& Valor)
{
    // A null value reads as nothing between the quotes, as when a due date is removed.
    if (Valor.isNull() || !Valor.isValid())
        return {};
    switch (Campo.DataType()) {
    case TFieldType::ftDateTime:
    case TFieldType::ftTimeStamp: return TSQLUtils::FormatarDataHora(Valor.toDateTime());
    case TFieldType::ftDate: return TSQLUtils::FormatarData(Valor.toDate());
    default: return Campo.formatValue(Valor);
    }
}

void TTextoHistoricoTarefa::adicionarSeAlterado(const TField& Campo, const QString& Prefixo)
{
    if (!TFieldHelper::AlteradoOuPreenchido(Campo))
        return;
    // A field labelled Título that was empty and now holds Ligar gives " 'Título' alterado de ''
    // para 'Ligar' ".
    const QString de = TFieldHelper::ValorAnteriorVazio(Campo) ? QString() : textoValor(Campo, Campo.OldValue().value);
    FTextoHistorico += Prefixo + TextoAlteracao(Campo.DisplayLabel(), de, textoValor(Campo, Campo.Value()));
}

void TTextoHistoricoTarefa::historicoTarefa()
{
    TDmTarefaClient& t = FTarefa;
    for (TField* f : {t.TITULO, t.VENCIMENTO, t.RESPONSAVEL_NOME, t.PESSOA_NOME})
        adicionarSeAlterado(*f);
    // The conclusion date is told as yes or no instead of as a date. The old value alone gives the
    // direction: empty before means the task was concluded now.
    if (TFieldHelper::AlteradoOuPreenchido(*t.CONCLUIDA_EM)) {
        if (TFieldHelper::ValorAnteriorVazio(*t.CONCLUIDA_EM))
            FTextoHistorico += TextoAlteracao(u"Concluída"_s, u"Não"_s, u"Sim"_s);
        else
            FTextoHistorico += TextoAlteracao(u"Concluída"_s, u"Sim"_s, u"Não"_s);
    }
    // Only the responsible's first look says so: a new task starts unseen without a word.
    if (TFieldHelper::AlteradoOuPreenchido(*t.ABERTA) && t.ABERTA->AsString() == u"1"_s &&
        t.cdsTarefa->State() != TDataSetState::dsInsert)
        FTextoHistorico += u" Tarefa visualizada pelo responsável! "_s;
}

void TTextoHistoricoTarefa::historicoAnexo()
{
    TDmAnexo& a = *FTarefa.Anexos();
    // For a new attachment its description says enough, so the field by field comparison is
    // skipped.
    if (a.cds->State() == TDataSetState::dsInsert) {
        FTextoHistorico += u"Anexo inserido: '%1' "_s.arg(a.DESCRICAO->AsString());
        return;
    }
    for (TField* f : {a.DESCRICAO, a.EXTENSAO, a.EXCLUIDO}) {
        if (!TFieldHelper::Alterado(*f))
            continue;
        // The deletion flag gets its own wording, with the description as it stands now. Renaming
        // and deleting in one edit gives both pieces, the rename first.
        if (f == a.EXCLUIDO)
            FTextoHistorico += u"Anexo %1: '%2' "_s.arg(a.EXCLUIDO->AsBoolean() ? u"excluído"_s : u"restaurado"_s,
                                                         a.DESCRICAO->AsString());
        else
            adicionarSeAlterado(*f, u"Anexo:"_s);
    }
}

QString TTextoHistoricoTarefa::HistoricoDeAlteracoes(TDmTarefaClient& Tarefa, bool Anexo)
{
    TTextoHistoricoTarefa texto(Tarefa, Anexo);
    if (Anexo)
        texto.historicoAnexo();
    else
        texto.historicoTarefa();
    return texto.FTextoHistorico;
}

QString TTextoHistoricoTarefa::HistoricoDeExclusaoDeAnexo(TDmTarefaClient& Tarefa)
{
    // Takes the description from the current row, so it must be called before that row is removed.
    return u"Anexo excluído definitivamente: '%1' "_s.arg(Tarefa.Anexos()->DESCRICAO->AsString());
}
