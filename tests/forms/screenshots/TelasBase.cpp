// Pictures of the form bases, the one-value dialogs, messages and questions.
#include "ScreenshotRegistry.h"

#include "data/ValidationError.h"
#include "forms/ui/FormBaseDialog.h"
#include "forms/ui/FormInputDinheiro.h"
#include "forms/ui/LayoutItemHelper.h"
#include "forms/ui/Mensagem.h"
#include "forms/ui/Pergunta.h"
#include "forms/ui/TratamentoExcecao.h"
#include "forms/ui/FormBase.h"
#include "forms/ui/ValidadorCurrencyEdit.h"
#include "forms/ui/ValidadorDataMinima.h"
#include "forms/ui/ValidadorNumeroTelefone.h"
#include "shell/ui/AvisoReenvioAPI.h"

#include <QDateEdit>
#include <QTimeZone>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

// A sample client dialog with one check, on the name. The name starts empty: pictures of a valid
// dialog fill it, and the validation picture leaves it so.
class TFormExemploCliente : public TFormBaseDialog
{
public:
    TFormExemploCliente()
    {
        setWindowTitle(u"Cadastro de cliente"_s);
        EditNome = new QLineEdit(TabDetalhes());
        auto* rotulo = new QLabel(u"&Nome:"_s, TabDetalhes());
        // The validator is given just the label, and the buddy is the link from that label to its
        // edit. It also makes Alt+N, from the & in the caption, move the focus to the edit.
        rotulo->setBuddy(EditNome);
        LayoutDetalhes()->addRow(rotulo, EditNome);
        EditEmail = new QLineEdit(u"joao.silva@exemplo.com.br"_s, TabDetalhes());
        LayoutDetalhes()->addRow(u"E-mail:"_s, EditEmail);
        EditTelefone = new QLineEdit(u"(11) 98765-4321"_s, TabDetalhes());
        LayoutDetalhes()->addRow(u"Telefone:"_s, EditTelefone);
        auto* nascimento = new QDateEdit(QDate(1985, 3, 14), TabDetalhes());
        LayoutDetalhes()->addRow(u"Data de nascimento:"_s, nascimento);
        AdicionarValidador<TValidadorObrigatorio>(rotulo);
    }

    struct TValidadorObrigatorio : TBaseValidador
    {
        // Keeps a plain pointer: the label belongs to the details tab, not to the validator.
        explicit TValidadorObrigatorio(QLabel* rotulo) : Rotulo(rotulo) {}
        void Validar() override { ValidarObrigatorio(Rotulo); }
        QLabel* Rotulo;
    };

    QLineEdit* EditNome;
    QLineEdit* EditEmail;
    QLineEdit* EditTelefone;
};

// Passes ownership through and converts the message dialog's pointer to the QWidget one that a
// registered function must return.
std::unique_ptr<QWidget> dialogo(std::unique_ptr<TDialogoMensagem> d)
{
    return d;
}

// A contact's phone, commission and first-purchase date, each with its check.
class TFormExemploContato : public TFormBaseDialog
{
public:
    // Starts with a value in each field; contatoComErro then replaces one of them, so each picture
    // concerns a single check.
    TFormExemploContato()
    {
        setWindowTitle(u"Dados do contato"_s);
        EditTelefone = new QLineEdit(u"1133334444"_s, TabDetalhes());
        LayoutDetalhes()->addRow(u"Telefone:"_s, EditTelefone);
        EditComissao = new QLineEdit(u"12,50"_s, TabDetalhes());
        LayoutDetalhes()->addRow(u"Comissão (%):"_s, EditComissao);
        EditData = new QDateEdit(QDate(2019, 5, 2), TabDetalhes());
        // The edit clamps dates below its own minimum. With the floor at 1700 it keeps 31/12/1799
        // as given, and the refusal is left to the validator.
        EditData->setMinimumDate(QDate(1700, 1, 1));
        LayoutDetalhes()->addRow(u"Primeira compra:"_s, EditData);
        AdicionarValidador<TValidadorNumeroTelefone>(QList<QLineEdit*>{EditTelefone});
        // Kept in a field because ValidarEntradas calls this check itself, unlike the two handed
        // to AdicionarValidador.
        Percentual = TValidadorCurrencyEdit::NovoValidadorPercentual(this, {EditComissao}, ButtonCancelar());
        AdicionarValidador<TValidadorDataMinima>(QList<QDateEdit*>{EditData});
    }

