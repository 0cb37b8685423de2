// Pictures of the tag list: the tags of an agency, and the question before a tag is deleted.
#include "Flutuantes.h"
#include "ScreenshotRegistry.h"

#include "data/QueryDataSet.h"
#include "forms/GridDataController.h"
#include "forms/GridTableView.h"
#include "forms/ui/DialogoMensagem.h"
#include "forms/ui/Pergunta.h"
#include "platform/Field.h"
#include "registers/MarcadorDataClient.h"
#include "registers/ui/MarcadorCon.h"

#include <QLabel>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The list as its module opens it, over tags filled in memory.
class TListaMarcadoresTela : public TFormMarcadorCon
{
public:
    TListaMarcadoresTela() : Dm(TCustomDM::Criar<TDmMarcador>())
    {
        Dm->cds->OpenEmpty();
        const char16_t* nomes[] = {u"Aniversariantes do mês", u"Cliente VIP", u"Corporativo", u"Cruzeiros",
                                   u"Intercâmbio", u"Lua de mel", u"Melhor idade", u"Viagem de negócios"};
        int i = 0;
        for (const char16_t* nome : nomes) {
            Dm->cds->Append();
            Dm->MARCADOR_ID->setAsString(u"00000000-0000-4000-8000-%1"_s.arg(++i, 12, 10, QLatin1Char('0')));
            Dm->NOME->setAsString(QString::fromUtf16(nome));
            Dm->cds->Post();
        }
        Dm->cds->MergeChangeLog();
        Dm->cds->First();
        SetStoreGrid(false);
        // The rows above stand for the search's answer.
        SetPesquisarOnShow(false);
        SetDataModule(Dm.get());
        setWindowState(Qt::WindowNoState);
        resize(760, 420);
    }
    void focar(int linha)
    {
        TGridDataController* dc = GridView->DataController();
        dc->SetFocusedRecordIndex(linha);
        dc->ClearSelection();
        dc->ChangeRecordSelection(linha, true);
        GridViewSelectionChanged();
    }
    void AbrirConsulta() override {}

    std::unique_ptr<TDmMarcador> Dm;
};

} // namespace

ZINVO_SCREENSHOT(ListaMarcadores, "lista-marcadores")
{
    auto f = std::make_unique<TListaMarcadoresTela>();
    DepoisDeExibir(f.get(), [f = f.get()] { f->focar(2); });
    return f;
}

// Deleting a tag takes it off every person: the question says so before anything goes.
ZINVO_SCREENSHOT(ListaMarcadoresExcluir, "lista-marcadores-excluir")
{
    auto f = std::make_unique<TListaMarcadoresTela>();
    DepoisDeExibir(f.get(), [f = f.get()] {
        f->focar(2);
        QString texto;
        f->TextoConfirmacaoExclusao(texto);
        TInfoPergunta info;
        info.Texto = texto;
        info.BotaoSim = u"Excluir"_s;
        info.BotaoNao = u"Cancelar"_s;
        info.BotaoPadrao = bpNao;
        info.Icone = ipAviso;
        const std::unique_ptr<TDialogoMensagem> d = TPergunta::CriarDialogo(info, f);
        d->adjustSize();
        d->show();
        d->move(f->mapToGlobal(QPoint((f->width() - d->width()) / 2, (f->height() - d->height()) / 3)));
        FixarJanelaAberta(f, d.get());
        // The copy stands out of the list as the dialog's window would.
        if (auto* copia = f->findChildren<QLabel*>(Qt::FindDirectChildrenOnly).value(0))
            copia->setFrameShape(QFrame::Box);
    });
    return f;
}
