/*
 * Replaces the person linked to the selected rows of a list. The user first picks the new person
 * and then confirms; only after both does the change reach TTrocarPessoaVinculada.
 */
#include "registers/ui/TrocarPessoaVinculadaView.h"

#include "data/QueryDataSet.h"
#include "forms/ui/Pergunta.h"
#include "forms/ui/cxGridUtils.h"
#include "platform/Field.h"
#include "registers/TrocarPessoaVinculada.h"
#include "registers/ui/FormSelecaoPessoa.h"

using namespace Qt::StringLiterals;

// A count of 1 gives "1 pessoa" and 2 gives "2 pessoas". The values go into a single arg call, so
// a "%1" inside a name is not taken for a placeholder.
QString TTrocarPessoaVinculadaView::TextoPergunta(const QString& Rotulo, int Quantidade, const QString& Nome)
{
    return u"O %1 de %2 pessoa%3 será alterado para: %4.\r\n\r\nEsta operação não poderá ser desfeita."_s.arg(
        Rotulo, QString::number(Quantidade), Quantidade >= 2 ? u"s"_s : QString(), Nome);
}

bool TTrocarPessoaVinculadaView::Trocar(TGridTableView* GridView, TQueryDataSet* DataSet, const QString& CampoID,
                                        const QString& CampoNome)
{
    const TPessoaSelecao pessoa = TFormSelecaoPessoa::Selecionar(QString(), QString());
    if (!pessoa.Selecionada)
        return false;
    // Set from inside the callback; it stays false when the user declines or no row was changed.
    bool trocou = false;
    ExecutarComRegistrosSelecionados(
        GridView,
        [&] {
            TInfoPergunta info;
            info.Texto = TextoPergunta(DataSet->FieldByName(CampoNome).DisplayLabel(), DataSet->RecordCount(), pessoa.Nome);
            info.BotaoSim = u"Alterar"_s;
            info.BotaoNao = u"Cancelar"_s;
            info.BotaoPadrao = bpNao;
            info.Icone = ipAviso;
            if (!TPergunta::Perguntar(info))
                return;
            trocou = TTrocarPessoaVinculada::Trocar(*DataSet, CampoID, CampoNome, pessoa.ID, pessoa.Nome) > 0;
        },
        orsSomenteSelecionados);
    return trocou;
}
