/*
 * Adds to the account editor the card's operator, its due and closing days and the company that
 * issues its invoice. The company combo reads a separate list of the companies marked as
 * available, rebuilt whenever one of those marks changes. AtualizarEmpresas drops a choice that is
 * no longer available, PrepararEmpresas makes the choice itself when there is a single company,
 * and ValidarEntradas asks before a new choice is accepted.
 */
#include "billing/ui/FormContaCartaoCredito.h"

#include "data/QueryDataSet.h"
#include "finance/ContaDataClient.h"
#include "finance/ContaPorEmpresaDataClient.h"
#include "forms/ui/ConfiguradorLookupComboBox.h"
#include "forms/ui/CurrencyEdit.h"
#include "forms/ui/DataBinding.h"
#include "forms/ui/LookupComboBox.h"
#include "forms/ui/Pergunta.h"
#include "platform/DataSetTypes.h"
#include "platform/Field.h"
#include "registers/ui/FrameSelecaoCliente.h"

#include <QFormLayout>
#include <QIntValidator>
#include <QLineEdit>

using namespace Qt::StringLiterals;

// The list is kept in a property of the combo, so the first call creates it with its fields and
// later calls only refill it. With companies A, B and C and just A and C marked "1", the combo
// offers A and C.
void TConfiguradorLookupComboBoxEmpresaCartaoCredito::Executar(TLookupComboBox* Combo, TDmConta& Conta)
{
    // A list of its own, owned by the combo: the companies grid keeps its cursor.
    auto* lista = static_cast<TQueryDataSet*>(Combo->property("EmpresasCartao").value<void*>());
    if (!lista) {
        lista = new TQueryDataSet(Combo);
        Combo->setProperty("EmpresasCartao", QVariant::fromValue<void*>(lista));
        TField* id = lista->CreateField(u"EMPRESA_ID"_s, TFieldType::ftString, 36);
        TField* nome = lista->CreateField(u"NOME"_s, TFieldType::ftString, 100);
        lista->setPKField(id);
        lista->CamposLookup() = {nome};
    }
    lista->Close();
    lista->OpenEmpty();
    TDmContaPorEmpresaClient* empresas = Conta.ContaPorEmpresa();
    if (empresas->cds->Active()) {
        // The walk moves the cursor of the shared companies data set, so the position is kept and
        // put back at the end.
        const TBookmark marca = empresas->cds->GetBookmark();
        for (empresas->cds->First(); !empresas->cds->Eof(); empresas->cds->Next()) {
            if (empresas->DISPONIVEL->AsString() != u"1"_s)
                continue;
            lista->Append();
            lista->FieldByName(u"EMPRESA_ID"_s).setAsString(empresas->EMPRESA_ID->AsString());
            lista->FieldByName(u"NOME"_s).setAsString(empresas->NOME->AsString());
            lista->Post();
        }
        empresas->cds->GotoBookmark(marca);
    }
    // The rows were appended by code, so they are merged and do not count as pending changes.
    lista->MergeChangeLog();
    TConfiguradorLookupComboBox::Executar(Combo, lista, ocComboListaFixa);
}

TFormContaCartaoCredito::TFormContaCartaoCredito(QWidget* parent) : TFormBaseContaMan(parent)
{
    setWindowTitle(u"Cartão de Crédito"_s);
    QWidget* area = dxLayoutControlDetalhes();
    FrameOperadora = new TFrameSelecaoCliente(area);
    FrameOperadora->setObjectName(u"FrameOperadora"_s);
    FrameOperadora->show();
    auto dia = [area](const QString& nome) {
        auto* e = new QLineEdit(area);
        e->setObjectName(nome);
        e->setValidator(new QIntValidator(1, 31, e));
        e->setMaximumWidth(50);
        return e;
    };
    EditVencimento = dia(u"EditVencimento"_s);
    EditFechamento = dia(u"EditFechamento"_s);
    ComboEmpresa = new TLookupComboBox(area);
    ComboEmpresa->setObjectName(u"ComboEmpresa"_s);
    QFormLayout* l = Layout();
    int linha = -1;
    QFormLayout::ItemRole papel;
    // The base constructor has already placed the balance, and the new rows go in before it. With
    // the balance in row 3 they take rows 3 to 6, in this order, and the balance moves to row 7.
    l->getWidgetPosition(EditSaldoInicial, &linha, &papel);
    l->insertRow(linha++, u"Operadora Cartão:"_s, FrameOperadora);
    l->insertRow(linha++, u"Dia de Vencimento Fatura:"_s, EditVencimento);
    l->insertRow(linha++, u"Dia de Fechamento Fatura:"_s, EditFechamento);
    l->insertRow(linha, u"Gerar a fatura do cartão na seguinte empresa:"_s, ComboEmpresa);
}

