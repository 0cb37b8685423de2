/*
 * Asks which registered person each passenger of a sale is, with one picker per record of the
 * passenger dataset. Showing the dialog builds the pickers in record order, and FFrames and FNomes
 * keep that order, so index i stands for record i + 1. ValidarEntradas relies on this to write
 * each choice back to its record. The passenger module belongs to the caller and has to outlive
 * the dialog.
 */
#include "imports/ui/FormVincularPassageiros.h"

#include "data/DataSetHelper.h"
#include "data/QueryDataSet.h"
#include "platform/Field.h"
#include "registers/TipoPessoa.h"
#include "registers/ui/FrameSelecaoCliente.h"
#include "sales/PassageiroVendaDataClient.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

using namespace Qt::StringLiterals;

TFormVincularPassageiros::TFormVincularPassageiros(TDmPassageiroVenda* Passageiros, QWidget* parent)
    : TFormBaseDialog(parent), FPassageiros(Passageiros)
{
    setObjectName(u"FormVincularPassageiros"_s);
    setWindowTitle(u"Selecione a pessoa correspondente a cada passageiro"_s);
    FRolagem = new QScrollArea(TabDetalhes());
    FRolagem->setObjectName(u"ScrollBoxPassageiros"_s);
    FRolagem->setWidgetResizable(true);
    FRolagem->setFrameShape(QFrame::NoFrame);
    auto* conteudo = new QWidget(FRolagem);
    FLinhas = new QVBoxLayout(conteudo);
    // The stretch stays the last item and pushes the rows to the top; CriarLinhas inserts each
    // group just before it.
    FLinhas->addStretch(1);
    FRolagem->setWidget(conteudo);
    LayoutDetalhes()->addRow(FRolagem);
    resize(Escalar(560), Escalar(360));
}

// The dialog is destroyed on return, but the chosen persons remain in the caller's dataset.
bool TFormVincularPassageiros::Editar(TDmPassageiroVenda* Passageiros)
{
    DBHELPERS_ASSERT(Passageiros, u"A lista de passageiros não foi informada."_s);
    const std::unique_ptr<TFormVincularPassageiros> dialogo(
        TFormBaseCore::Criar<TFormVincularPassageiros>(Passageiros));
    return dialogo->exec() == QDialog::Accepted;
}

void TFormVincularPassageiros::showEvent(QShowEvent* event)
{
    TFormBaseDialog::showEvent(event);
    CriarLinhas();
}

void TFormVincularPassageiros::CriarLinhas()
{
    // A dialog can be shown more than once; without this test each show would add the rows again.
    if (FCriadas)
        return;
    FCriadas = true;
    TQueryDataSet& ds = *FPassageiros->cds;
    // Fetched once outside the loop: the field objects stay the same and give the values of
    // whichever record ForEach is on.
    TField& documento = ds.FieldByName(u"DOCUMENTO"_s);
    TField& cpf = ds.FieldByName(u"CPF"_s);
    QWidget* conteudo = FRolagem->widget();
    TDataSetHelper::ForEach(ds, [&] {
        const int n = ds.RecNo();
        const QString nomeFrame = u"FramePessoa"_s + QString::number(n);
        auto* grupo = new QGroupBox(conteudo);
        grupo->setObjectName(u"LayoutGroup"_s + nomeFrame);
        grupo->setFlat(true);
        auto* layout = new QVBoxLayout(grupo);
        auto* rotulo = new QLabel(grupo);
        rotulo->setObjectName(u"LabelNomeXml"_s + QString::number(n));
        rotulo->setAttribute(Qt::WA_TranslucentBackground);
        QString texto = FPassageiros->NOME_EMISSAO->AsString();
        if (!documento.AsString().isEmpty())
            texto += u" - Bilhete: "_s + documento.AsString();
        rotulo->setText(texto);
        auto* frame = new TFrameSelecaoCliente(grupo);
        frame->setObjectName(nomeFrame);
        frame->SetTipoPessoa(tpFisica);
        // Neither the frame nor its tool buttons take the focus, so the Tab key skips them on the
        // way from one picker to the next.
        frame->setFocusPolicy(Qt::NoFocus);
        for (QToolButton* botao : frame->findChildren<QToolButton*>())
            botao->setFocusPolicy(Qt::NoFocus);
        // Set before OnPessoaIDChanged is assigned, so loading a person already linked does not
        // spread it to other rows.
        if (!FPassageiros->PESSOA_ID->IsNull())
            frame->SetPessoaID(FPassageiros->PESSOA_ID->AsString());
        frame->PessoaCPF = cpf.AsString();
        frame->show();
        layout->addWidget(rotulo);
        layout->addWidget(frame);
        FLinhas->insertWidget(FLinhas->count() - 1, grupo);
        // Zero-based position this frame is about to take in FFrames, captured by value for the
        // callback. It differs from n, which counts from 1.
        const int linha = int(FFrames.size());
        frame->OnPessoaIDChanged = [this, linha] { pessoaEscolhida(linha); };
        // Scrolls the whole group into view, passenger label included, when the focus reaches a
        // picker outside the visible area.
        frame->OnFocusChanged = [this, grupo](bool entrou) {
            if (entrou)
                FRolagem->ensureWidgetVisible(grupo);
        };
        FFrames.push_back(frame);
        FNomes.push_back(FPassageiros->NOME_EMISSAO->AsString());
    });
}

// Linha counts from 1 here, so FramePessoa(1) is FFrames[0]; outside the range, or before the rows
// are built, the result is null.
TFrameSelecaoCliente* TFormVincularPassageiros::FramePessoa(int Linha) const
{
    return Linha >= 1 && Linha <= int(FFrames.size()) ? FFrames[size_t(Linha - 1)] : nullptr;
}

// Linha counts from 0 here. For the names Ana, Bia, Ana, a choice in row 0 also fills row 2 if
// that is empty, while a choice in row 2 leaves row 0 alone. Clearing a person spreads nothing,
// and names must match exactly.
void TFormVincularPassageiros::pessoaEscolhida(int Linha)
{
    const QString pessoa = FFrames[size_t(Linha)]->PessoaID();
    if (pessoa.isEmpty())
        return;
    for (size_t i = size_t(Linha) + 1; i < FFrames.size(); ++i)
        if (FNomes[i] == FNomes[size_t(Linha)] && FFrames[i]->PessoaID().isEmpty())
            FFrames[i]->SetPessoaID(pessoa);
}

void TFormVincularPassageiros::ValidarEntradas()
{
    TFormBaseDialog::ValidarEntradas();
    TQueryDataSet& ds = *FPassageiros->cds;
    for (size_t i = 0; i < FFrames.size(); ++i) {
        FFrames[i]->Validar();
        // Record numbers start at 1 and FFrames at 0, hence the + 1.
        ds.setRecNo(int(i) + 1);
        ds.Edit();
        FPassageiros->PESSOA_ID->setAsString(FFrames[i]->PessoaID());
        ds.Post();
    }
}
