// Picture of the postal-code lookup on a person's address: the warning balloon of a code the
// service does not know, the address left as it was.
#include "ScreenshotRegistry.h"

#include "data/AppRegistry.h"
#include "data/QueryDataSet.h"
#include "data/UsuarioAtualIntf.h"
#include "platform/Field.h"
#include "registers/CEPUtils.h"
#include "registers/PessoaDataClient.h"
#include "registers/ui/PesquisarCEP.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The clerk who registers the person.
class TUsuarioTelaCEP : public IUsuarioAtual
{
public:
    // A fixed id and name; the third member is left empty.
    TDadosUsuario Dados() override { return {u"00000000-0000-4000-9000-000000000001"_s, u"Marta Alves"_s, {}}; }
};

} // namespace

ZINVO_SCREENSHOT(PesquisaCEPNaoEncontrado, "cep-nao-encontrado")
{
    // Registers the clerk only when no current user exists, so one added earlier in the same run
    // is kept.
    if (!TAppRegistry::Instance().TryGet<IUsuarioAtual>())
        TAppRegistry::Instance().Add<IUsuarioAtual>(std::make_shared<TUsuarioTelaCEP>(), true);
    auto tela = std::make_unique<QWidget>();
    tela->setWindowTitle(u"Cadastro de Pessoa"_s);
    auto* pessoa = TCustomDM::Criar<TDmPessoaClient>(tela.get());
    // Novo starts the new person's record, so it must come before the fields are assigned.
    pessoa->Novo(tpFisica);
    pessoa->NOME->setAsString(u"Helena Vasconcelos"_s);
    pessoa->ENDERECO->setAsString(u"Rua das Acácias"_s);
    pessoa->NUMERO->setAsString(u"120"_s);
    // The record holds the eight bare digits, while the edit below shows the same code with its
    // hyphen.
    pessoa->CEP->setAsString(u"99999999"_s);

    auto* raiz = new QVBoxLayout(tela.get());
    auto* grupo = new QGroupBox(u"Endereço"_s, tela.get());
    raiz->addWidget(grupo);
    raiz->addStretch();
    auto* form = new QFormLayout(grupo);
    auto* linhaCEP = new QHBoxLayout;
    auto* cep = new QLineEdit(u"99999-999"_s, grupo);
    cep->setMaximumWidth(110);
    auto* botao = new QPushButton(u"Pesquisar CEP"_s, grupo);
    linhaCEP->addWidget(cep);
    linhaCEP->addWidget(botao);
    linhaCEP->addStretch();
    form->addRow(u"CEP:"_s, linhaCEP);
    // The edits take a copy of the record's text. They are not bound to it, so later changes to
    // the record do not appear here by themselves.
    auto* endereco = new QLineEdit(pessoa->ENDERECO->AsString(), grupo);
    auto* numero = new QLineEdit(pessoa->NUMERO->AsString(), grupo);
    numero->setMaximumWidth(80);
    form->addRow(u"Endereço:"_s, endereco);
    form->addRow(u"Número:"_s, numero);
    form->addRow(u"Bairro:"_s, new QLineEdit(grupo));
    form->addRow(u"Cidade:"_s, new QLineEdit(grupo));
    // Receives the edits and the record together, so all of them must exist by now.
    auto* pesquisar = new TPesquisarCEP(tela.get(), cep, endereco, numero, pessoa);
    tela->resize(460, 220);
    // Hands over a ready-made answer with the error mark set, in place of a lookup, so the picture
    // does not depend on the network. It waits until the screen is shown because the balloon needs
    // a visible control, and passes the same digits as the record holds.
    DepoisDeExibir(tela.get(), [pesquisar] {
        TDadosCEP desconhecido;
        desconhecido.erro = true;
        pesquisar->ProcessarResposta(desconhecido, u"99999999"_s);
    });
    return tela;
}
