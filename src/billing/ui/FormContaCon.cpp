/*
 * Lists the accounts and turns the single "new" command into a menu with one entry per kind of
 * account. A chosen entry hands its kind code to NovaConta, which keeps it in FTipoNovo and then
 * runs the inherited command. NovoRegistro takes the kind from that field, so it has to be set
 * before the command runs.
 */
#include "billing/ui/FormContaCon.h"

#include "data/QueryDataSet.h"
#include "finance/ContaDataClient.h"
#include "finance/TipoConta.h"
#include "platform/Field.h"
#include "forms/IEntityModule.h"

#include <QAction>
#include <QMenu>
#include <QToolButton>

using namespace Qt::StringLiterals;

TFormContaCon::TFormContaCon(QWidget* parent) : TFormBaseConsultaCadastro(parent)
{
    setObjectName(u"FormContaCon"_s);
    setWindowTitle(u"Contas e Cartões"_s);
    MenuNovo = new QMenu(this);
    auto acao = [this](const QString& texto, const char* tipo) {
        auto* a = new QAction(texto, this);
        MenuNovo->addAction(a);
        // Copied into a QString because the lambda below outlives this call and should hold the
        // text itself.
        const QString codigo = QString::fromLatin1(tipo);
        connect(a, &QAction::triggered, this, [this, codigo] { Executar([this, codigo] { NovaConta(codigo); }); });
        return a;
    };
    ActionNovaContaCorrente = acao(u"Conta Corrente"_s, TipoConta::Corrente);
    ActionNovaContaCartao = acao(u"Conta Cartão de Crédito"_s, TipoConta::CartaoCredito);
    ActionNovaContaCaixa = acao(u"Conta Caixa"_s, TipoConta::Caixa);
    ActionNovaContaCheques = acao(u"Conta Cheques"_s, TipoConta::Cheque);
    ActionNovaContaCheques->setVisible(false);
    // The plain "Novo" would not know the kind: the button only opens the menu.
    dxBarButton1->setMenu(MenuNovo);
    dxBarButton1->setPopupMode(QToolButton::InstantPopup);
    ActionNovo->setVisible(false);
}

void TFormContaCon::NovaConta(const QString& Tipo)
{
    FTipoNovo = Tipo;
    ActionNovoExecute();
}

bool TFormContaCon::NovoRegistro()
{
    auto* conta = qobject_cast<TDmConta*>(DataModule());
    IEntityModule* modulo = EntityModule();
    if (!conta || !modulo || FTipoNovo.isEmpty())
        return false;
    // Append needs an open dataset. Before a search has opened the list, it is opened empty and
    // given the same follow-up as a search.
    if (!conta->cdsConta->Active()) {
        conta->cdsConta->OpenEmpty();
        AposPesquisar();
    }
    conta->cdsConta->Append();
    conta->TIPO->setAsString(FTipoNovo);
    return modulo->Novo(conta, true);
}
