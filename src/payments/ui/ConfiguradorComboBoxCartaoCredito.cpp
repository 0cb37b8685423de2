/*
 * Fills a combo with an optional empty item, a "new card" item and the holder's cards, and turns
 * index changes into calls on the adapter. reconstruirItens lays out the items and records what
 * each index means; alterado reads those indexes back to decide between removing, registering,
 * leaving view mode and selecting. FInicializando mutes alterado while code moves the selection
 * without wanting the adapter told. A holder must be set through SetPessoaID before a new card can
 * be registered.
 */
#include "payments/ui/ConfiguradorComboBoxCartaoCredito.h"

#include "data/DataSetIterator.h"
#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "forms/ui/FormBaseEditDx.h"
#include "forms/ui/TratamentoExcecao.h"
#include "payments/ui/CartaoCreditoSelecao.h"
#include "payments/ui/FormCartaoCreditoMan.h"
#include "platform/Field.h"
#include "registers/CartaoCreditoDataClient.h"
#include "sales/FormatadorNumeroCartaoCredito.h"

#include <QComboBox>

TConfiguradorComboBoxCartaoCredito::TConfiguradorComboBoxCartaoCredito(QComboBox* Combo,
                                                                       std::shared_ptr<ICartaoCreditoSelecao> Selecao,
                                                                       const QString& TextoItemNenhum)
    : QObject(Combo), FCombo(Combo), FSelecao(std::move(Selecao)), FTextoItemNenhum(TextoItemNenhum),
      FCartao(TCustomDM::Criar<TDmCartaoCredito>())
{
    Combo->setEditable(false);
    reconstruirItens();
    // Connected after the first fill, so building the items raises no event. alterado runs through
    // ExecutarTratandoExcecao because cadastrarNovo can throw inside the slot.
    connect(Combo, &QComboBox::currentIndexChanged, this,
            [this] { ExecutarTratandoExcecao(FCombo ? FCombo->window() : nullptr, [this] { alterado(); }); });
}

TConfiguradorComboBoxCartaoCredito::~TConfiguradorComboBoxCartaoCredito() = default;

void TConfiguradorComboBoxCartaoCredito::selecionarSemEvento(int Indice)
{
    // The earlier value is restored rather than false, so a call nested in a muted section does
    // not unmute it.
    const bool anterior = FInicializando;
    FInicializando = true;
    FCombo->setCurrentIndex(Indice);
    FInicializando = anterior;
}

// Each index is taken from count() just before its item is added. With an empty item and two
// cards, 0 is the empty item, 1 the new card, 2 and 3 the cards; without the empty item these are
// 0 for the new card and 1 and 2 for the cards. It ends with nothing selected, so the caller picks
// the item.
void TConfiguradorComboBoxCartaoCredito::reconstruirItens()
{
    const bool anterior = FInicializando;
    FInicializando = true;
    FCombo->clear();
    FCartoesIndice.clear();
    FIndiceNenhumCartaoSelecionado = -1;
    FIndiceSelecionarCartao = -1;
    if (!FTextoItemNenhum.isEmpty()) {
        FIndiceNenhumCartaoSelecionado = FCombo->count();
        FCombo->addItem(FTextoItemNenhum);
    }
    FIndiceNovoCartao = FCombo->count();
    FCombo->addItem(TextoNovoCartao);
    TQueryDataSet* ds = FCartao->cdsCartaoCredito;
    if (ds->Active()) {
        const auto it = IterateDataSet(*ds);
        while (it->Next()) {
            FCartoesIndice.insert(FCombo->count(), FCartao->ID->AsString());
            FCombo->addItem(TFormatadorNumeroCartaoCredito::FormatarOcultandoDigitosComCartaoPassagem(
                *FCartao->OPERADORA, *FCartao->NUMERO, *FCartao->CARTAO_PASSAGEM));
        }
    }
    FCombo->setCurrentIndex(-1);
    FInicializando = anterior;
}

// Closing first makes the query read the cards again. The adapter is not told, even though the
// selection is lost.
void TConfiguradorComboBoxCartaoCredito::AtualizarCartoes()
{
    TQueryDataSet* ds = FCartao->cdsCartaoCredito;
    ds->Close();
    if (FPessoaID.isEmpty())
        ds->OpenEmpty();
    else
        FCartao->AbrirCartoesAtivosPessoa(FPessoaID);
    reconstruirItens();
}

void TConfiguradorComboBoxCartaoCredito::SetPessoaID(const QString& ID)
{
    FPessoaID = ID;
    // In view mode the holder is only remembered: loading the list now would remove the recorded
    // card from display. The cards are loaded when the user asks for another one.
    if (FModoVisualizacao)
        return;
    AtualizarCartoes();
    selecionarSemEvento(FIndiceNenhumCartaoSelecionado);
}