    // The base checks run first; if one of them throws, the percentage is not looked at.
    void ValidarEntradas() override
    {
        TFormBaseDialog::ValidarEntradas();
        Percentual->Validar();
    }

    QLineEdit* EditTelefone;
    QLineEdit* EditComissao;
    QDateEdit* EditData;
    TValidadorCurrencyEdit* Percentual;
};

// The dialog with one wrong value, OK pressed once it is up.
std::unique_ptr<QWidget> contatoComErro(const std::function<void(TFormExemploContato&)>& estragar)
{
    auto form = std::make_unique<TFormExemploContato>();
    // Called at once, before the dialog is shown. The deferred step below does not capture
    // estragar, whose caller's temporary is gone by the time that step runs.
    estragar(*form);
    TFormExemploContato* alvo = form.get();
    DepoisDeExibir(alvo, [alvo] { alvo->ActionOKExecute(); });
    return form;
}

} // namespace

// The name is filled and OK is not pressed, so the picture shows the dialog at rest.
ZINVO_SCREENSHOT(DialogoBase, "form-base-dialog")
{
    auto form = std::make_unique<TFormExemploCliente>();
    form->EditNome->setText(u"João da Silva Conceição"_s);
    return form;
}

ZINVO_SCREENSHOT(DialogoBaseErro, "form-base-dialog-validacao")
{
    auto form = std::make_unique<TFormExemploCliente>();
    TFormExemploCliente* alvo = form.get();
    // OK is pressed with the name still empty, so the required check has something to refuse. It
    // waits for the dialog to be shown because the message is displayed beside a control.
    DepoisDeExibir(alvo, [alvo] { alvo->ActionOKExecute(); });
    return form;
}

// A warning beside its control: caption "Aviso" with the warning icon.
ZINVO_SCREENSHOT(DialogoBaseAviso, "form-base-dialog-aviso")
{
    auto form = std::make_unique<TFormExemploCliente>();
    form->EditNome->setText(u"João da Silva Conceição"_s);
    form->EditEmail->clear();
    TFormExemploCliente* alvo = form.get();
    DepoisDeExibir(alvo, [alvo] {
        // The alert goes straight to the screen's exception handler, without a throw and without
        // pressing OK. The text before the bar is the headline, the rest the explanation, and the
        // edit passed along is the control the balloon belongs to.
        TratarExcecaoTela(std::make_exception_ptr(
            EValidationAlert(u"Cliente sem e-mail|As faturas dele não poderão ser enviadas por e-mail."_s, alvo->EditEmail)));
    });
    return form;
}

// The small dialog refusing its value: the balloon makes room for itself above the buttons.
ZINVO_SCREENSHOT(InputValorErro, "input-valor-validacao")
{
    auto form = std::make_unique<TFormBaseInputValor>();
    form->setWindowTitle(u"Quantidade de parcelas"_s);
    form->SetValor(Currency());
    TFormBaseInputValor* alvo = form.get();
    // Presses OK on the default value set above, the one this dialog refuses.
    DepoisDeExibir(alvo, [alvo] { alvo->ActionOKExecute(); });
    return form;
}

ZINVO_SCREENSHOT(InputValor, "input-valor")
{
    auto form = std::make_unique<TFormBaseInputValor>();
    form->setWindowTitle(u"Quantidade de parcelas"_s);
    // Whole units: the dialog opens with 3, not 0.03.
    form->SetValor(Currency::fromUnits(3));
    return form;
}

