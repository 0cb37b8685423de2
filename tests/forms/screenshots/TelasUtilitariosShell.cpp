// Pictures of the shell's utilities: the notifications panel with seen and unseen cards, a
// desktop alert, the progress dialog, the input dialogs and a dashboard widget.
#include "ScreenshotRegistry.h"

#include "data/QueryDataSet.h"
#include "forms/GridColumn.h"
#include "forms/GridTableView.h"
#include "platform/Currency.h"
#include "platform/Field.h"
#include "shell/NotificacaoDataClient.h"
#include "shell/ui/BaseFrameResumo.h"
#include "shell/ui/EsperaServidor.h"
#include "shell/ui/InputForm.h"
#include "shell/ui/InputFormEmailUsuario.h"
#include "shell/ui/JanelaAlerta.h"
#include "shell/ui/NotificacoesFrame.h"
#include "shell/ui/ProgressoDX.h"

#include <QDateTime>
#include <QVBoxLayout>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The panel goes before the notifications it shows.
class TTelaNotificacoes : public QWidget
{
public:
    TTelaNotificacoes() : Notificacoes(TCustomDM::Criar<TDmNotificacao>()) {}
    // Members are destroyed before the QWidget base, which would delete the child widgets too
    // late: the panel would still refer to a module already gone. Deleting the direct children in
    // this body ends the panel while Notificacoes is alive.
    ~TTelaNotificacoes() override { qDeleteAll(findChildren<QWidget*>(Qt::FindDirectChildrenOnly)); }
    std::unique_ptr<TDmNotificacao> Notificacoes;
};

// Turns the constant table into dataset rows, in table order, and leaves the cursor on the first
// one. It opens the dataset itself, so the caller passes a module it has just made.
void preencherNotificacoesTela(TDmNotificacao& dm)
{
    struct TLinha
    {
        TipoNotificacao tipo;
        const char* titulo;
        const char* descricao;
        bool vista;
        QDateTime em;
        const char* url;
    };
    const TLinha linhas[] = {
        {tnNews, "Confira as novidades!", "Clique aqui para conhecer os novos recursos e melhorias do Zinvo.", false,
         QDateTime(QDate(2026, 3, 12), QTime(9, 41, 7)), "https://ajuda.zinvo.com.br/administracao-desktop-novidades-master"},
        {tnError, "Erro ao enviar e-mail para o responsável da tarefa.",
         "O servidor de e-mail recusou o endereço de Mariana Lopes (tarefa \"Emitir vouchers do grupo Orlando\").", false,
         QDateTime(QDate(2026, 3, 11), QTime(16, 5, 30)), nullptr},
        {tnSuccess, "Faturas geradas", "As 18 faturas de fevereiro foram geradas e enviadas aos clientes.", true,
         QDateTime(QDate(2026, 3, 1), QTime(18, 22, 45)), nullptr},
    };
    dm.cds->OpenEmpty();
    int id = 0;
    for (const TLinha& l : linhas) {
        dm.cds->Append();
        // The counter is raised before use, so the three rows get the ids 1, 2 and 3.
        dm.notificacao_id->setAsInteger(++id);
        dm.tipo->setAsInteger(int(l.tipo));
        dm.titulo->setAsString(QString::fromUtf8(l.titulo));
        dm.descricao->setAsString(QString::fromUtf8(l.descricao));
        dm.visualizada->setAsBoolean(l.vista);
        dm.cadastrada_em->setAsDateTime(l.em);
        // A row without an address leaves the field untouched instead of writing an empty text; of
        // the three rows, the news one alone has an address.
        if (l.url)
            dm.url->setAsString(QString::fromUtf8(l.url));
        dm.cds->Post();
    }
    dm.cds->MergeChangeLog();
    // The appends leave the cursor on the last row, so it goes back to the news card, id 1.
    dm.cds->First();
}

} // namespace

ZINVO_SCREENSHOT(PainelNotificacoes, "notificacoes-painel")
{
    auto tela = std::make_unique<TTelaNotificacoes>();
    tela->setWindowTitle(u"Notificações"_s);
    // The rows are written before the panel is built, so the panel finds them when it is
    // constructed.
    preencherNotificacoesTela(*tela->Notificacoes);
    auto* layout = new QVBoxLayout(tela.get());
    layout->setContentsMargins(0, 0, 0, 0);
    // The panel takes the module by reference and the window as its parent; the window therefore
    // has to own both, and its destructor settles which goes first.
    layout->addWidget(new TFrameNotificacoes(*tela->Notificacoes, tela.get()));
    tela->resize(340, 420);
    return tela;
}

ZINVO_SCREENSHOT(AlertaNotificacao, "notificacoes-alerta")
{
    return std::make_unique<TJanelaAlerta>(u"Erro ao enviar e-mail para o responsável da tarefa."_s,
                                           u"O servidor de e-mail recusou o endereço de Mariana Lopes."_s, 350, 60000);
}