void TConfiguradorComboBoxCartaoCredito::ConfigurarCampos(TField* Operadora, TField* Numero, TField* CartaoPassagem)
{
    Q_ASSERT(Operadora && Numero && CartaoPassagem);
    if (Numero->IsNull() || Numero->AsString().trimmed().isEmpty())
        return;
    // The card already recorded, and the way to another.
    FModoVisualizacao = true;
    const bool anterior = FInicializando;
    FInicializando = true;
    // The recorded card gets no entry in FCartoesIndice, so picking it again changes nothing in
    // the adapter.
    const int indice = FCombo->count();
    FCombo->addItem(TFormatadorNumeroCartaoCredito::FormatarOcultandoDigitosComCartaoPassagem(*Operadora, *Numero,
                                                                                              *CartaoPassagem));
    FIndiceSelecionarCartao = FCombo->count();
    FCombo->addItem(TextoSelecionarOutro);
    FCombo->setCurrentIndex(indice);
    FInicializando = anterior;
}

void TConfiguradorComboBoxCartaoCredito::SelecionarCartao(const QString& Numero)
{
    const QString id = FCartao->CartaoIDPorNumeroCartao(Numero);
    if (id.isEmpty())
        return;
    for (auto it = FCartoesIndice.cbegin(); it != FCartoesIndice.cend(); ++it)
        if (it.value() == id) {
            // Not muted: the index change reaches alterado, which hands the card to the adapter.
            FCombo->setCurrentIndex(it.key());
            return;
        }
}

// Not muted, so leaving a card makes alterado report the removal. Without an empty item the index
// becomes -1, with the same effect.
void TConfiguradorComboBoxCartaoCredito::Limpar() { FCombo->setCurrentIndex(FIndiceNenhumCartaoSelecionado); }

bool TConfiguradorComboBoxCartaoCredito::CartaoNaoSelecionado() const
{
    const int i = FCombo->currentIndex();
    return i < 0 || i == FIndiceNenhumCartaoSelecionado;
}

void TConfiguradorComboBoxCartaoCredito::alterado()
{
    if (FInicializando || !FCombo)
        return;
    const int indice = FCombo->currentIndex();
    if (FModoVisualizacao && indice >= 0 && indice == FIndiceSelecionarCartao) {
        // The mode is left before the rebuild, which drops the recorded card and this item. The
        // adapter keeps its data until the user picks something.
        FModoVisualizacao = false;
        AtualizarCartoes();
        return;
    }
    if (indice < 0 && FIndiceNenhumCartaoSelecionado >= 0) {
        // The empty item stands for no selection.
        selecionarSemEvento(FIndiceNenhumCartaoSelecionado);
        return;
    }
    if (indice < 0 || indice == FIndiceNenhumCartaoSelecionado) {
        FSelecao->CartaoRemovido();
    } else if (indice == FIndiceNovoCartao) {
        // cadastrarNovo sets the final index itself and may re-enter alterado, so the callback is
        // not repeated here.
        cadastrarNovo();
        return;
    } else if (FCartoesIndice.contains(indice)) {
        // CartaoAtual reads the current row, hence the move to the chosen card first.
        if (FCartao->cdsCartaoCredito->LocateRecordByPk(FCartoesIndice.value(indice)))
            FSelecao->CartaoSelecionado(FCartao->CartaoAtual());
    }
    if (FAfterEditValueChanged)
        FAfterEditValueChanged();
}

void TConfiguradorComboBoxCartaoCredito::cadastrarNovo()
{
    if (FPessoaID.isEmpty()) {
        selecionarSemEvento(FIndiceNenhumCartaoSelecionado);
        throw EValidationError(MensagemSemTitular, FCombo.data());
    }
    TQueryDataSet* ds = FCartao->cdsCartaoCredito;
    // In view mode the holder's cards may not have been opened yet, and the form needs an open
    // dataset to insert into.
    if (!ds->Active())
        FCartao->AbrirCartoesAtivosPessoa(FPessoaID);
    if (!TFormBaseEditDx::Novo<TFormCartaoCreditoMan>(ds, true)) {
        selecionarSemEvento(FIndiceNenhumCartaoSelecionado);
        return;
    }
    // Read before AtualizarCartoes closes the dataset and loses the position on the new row.
    const QString novo = FCartao->ID->AsString();
    AtualizarCartoes();
    // Selecting it hands the card to the adapter.
    for (auto it = FCartoesIndice.cbegin(); it != FCartoesIndice.cend(); ++it)
        if (it.value() == novo) {
            FCombo->setCurrentIndex(it.key());
            return;
        }
    // Reached when the saved card is not among the reloaded ones, for example because it has
    // already expired.
    selecionarSemEvento(FIndiceNenhumCartaoSelecionado);
}
