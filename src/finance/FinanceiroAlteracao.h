#pragma once

#include "forms/ModalResult.h"
#include "platform/DataPacket.h"

#include <QString>
#include <functional>

class TDmFinanceiro;

enum TOrigemExclusao { oeConsulta, oeCadastro };

// The questions a change or deletion of entries needs when an entry is settled or repeats in a
// series, and the marks the server reads: ALTERAR_RELACIONADOS says whether the later entries of
// the series follow. One object per operation: the series question is asked once.
class TFinanceiroAlteracao
{
public:
    static inline constexpr TModalResult RespostaApenasEste = 6;
    static inline constexpr TModalResult RespostaEsteEProximos = 14;

    explicit TFinanceiroAlteracao(TDmFinanceiro& Financeiro);

    // Before saving a changed entry; false when the user cancelled.
    bool ConfirmarAlteracao();
    bool ConfirmarRecorrente();
    // The editor's current entry; true when an open entry may be deleted by the editor.
    bool Excluir();
    // Every entry of the module (the list's selection). Confirmar asks about entries without
    // settlement; Excluidos receives the count once the server kept the deletion. A refusal
    // raises with the server's message and leaves every entry as it was.
    void ExcluirMultiplos(const std::function<bool()>& Confirmar, const std::function<void(int)>& Excluidos);
    void DefinirAtualizacaoRecorrente();
    void RedefinirDataLiquidacao();
    void OpcaoSelecionadaOperacaoRecorrentes(QString& Texto) const;

    TModalResult RespostaRecorrente() const { return FRecorrenteModalResult; }

private:
    bool perguntarRecorrente();

    TDmFinanceiro& FFinanceiro;
    TModalResult FRecorrenteModalResult = mrNone;
    TUpdateKind FOperacao = TUpdateKind::ukModify;
    TOrigemExclusao FOrigemExclusao = oeCadastro;
};