ZINVO_SCREENSHOT(InputDinheiro, "input-dinheiro")
{
    auto form = std::make_unique<TFormInputDinheiro>();
    form->setWindowTitle(u"Valor do desconto"_s);
    // Cents, unlike the units of the quantity dialog: 125090 is 1,250.90.
    form->SetValor(Currency::fromCents(125090));
    return form;
}

ZINVO_SCREENSHOT(InputDinheiroErro, "input-dinheiro-validacao")
{
    auto form = std::make_unique<TFormInputDinheiro>();
    form->setWindowTitle(u"Valor do desconto"_s);
    form->SetValor(Currency());
    TFormInputDinheiro* alvo = form.get();
    // As with the quantity, the default amount stays in place and OK is pressed once the dialog is
    // up.
    DepoisDeExibir(alvo, [alvo] { alvo->ActionOKExecute(); });
    return form;
}

ZINVO_SCREENSHOT(MensagemAlerta, "mensagem-alerta")
{
    TInfoTela info;
    info.Titulo = u"Venda sem pagamento"_s;
    info.Mensagem = u"A venda 1234 não possui formas de pagamento.\r\nInforme ao menos uma antes de faturar."_s;
    info.Detalhes = u"Cliente: Maria Aparecida\r\nProduto: Pacote Nordeste (PT)"_s;
    info.Icone = tdiWarning;
    return dialogo(TMensagem::CriarDialogo(info));
}

ZINVO_SCREENSHOT(AvisoReenvioAPI, "aviso-reenvio-api")
{
    TPedidoReenvio p;
    p.Metodo = u"POST"_s;
    p.Recurso = u"vendas/8f2c1e4a-0b7d-4c1e-9a51-3d2b7e6f9c10"_s;
    p.CriadoEm = QDateTime(QDate(2026, 12, 15), QTime(14, 32), QTimeZone::utc());
    p.Tentativas = 3;
    p.UltimoErro = u"Não foi possível conectar ao servidor.\r\n\r\nTempo esgotado"_s;
    TInfoTela info;
    // Textos writes the title, message and details into info from a list, here of one request with
    // three attempts. The icon is not among its arguments and is set afterwards.
    TAvisoReenvioAPI::Textos({p}, info.Titulo, info.Mensagem, info.Detalhes);
    info.Icone = tdiWarning;
    return dialogo(TMensagem::CriarDialogo(info));
}

ZINVO_SCREENSHOT(MensagemErroDetalhes, "mensagem-erro-detalhes")
{
    TInfoTela info;
    info.Titulo = u"Não foi possível gravar"_s;
    info.Mensagem = u"O servidor recusou a alteração do lançamento financeiro."_s;
    info.Detalhes = u"violação de chave estrangeira em \"FINANCEIRO_CONTA\"\r\nregistro: 8f2c1e4a-0b7d-4c1e-9a51-3d2b7e6f9c10"_s;
    info.LinkDescricao = u"Como resolver"_s;
    info.LinkURL = u"https://ajuda.zinvo.com.br/financeiro"_s;
    info.Icone = tdiError;
    auto d = TMensagem::CriarDialogo(info);
    // Taken before d is moved into the return value; the dialog itself stays at the same address,
    // so the later click on the details button still reaches it.
    TDialogoMensagem* alvo = d.get();
    DepoisDeExibir(alvo, [alvo] { alvo->BotaoDetalhes()->click(); });
    return dialogo(std::move(d));
}

ZINVO_SCREENSHOT(MensagemOpcoes, "mensagem-opcoes")
{
    TInfoTela info;
    info.Titulo = u"Conexão perdida"_s;
    info.Mensagem = u"Não foi possível conectar ao servidor."_s;
    info.Icone = tdiWarning;
    // The captions are free text; the codes mrRetry and mrAbort are what tell the two answers
    // apart.
    info.Opcoes = {TOpcaoTela::Create(u"Tentar novamente"_s, mrRetry, true), TOpcaoTela::Create(u"Sair"_s, mrAbort, false)};
    return dialogo(TMensagem::CriarDialogo(info));
}

