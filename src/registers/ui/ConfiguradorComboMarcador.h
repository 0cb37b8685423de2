#pragma once

#include "data/NotificationService.h"
#include "forms/ui/CheckComboHelper.h"

class TCheckComboBox;
class TDmMarcador;
class TQueryDataSet;

// Whether a tag combo offers the item of the persons without any tag.
enum class TDisponibilidadeItemSemMarcador { sgDisponivel, sgIndisponivel };

// A check combo of tags for the person lists: "[ Todos ]", optionally "[ Sem Marcador ]", then
// the tags in name order. It reloads, keeping its checks, whenever the tag register is refreshed.
class TConfiguradorComboMarcador : public TCheckComboHelper
{
    Q_OBJECT

public:
    TConfiguradorComboMarcador(TCheckComboBox* combo, TDisponibilidadeItemSemMarcador UtilizarItemSemMarcador,
                               TDmMarcador* Marcador = nullptr);

    // Nothing with "[ Todos ]" checked; otherwise the checked tags as conditions on the person
    // (PessoaKey: the target's expression of the person's id). Nothing checked: "Selecione um item.".
    void AdicionarCondicoes(const QString& PessoaKey, TQueryDataSet* Target);
    bool SemMarcadorSelecionado() const;
    // Checked items, "[ Todos ]" included.
    int CheckedCount() const;

protected:
    void CarregarDados() override;
    QString TextoItemTodos() const override;
    void CarregarCodigos() override;
    QString DescricaoCodigo(const QString& codigo) const override;

private:
    TDmMarcador* FMarcador = nullptr;
    TDisponibilidadeItemSemMarcador FUtilizarItemSemMarcador;
    TNotificationService::TSubscription FMarcadoresAtualizados;
};
