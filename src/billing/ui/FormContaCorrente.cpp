#include "billing/ui/FormContaCorrente.h"

#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "finance/ContaDataClient.h"
#include "forms/ui/ConfiguradorLookupComboBox.h"
#include "forms/ui/CurrencyEdit.h"
#include "forms/ui/DataBinding.h"
#include "forms/ui/LookupComboBox.h"
#include "forms/ui/Mensagem.h"
#include "forms/ui/TratamentoExcecao.h"
#include "platform/Field.h"
#include "registers/ui/FrameSelecaoCliente.h"
#include "shell/AutorizacaoDataClient.h"

#include <QAction>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>

#include <limits>

using namespace Qt::StringLiterals;

namespace {

QLineEdit* campoTexto(const QString& nome, int tamanho, int largura, QWidget* pai)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(nome);
    e->setMaxLength(tamanho);
    if (largura > 0)
        e->setMaximumWidth(largura);
    return e;
}

} // namespace

TFormNumeracaoBoletos::TFormNumeracaoBoletos(QWidget* parent) : TFormBaseDialog(parent)
{
    setWindowTitle(u"Atenção"_s);
    auto* linha = new QHBoxLayout;
    auto* icone = new QLabel(TabDetalhes());
    icone->setObjectName(u"ImageAviso"_s);
    icone->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));
    auto* texto = new QLabel(u"Após esta alteração, caso seja emitido um boleto, não será mais possível voltar a numeração."_s,
                             TabDetalhes());
    texto->setObjectName(u"LabelAviso"_s);
    texto->setWordWrap(true);
    linha->addWidget(icone, 0, Qt::AlignTop);
    linha->addWidget(texto, 1);
    LayoutDetalhes()->addRow(linha);
    EditNumero = new QSpinBox(TabDetalhes());
    EditNumero->setObjectName(u"EditNumero"_s);
    EditNumero->setRange(0, std::numeric_limits<int>::max());
    EditNumero->setMinimumWidth(120);
    LayoutDetalhes()->addRow(u"Número do próximo boleto:"_s, EditNumero);
}

void TFormNumeracaoBoletos::SetNumero(qint64 Valor)
{
    FNumero = FInicial = Valor;
    EditNumero->setValue(int(qBound<qint64>(0, Valor, qint64(std::numeric_limits<int>::max()))));
}

void TFormNumeracaoBoletos::ValidarEntradas()
{
    TFormBaseDialog::ValidarEntradas();
    if (EditNumero->value() < FInicial)
        throw EValidationError(u"Não é possível voltar a numeração dos boletos."_s, EditNumero);
}

void TFormNumeracaoBoletos::AoConfirmar() { FNumero = EditNumero->value(); }

TFormContaCorrente::TFormContaCorrente(QWidget* parent) : TFormBaseContaComMoedaMan(parent)
{
    setWindowTitle(u"Conta Corrente"_s);
    FrameTitular->MensagemValidacao = u"Informe o titular da conta."_s;
    QWidget* area = dxLayoutControlDetalhes();
    // The banks come from a private copy of the accounts lookup, as a fixed list.
    FBancos = TDmConta::Clonar(this);
    if (!FBancos->cdsBanco->Active())
        FBancos->cdsBanco->Open();
    ComboBanco = new TLookupComboBox(area);
    ComboBanco->setObjectName(u"ComboBanco"_s);
    TConfiguradorLookupComboBox::Executar(ComboBanco, FBancos->cdsBanco, ocComboListaFixa);

    EditAgencia = campoTexto(u"EditAgencia"_s, 10, 110, area);
    EditAgenciaDigito = campoTexto(u"EditAgenciaDigito"_s, 2, 40, area);
    EditNumero = campoTexto(u"EditNumero"_s, 20, 160, area);
    EditDigito = campoTexto(u"EditDigito"_s, 2, 40, area);
    EditOperacao = campoTexto(u"EditOperacao"_s, 5, 70, area);

    auto comDigito = [area](QLineEdit* numero, QLineEdit* digito) {
        auto* w = new QWidget(area);
        auto* l = new QHBoxLayout(w);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(numero);
        l->addWidget(new QLabel(u"Dígito:"_s, w));
        l->addWidget(digito);
        l->addStretch();
        return w;
    };

    LinhaProximoBoleto = new QWidget(area);
    LinhaProximoBoleto->setObjectName(u"LinhaProximoBoleto"_s);
    auto* lb = new QHBoxLayout(LinhaProximoBoleto);
    lb->setContentsMargins(0, 0, 0, 0);
    EditProximoBoleto = campoTexto(u"EditProximoBoleto"_s, 20, 120, LinhaProximoBoleto);
    EditProximoBoleto->setReadOnly(true);
    ActionAlterarNumeracao = new QAction(u"Alterar numeração dos boletos"_s, this);
    ActionAlterarNumeracao->setToolTip(u"Alterar número do próximo boleto"_s);
    ButtonAlterarNumeracao = new QPushButton(u"Alterar"_s, LinhaProximoBoleto);
    ButtonAlterarNumeracao->setObjectName(u"ButtonAlterarNumeracao"_s);
    ButtonAlterarNumeracao->setToolTip(ActionAlterarNumeracao->toolTip());
    lb->addWidget(EditProximoBoleto);
    lb->addWidget(ButtonAlterarNumeracao);
    lb->addStretch();
    connect(ButtonAlterarNumeracao, &QPushButton::clicked, ActionAlterarNumeracao, &QAction::trigger);
    connect(ActionAlterarNumeracao, &QAction::triggered, this,
            [this] { ExecutarTratandoExcecao(this, [this] { AlterarNumeracaoBoletos(); }); });

    QFormLayout* l = Layout();
    int linha = -1;
    QFormLayout::ItemRole papel;
    l->getWidgetPosition(EditSaldoInicial, &linha, &papel);
    l->insertRow(linha++, u"Banco:"_s, ComboBanco);
    l->insertRow(linha++, u"Agência:"_s, comDigito(EditAgencia, EditAgenciaDigito));
    l->insertRow(linha++, u"Conta:"_s, comDigito(EditNumero, EditDigito));
    l->insertRow(linha++, u"Operação:"_s, EditOperacao);
    l->insertRow(linha, u"Próximo boleto:"_s, LinhaProximoBoleto);
}