ZINVO_SCREENSHOT(PerguntaExcluir, "pergunta-nao-perguntar")
{
    TInfoPergunta info;
    info.Titulo = u"Excluir registro"_s;
    info.Texto = u"Deseja realmente excluir o cliente \"Agência Ção & Cia\"?"_s;
    info.BotaoSim = u"Excluir"_s;
    info.BotaoNao = u"Cancelar"_s;
    // The default is the button that refuses, captioned "Cancelar" here, so that a hasty Enter
    // does not delete.
    info.BotaoPadrao = bpNao;
    info.Icone = ipAviso;
    // Naming a parameter is what sets this question apart from the plain one below, which names
    // none.
    info.ParamNaoPerguntarNovamente = u"ExemploNaoPerguntar"_s;
    return dialogo(TPergunta::CriarDialogo(info));
}

ZINVO_SCREENSHOT(PerguntaSimNao, "pergunta-sim-nao")
{
    // Only the text is given; title, captions, icon and default button stay as the structure
    // initializes them.
    TInfoPergunta info;
    info.Texto = u"Deseja fechar o sistema?"_s;
    return dialogo(TPergunta::CriarDialogo(info));
}

ZINVO_SCREENSHOT(PerguntaComandos, "pergunta-comandos")
{
    // Filled by position: title, question, then a caption and its explanation for each of the two
    // commands. Swapping two texts would still compile.
    TPerguntaComandos info{u"Duplicar venda"_s, u"Como deseja duplicar a venda 1234?"_s,
                           u"Copiar tudo"_s, u"Produtos, passageiros e pagamentos."_s,
                           u"Copiar só os produtos"_s, u"Os pagamentos serão informados depois."_s};
    return dialogo(TPergunta::CriarDialogo(info));
}

ZINVO_SCREENSHOT(MensagemInformacao, "mensagem-informacao")
{
    return dialogo(TMensagem::CriarDialogoInformacao(u"Exportação concluída"_s,
                                                     u"O arquivo \"vendas-2026-03.xlsx\" foi gravado em Documentos."_s));
}

// Erro given "headline|explanation" in one text, with a help link in the footer.
ZINVO_SCREENSHOT(MensagemErro, "mensagem-erro")
{
    TInfoTela info;
    info.Titulo = u"Não foi possível emitir a nota fiscal|A prefeitura recusou o RPS 1520: inscrição municipal do"
                  " prestador não informada."_s;
    // Splits the text in place at the bar: the title keeps "Não foi possível emitir a nota fiscal"
    // and the message takes the rest. It has to run before the dialog is created from info.
    TMensagem::SepararTituloMensagem(info.Titulo, info.Mensagem);
    info.LinkDescricao = u"Ver artigo de ajuda"_s;
    info.LinkURL = u"https://ajuda.zinvo.com.br/nfse"_s;
    info.Icone = tdiError;
    return dialogo(TMensagem::CriarDialogo(info));
}

ZINVO_SCREENSHOT(ValidadorTelefone, "validador-telefone")
{
    return contatoComErro([](TFormExemploContato& f) {
        f.EditTelefone->setText(u"9876"_s);
        // setText clears the modified flag, so it is set again afterwards to make the number look
        // typed by the user. The order of the two calls matters.
        f.EditTelefone->setModified(true);
    });
}

ZINVO_SCREENSHOT(ValidadorPercentual, "validador-percentual")
{
    // One hundredth above 100, the smallest excess that two decimals can express.
    return contatoComErro([](TFormExemploContato& f) { f.EditComissao->setText(u"100,01"_s); });
}

ZINVO_SCREENSHOT(ValidadorDataMinima, "validador-data-minima")
{
    // One day before 1800, yet above the edit's own floor of 1700, so the value survives until OK
    // is pressed.
    return contatoComErro([](TFormExemploContato& f) { f.EditData->setDate(QDate(1799, 12, 31)); });
}