void TFormContaCartaoCredito::SetDataSet(TQueryDataSet* ADataSet)
{
    TFormBaseContaMan::SetDataSet(ADataSet);
    TDmConta* conta = Conta();
    // Goes on only for the account's own data set and only once. Without the last test each call
    // would bind the inputs again and wrap OnChange in one more handler.
    if (!ADataSet || !conta || ADataSet != conta->cdsConta || TDataBinding::De(EditVencimento))
        return;
    FrameOperadora->Configurar(conta->OPERADORA_CARTAO_ID, conta->OPERADORA_CARTAO);
    new TDataBinding(EditVencimento, DataSource(), u"VENCIMENTO_FATURA"_s);
    new TDataBinding(EditFechamento, DataSource(), u"FECHAMENTO_FATURA"_s);
    TConfiguradorLookupComboBoxEmpresaCartaoCredito::Executar(ComboEmpresa, *conta);
    new TDataBinding(ComboEmpresa, DataSource(), u"EMPRESA_CARTAO_ID"_s);
    TField* disponivel = conta->ContaPorEmpresa()->DISPONIVEL;
    // The handler already on the field is kept and runs first, so the combo is rebuilt after its
    // effects.
    std::function<void(TField&)> anterior = disponivel->OnChange;
    disponivel->OnChange = [this, anterior](TField& f) {
        if (anterior)
            anterior(f);
        AtualizarEmpresas();
    };
}

// If A and B are available and B is chosen, unmarking B leaves just A in the combo and clears the
// choice. An empty choice is left alone.
void TFormContaCartaoCredito::AtualizarEmpresas()
{
    TDmConta* conta = Conta();
    if (!conta)
        return;
    TConfiguradorLookupComboBoxEmpresaCartaoCredito::Executar(ComboEmpresa, *conta);
    const QString escolhida = conta->EMPRESA_CARTAO_ID->AsString();
    if (escolhida.isEmpty() || conta->ContaPorEmpresa()->FiltrarEmpresasPorConta().contains(escolhida))
        return;
    // Only a record being browsed needs Edit; one being inserted or edited already accepts the
    // change.
    if (conta->cdsConta->State() == TDataSetState::dsBrowse)
        conta->cdsConta->Edit();
    conta->EMPRESA_CARTAO_ID->Clear();
}

void TFormContaCartaoCredito::PrepararEmpresas()
{
    // The base opens the companies, so it has to run before they are counted.
    TFormBaseContaMan::PrepararEmpresas();
    TDmConta* conta = Conta();
    if (!conta)
        return;
    TQueryDataSet* empresas = conta->ContaPorEmpresa()->cds;
    AtualizarEmpresas();
    if (empresas->RecordCount() != 1)
        return;
    empresas->First();
    // Compared first, so an account that already has its only company is not put into edit for
    // nothing.
    if (conta->EMPRESA_CARTAO_ID->AsString() != conta->ContaPorEmpresa()->EMPRESA_ID->AsString()) {
        if (conta->cdsConta->State() == TDataSetState::dsBrowse)
            conta->cdsConta->Edit();
        conta->EMPRESA_CARTAO_ID->setAsString(conta->ContaPorEmpresa()->EMPRESA_ID->AsString());
    }
    // With a single company there is no choice to make, so the whole row goes, caption included.
    Layout()->setRowVisible(ComboEmpresa, false);
}

void TFormContaCartaoCredito::ValidarEntradas()
{
    TFormBaseContaMan::ValidarEntradas();
    if (FrameOperadora->isVisible())
        FrameOperadora->Validar();
    TDmConta* conta = Conta();
    // An inactive account skips the question about the company, though the operator above is still
    // checked.
    if (!conta || conta->ATIVA->AsString() != u"1"_s)
        return;
    const QString empresa = conta->EMPRESA_CARTAO_ID->AsString();
    const bool nova = conta->cdsConta->State() == TDataSetState::dsInsert;
    const TFieldValue antiga = conta->EMPRESA_CARTAO_ID->OldValue();
    // A new account counts as changed, and so does one whose old value is not assigned. Otherwise
    // the texts are compared: from A to B asks, A kept as A does not, and a cleared company never
    // asks.
    const bool alterada = nova || !antiga.assigned || antiga.value.toString() != empresa;
    if (!empresa.isEmpty() && alterada
        && !TPergunta::Perguntar(u"Ao alterar a empresa que será utilizada para gerar a fatura do cartão de crédito, "
                                 "as faturas em aberto serão movidas para a nova empresa selecionada."_s,
                                 u"Alterar Empresa"_s, ipPergunta))
        throw EAbort(QString());
}