void TFormContaCorrente::SetDataSet(TQueryDataSet* ADataSet)
{
    TFormBaseContaComMoedaMan::SetDataSet(ADataSet);
    TDmConta* conta = Conta();
    if (!ADataSet || !conta || ADataSet != conta->cdsConta || TDataBinding::De(ComboBanco))
        return;
    // The bank's number and name follow the chosen bank from the record's own banks.
    if (!conta->cdsBanco->Active())
        conta->cdsBanco->Open();
    new TDataBinding(ComboBanco, DataSource(), u"BANCO_ID"_s);
    new TDataBinding(EditAgencia, DataSource(), u"AGENCIA"_s);
    new TDataBinding(EditAgenciaDigito, DataSource(), u"AGENCIA_DIGITO"_s);
    new TDataBinding(EditNumero, DataSource(), u"NUMERO"_s);
    new TDataBinding(EditDigito, DataSource(), u"DIGITO"_s);
    new TDataBinding(EditOperacao, DataSource(), u"OPERACAO_CAIXA"_s);
    new TDataBinding(EditProximoBoleto, DataSource(), u"PROXIMO_BOLETO"_s);
    std::function<void(TField&)> anterior = conta->BANCO_ID->OnChange;
    conta->BANCO_ID->OnChange = [this, anterior](TField& f) {
        if (anterior)
            anterior(f);
        AtualizarOperacao();
    };
}

QString TFormContaCorrente::NumeroBancoEscolhido() const
{
    TDmConta* conta = Conta();
    if (!conta || !conta->cdsConta->Active())
        return {};
    const QString banco = conta->BANCO_ID->AsString();
    if (banco.trimmed().isEmpty())
        return {};
    if (!FBancos->cdsBanco->Active())
        FBancos->cdsBanco->Open();
    const QVariant numero = FBancos->cdsBanco->Lookup(u"BANCO_ID"_s, banco, u"NUMERO"_s);
    return numero.isNull() ? conta->BANCO_NUMERO->AsString().trimmed() : numero.toString().trimmed();
}

void TFormContaCorrente::AtualizarOperacao()
{
    Layout()->setRowVisible(EditOperacao, NumeroBancoEscolhido() == u"104"_s);
}

void TFormContaCorrente::DoAfterShow()
{
    TFormBaseContaComMoedaMan::DoAfterShow();
    AtualizarOperacao();
}

void TFormContaCorrente::IniciarInclusao()
{
    TFormBaseContaComMoedaMan::IniciarInclusao();
    Layout()->setRowVisible(LinhaProximoBoleto, false);
    AtualizarOperacao();
}

void TFormContaCorrente::IniciarEdicao()
{
    TFormBaseContaComMoedaMan::IniciarEdicao();
    // Changed only through "Alterar", which keeps it from going back.
    EditProximoBoleto->setReadOnly(true);
    Layout()->setRowVisible(LinhaProximoBoleto, !EmInclusao());
    AtualizarOperacao();
}

void TFormContaCorrente::AlterarNumeracaoBoletos()
{
    TDmConta* conta = Conta();
    if (!conta)
        return;
    TFormNumeracaoBoletos dialogo(this);
    dialogo.SetNumero(conta->PROXIMO_BOLETO->AsLargeInt());
    if (dialogo.exec() != QDialog::Accepted)
        return;
    if (conta->cdsConta->State() == TDataSetState::dsBrowse)
        conta->cdsConta->Edit();
    conta->PROXIMO_BOLETO->setAsLargeInt(dialogo.Numero());
}

void TFormContaCorrente::AtalhoSecreto()
{
    TDmConta* conta = Conta();
    // The server keeps its own checks; this only spares a full-access user the client's.
    if (!conta || !DmAutorizacao().FullAccess())
        return;
    FValidacaoDesativada = !FValidacaoDesativada;
    if (FValidacaoDesativada) {
        FBeforePost = conta->cdsConta->BeforePost;
        conta->cdsConta->BeforePost = nullptr;
    } else {
        conta->cdsConta->BeforePost = FBeforePost;
    }
    TMensagem::Informacao(u"Validação dos campos %1."_s.arg(FValidacaoDesativada ? u"desativada"_s : u"ativada"_s),
                          QString());
}
