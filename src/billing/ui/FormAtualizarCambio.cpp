/*
 * Shows one rate editor per active currency other than BRL and writes the rates back on
 * confirmation. The constructor opens the filtered currencies and CriarLinhas walks them, naming
 * each editor after its record number. AoConfirmar goes the other way, from the editor's name to
 * the record. The dataset must therefore keep its order and its rows between the two, or a rate
 * would land on another currency.
 */
#include "billing/ui/FormAtualizarCambio.h"

#include "data/QueryDataSet.h"
#include "finance/MoedaDataClient.h"
#include "forms/ui/ConfiguradorEdit.h"
#include "forms/ui/CurrencyEdit.h"
#include "platform/Field.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>

using namespace Qt::StringLiterals;

namespace {

// Ties an editor to its record: the prefix plus the record number, read back in AoConfirmar.
const QString PrefixoEdit = u"EditCambio"_s;
const QString PrefixoLabel = u"LabelAtualizacao"_s;

QLabel* rotuloCabecalho(const QString& texto, int largura, Qt::Alignment alinhamento, QWidget* pai)
{
    auto* l = new QLabel(texto, pai);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    // At least the given width: a larger font must not cut the caption.
    l->setMinimumWidth(largura);
    l->setAlignment(alinhamento | Qt::AlignVCenter);
    return l;
}

} // namespace

TFormAtualizarCambio::TFormAtualizarCambio(QWidget* parent) : TFormBaseDialog(parent)
{
    setWindowTitle(u"Atualizar Câmbios"_s);
    setMaximumHeight(400);
    FMoedas = TCustomDM::Criar<TDmMoedaClient>(this);
    // Conditions already on the dataset are dropped first, so the list depends on these two alone;
    // they must be in place before Open.
    FMoedas->cdsMoeda->ClearConditions();
    FMoedas->cdsMoeda->AddCondition(FMoedas->ATIVA, qcEqual, u"1"_s);
    FMoedas->cdsMoeda->AddCondition(FMoedas->CODIGO, qcNotEqual, u"BRL"_s);
    FMoedas->cdsMoeda->Open();

    // Many currencies scroll inside the dialog rather than growing it past its height.
    auto* rolagem = new QScrollArea(TabDetalhes());
    rolagem->setObjectName(u"ScrollCambios"_s);
    // Lets the content follow the width of the scroll area; without it the rows would stay at
    // their own size.
    rolagem->setWidgetResizable(true);
    rolagem->setFrameShape(QFrame::NoFrame);
    auto* conteudo = new QWidget(rolagem);
    FLinhas = new QFormLayout(conteudo);
    FLinhas->setContentsMargins(0, 0, 0, 0);
    rolagem->setWidget(conteudo);
    LayoutDetalhes()->addRow(rolagem);
    CriarLinhas();
}

void TFormAtualizarCambio::CriarLinhas()
{
    // The rows are children of the scrolled widget, not of the dialog directly; findChildren in
    // AoConfirmar still reaches them, as it searches recursively.
    QWidget* conteudo = FLinhas->parentWidget();
    auto* cabecalho = new QHBoxLayout;
    cabecalho->addWidget(rotuloCabecalho(u"Valor"_s, 100, Qt::AlignHCenter, conteudo));
    cabecalho->addWidget(rotuloCabecalho(u"Última Atualização"_s, 120, Qt::AlignLeft, conteudo));
    cabecalho->addStretch();
    FLinhas->addRow(QString(), cabecalho);

    TQueryDataSet* ds = FMoedas->cdsMoeda;
    for (ds->First(); !ds->Eof(); ds->Next()) {
        // The third currency gets "EditCambio3" and "LabelAtualizacao3".
        const int registro = ds->RecNo();
        auto* edit = new TCurrencyEdit(conteudo);
        edit->setObjectName(PrefixoEdit + QString::number(registro));
        TConfiguradorEdit::Cambio(edit);
        // Nullable so that a currency without a rate can show an empty editor rather than a zero,
        // which would be taken as a rate on confirmation.
        edit->setNullable(true);
        edit->setFixedWidth(100);
        edit->setValorDecimal(TDecimalFixo::DeCampo(FMoedas->VALOR_CAMBIO->Value(), TDmMoedaClient::CasasCambio));
        auto* atualizacao = new QLabel(conteudo);
        atualizacao->setObjectName(PrefixoLabel + QString::number(registro));
        atualizacao->setMinimumWidth(120);
        // A currency whose rate was never dated keeps a blank label.
        if (!FMoedas->DATA_CAMBIO->IsNull())
            atualizacao->setText(FMoedas->DATA_CAMBIO->AsDateTime().toString(u"dd/MM/yyyy hh:mm:ss"_s));
        auto* linha = new QHBoxLayout;
        linha->addWidget(edit);
        linha->addWidget(atualizacao);
        linha->addStretch();
        FLinhas->addRow(FMoedas->DESCRICAO->AsString() + u":"_s, linha);
    }
    // The loop ends past the last record, so the cursor is put back on a real one.
    ds->First();
}

void TFormAtualizarCambio::AoConfirmar()
{
    TQueryDataSet* ds = FMoedas->cdsMoeda;
    for (TCurrencyEdit* edit : findChildren<TCurrencyEdit*>()) {
        // The search returns every currency editor in the dialog, and one without the prefix has
        // no record number to read.
        if (!edit->objectName().startsWith(PrefixoEdit))
            continue;
        // An empty editor leaves a currency without a rate as it was.
        const std::optional<TDecimalFixo> valor = edit->valorDecimal();
        if (!valor)
            continue;
        // Moves to the editor's own record before the rate is set: "EditCambio3" loses its
        // ten-character prefix and gives record 3. AtualizarCambio receives just the value, so the
        // current record decides which currency it concerns.
        ds->setRecNo(edit->objectName().mid(PrefixoEdit.size()).toInt());
        // The exact six places: the four of a money amount would look like a change of every
        // rate that has more.
        FMoedas->AtualizarCambio(*valor);
    }
    // Applied once after the loop, so the changes of all rows go together; with none pending
    // nothing is sent.
    if (ds->ChangeCount() > 0)
        ds->ApplyUpdates(0);
}
