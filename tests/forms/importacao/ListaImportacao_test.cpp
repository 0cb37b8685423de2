#include "ImportacaoServidorTeste.h"

#include "FormsTestSupport.h"
#include "forms/GridColumn.h"
#include "forms/ui/BaseConsultaCadastro.h"
#include "forms/ui/FormImportarDados.h"
#include "forms/ui/TratamentoExcecao.h"

#include <QAction>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

// A register list over the import demo; tags the rows it is about to send with the batch.
class TListaImportacao : public TFormBaseConsultaCadastro
{
public:
    std::function<void()> antes;
    int aposPesquisar = 0;
    void AntesDeImportar() override
    {
        if (antes)
            antes();
    }
    void AposPesquisar() override
    {
        ++aposPesquisar;
        TFormBaseConsultaCadastro::AposPesquisar();
    }
};

class ListaImportacao : public TImportacaoServidorTeste
{
};

} // namespace

// Ctrl+Shift+F1 of a register list: the dataset is opened empty, the dialog imports the file,
// AntesDeImportar runs and the rows reach the server in one apply; a bad file shows its message
// and sends nothing, and both ways leave the connection and the data module as they were.
TEST_F(ListaImportacao, ImportarDadosDaLista)
{
    QStringList mensagens;
    SetTratadorExcecaoTela([&](std::exception_ptr e, QWidget*) {
        try {
            std::rethrow_exception(e);
        } catch (const Exception& x) {
            mensagens << x.message();
        }
    });
    TListaImportacao lista;
    lista.SetDataModule(dm.get());
    lista.antes = [&] { MarcarLote(*dm->cds); };
    EXPECT_EQ(lista.ActionImportarDados->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F1));

    AoAbrirModal([](QWidget* janela) {
        auto* dialogo = qobject_cast<TFormImportarDados*>(janela);
        ASSERT_TRUE(dialogo);
        dialogo->AbrirArquivo(ArquivoEntradaImportacao(u"xlsx-completo"_s));
        dialogo->ButtonOK()->click();
    });
    const int antes = TTransporteContado::applies;
    lista.ActionImportarDados->trigger();
    EXPECT_TRUE(mensagens.isEmpty()) << mensagens.join(u'\n').toStdString();
    EXPECT_EQ(TTransporteContado::applies - antes, 1);
    EXPECT_EQ(lista.aposPesquisar, 1);
    EXPECT_EQ(dm->cds->ChangeCount(), 0);
    EXPECT_TRUE(conexao->RefreshAtivo());
    EXPECT_FALSE(dm->Importando());
    EXPECT_EQ(LidoDoServidor({&dm->cds->FieldByName(u"NOME"_s), &dm->cds->FieldByName(u"QUANTIDADE"_s)}),
              u"linhas: 3\nNOME=Ana Souza | QUANTIDADE=12\nNOME=Beto Lima | QUANTIDADE=7\nNOME=Carla Dias | QUANTIDADE=3"_s);

    // The bad file: its message, then the clerk gives up.
    AoAbrirModal([](QWidget* janela) {
        auto* dialogo = qobject_cast<TFormImportarDados*>(janela);
        ASSERT_TRUE(dialogo);
        dialogo->AbrirArquivo(ArquivoEntradaImportacao(u"numero-invalido"_s));
        dialogo->ButtonOK()->click();
        dialogo->ButtonCancelar()->click();
    });
    const int depois = TTransporteContado::applies;
    lista.ActionImportarDados->trigger();
    EXPECT_EQ(TTransporteContado::applies, depois);
    ASSERT_EQ(mensagens.size(), 1);
    EXPECT_TRUE(mensagens[0].startsWith(u"Linha 2, coluna 2 (\"Valor\"): \"1,234.56\" não é um número"_s));
    EXPECT_EQ(dm->cds->RecordCount(), 0);
    EXPECT_TRUE(conexao->RefreshAtivo());
    EXPECT_FALSE(dm->Importando());
    SetTratadorExcecaoTela({});
}