ZINVO_SCREENSHOT(ProgressoDialogo, "progresso")
{
    auto tela = std::make_unique<TFormProgressoDX>();
    tela->SetPodeCancelar(true);
    // The total comes first and the position second: 18 and 7 match the "7 de 18" written in the
    // text. The text is fixed, so a change to one has to be made in the other.
    tela->ConfigurarProgresso(u"Gerando as faturas de fevereiro (7 de 18)..."_s, 18, 7);
    tela->Fechar();
    return tela;
}

ZINVO_SCREENSHOT(ProgressoAguarde, "progresso-aguarde")
{
    auto tela = std::make_unique<TFormProgressoDX>();
    tela->MostrarMensagem(u"Baixando as reservas da operadora..."_s, true);
    tela->Fechar();
    return tela;
}

// A server that has not answered for two seconds.
ZINVO_SCREENSHOT(EsperaServidor, "espera-servidor")
{
    auto tela = TEsperaServidor::CriarDialogo(u"Gravando os dados no servidor..."_s);
    tela->Fechar();
    return tela;
}

ZINVO_SCREENSHOT(EntradaTexto, "entrada-texto")
{
    auto tela = std::make_unique<TFormInput>();
    tela->Configurar(u"Novo grupo de passageiros"_s, u"Nome do grupo:"_s, QString(), false,
                     u"O nome aparece nos vouchers e na lista de passageiros."_s);
    return tela;
}

ZINVO_SCREENSHOT(EntradaEmailUsuario, "entrada-email-usuario")
{
    auto tela = std::make_unique<TFormInputEmailUsuario>();
    tela->Configurar(u"Precisamos do seu e-mail"_s, u"Informe seu e-mail:"_s, QString(), false, QString());
    return tela;
}

ZINVO_SCREENSHOT(ResumoWidget, "resumo-widget")
{
    class TTelaResumo : public QWidget
    {
    public:
        // Same rule as in the notifications window: the frame reads Dados, a member that would be
        // gone by the time QWidget deletes its children, so the children are deleted here.
        ~TTelaResumo() override { qDeleteAll(findChildren<QWidget*>(Qt::FindDirectChildrenOnly)); }
        TQueryDataSet Dados;
    };
    auto tela = std::make_unique<TTelaResumo>();
    tela->setWindowTitle(u"Contas a receber"_s);
    TQueryDataSet& ds = tela->Dados;
    ds.FieldDefs().Add(u"DESCRICAO"_s, TFieldType::ftString, 40);
    ds.FieldDefs().Add(u"VALOR"_s, TFieldType::ftBCD);
    // The dataset is created from the field definitions, so both columns have to be defined before
    // this call and the rows appended after it.
    ds.CreateDataSet();
    // Amounts are whole cents, which avoids rounding: 1254090 is 12,540.90 and -152075 is
    // -1,520.75, the one negative value in the list.
    const std::pair<const char*, qint64> linhas[] = {
        {"Vencendo hoje", 1254090}, {"Vencidas", 387500}, {"Próximos 7 dias", 2210000}, {"Saldo das contas", -152075}};
    for (const auto& [descricao, centavos] : linhas) {
        ds.Append();
        ds.FieldByName(u"DESCRICAO"_s).setAsString(QString::fromUtf8(descricao));
        ds.FieldByName(u"VALOR"_s).setAsCurrency(Currency::fromCents(centavos));
        ds.Post();
    }
    auto* layout = new QVBoxLayout(tela.get());
    layout->setContentsMargins(4, 4, 4, 4);
    auto* resumo = new TFrameBaseResumo(tela.get());
    // The value column is told its field before the dataset arrives, so the frame already knows
    // which field it shows when it is connected.
    resumo->GridViewColumnValor()->SetFieldName(u"VALOR"_s);
    resumo->SetDataSet(&ds);
    // The column is looked up by field name and used without a null check, so this has to come
    // after SetDataSet, when the grid has the dataset's fields to work with.
    resumo->GridView()->GetColumnByFieldName(u"DESCRICAO"_s)->SetWidth(170);
    // The widths add up to 300. The window is 320 wide and the layout takes 4 on either side,
    // which leaves 312, so both columns fit with 12 to spare.
    resumo->GridViewColumnValor()->SetWidth(130);
    layout->addWidget(resumo);
    tela->resize(320, 120);
    return tela;
}

#include "shell/ui/DialogoEsperaProcesso.h"

#include <QDialog>

// The wait of a web-API process (a one-off invoice, a sale import).
ZINVO_SCREENSHOT(DialogoEsperaProcesso, "dialogo-espera-processo")
{
    return TDialogoEsperaProcesso::CriarDialogo(nullptr);
}
