#include "FormsTestSupport.h"
#include "PessoaServidorTeste.h"

#include "data/ParamManager.h"
#include "data/QueryDataSet.h"
#include "data/SQLUtils.h"
#include "data/ValidationError.h"
#include "forms/ui/DateEditNulo.h"
#include "forms/ui/DialogoMensagem.h"
#include "platform/Field.h"
#include "registers/PessoaDataClient.h"
#include "registers/ui/PesquisarCEP.h"
#include "registers/ui/PessoaMan.h"
#include "registers/ui/PessoaModuleClient.h"
#include "shell/EntityModulePermission.h"
#include "shell/ModulePermissionManager.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

std::unique_ptr<TPessoaModule> moduloPessoasMan()
{
    static const bool registrado = [] {
        if (!ModulePermissionManager().GetModulePermissionID(QString::fromLatin1(TPessoaModuleBase::ModuleIDPessoa)))
            ModulePermissionManager().RegisterModulePermissions(std::make_unique<TEntityModulePermission>(
                QString::fromLatin1(TPessoaModuleBase::ModuleIDPessoa), u"&Pessoas"_s));
        return true;
    }();
    Q_UNUSED(registrado);
    return TModule::Criar<TPessoaModule>();
}

QString inserirPessoaMan(const QString& nome, const char* tipo, const QByteArray& extras = {}, const QByteArray& valores = {})
{
    return valorDemo("INSERT INTO pessoa (nome, tipo" + extras + ") VALUES (" + TSQLUtils::FormatarTexto(nome).toUtf8() +
                     ", '" + tipo + "'" + valores + ") RETURNING pessoa_id");
}

bool linhaVisivelMan(QWidget* w)
{
    // Hidden by itself or by a hidden row / group above it inside the editor.
    for (QWidget* p = w; p && !p->isWindow(); p = p->parentWidget())
        if (p->isHidden())
            return false;
    return true;
}

class PessoaManServidor : public TPessoaServidorTest
{
protected:
    // The editor on the person; acao runs once it is up; the editor is cancelled after.
    static void editar(const QString& pessoa, const std::function<void(TFormPessoaMan&)>& acao)
    {
        TFormPessoaMan form;
        auto* dm = TCustomDM::Criar<TDmPessoaClient>(&form);
        dm->cdsPessoa->GetRecordByPK(pessoa);
        form.SetDataModule(dm);
        AoAbrirModal([acao](QWidget* w) {
            auto* f = qobject_cast<TFormPessoaMan*>(w);
            if (!f) {
                ADD_FAILURE() << "no person editor";
                w->close();
                return;
            }
            acao(*f);
            if (f->isVisible())
                f->ActionCancelarExecute();
        });
        form.EditarRegistro(true);
    }
};

TEST_F(PessoaManServidor, ModuloDaOTipoDoNovoRegistro)
{
    auto modulo = moduloPessoasMan();
    EXPECT_EQ(modulo->MenuCaption(), u"&Pessoas"_s);
    EXPECT_EQ(modulo->Tabela(), u"PESSOA"_s);
    EXPECT_TRUE(modulo->InToolbar());
    EXPECT_EQ(modulo->ToolbarIndex(), 0);
    std::unique_ptr<TDmPessoaClient> dm(TCustomDM::Criar<TDmPessoaClient>());
    dm->cdsPessoa->OpenEmpty();
    dm->cdsPessoa->Append();
    modulo->SetTipoPessoa(tpJuridica);
    modulo->AfterInsert(dm.get());
    EXPECT_EQ(dm->TIPO->AsString(), u"J"_s);
    modulo->SetTipoPessoa(tpFisica);
    modulo->AfterInsert(dm.get());
    EXPECT_EQ(dm->TIPO->AsString(), u"F"_s);
    for (TTipoPessoa t : {tpUsuario, tpEmpresa, tpTodos}) {
        modulo->SetTipoPessoa(t);
        try {
            modulo->AfterInsert(dm.get());
            ADD_FAILURE() << "type " << int(t) << " was accepted";
        } catch (const Exception& e) {
            EXPECT_EQ(e.message(), u"Tipo inválido"_s);
        }
    }
    dm->cdsPessoa->Cancel();
}

TEST_F(PessoaManServidor, PessoaFisicaIdadeEFamiliaSomenteParaPessoaFisica)
{
    const QString fisica = inserirPessoaMan(nomeUnico("Fisica"), "F");
    const QString juridica = inserirPessoaMan(nomeUnico("Juridica"), "J");
    editar(fisica, [](TFormPessoaMan& f) {
        EXPECT_EQ(f.windowTitle(), u"Pessoa Física"_s);
        EXPECT_TRUE(f.LabelIdade->text().isEmpty()) << "no birth date, no age";
        f.EditNascimento->setData(QDate::currentDate());
        EXPECT_EQ(f.LabelIdade->text(), u"0 anos"_s);
        EXPECT_FALSE(f.ButtonOkFamilia->isHidden());
        EXPECT_TRUE(linhaVisivelMan(f.EditCPF));
        EXPECT_FALSE(linhaVisivelMan(f.EditCNPJ));
        EXPECT_EQ(f.EditNome->toolTip(), u"Nome completo igual no RG."_s);
    });
    editar(juridica, [](TFormPessoaMan& f) {
        EXPECT_EQ(f.windowTitle(), u"Pessoa Jurídica"_s);
        EXPECT_TRUE(f.ButtonOkFamilia->isHidden()) << "no family for a company";
        EXPECT_FALSE(linhaVisivelMan(f.EditCPF));
        EXPECT_TRUE(linhaVisivelMan(f.EditCNPJ));
        EXPECT_EQ(f.LabelNascimento->text(), u"Nascimento (Fundação):"_s);
        EXPECT_EQ(f.EditNome->toolTip(), u"Nome Fantasia"_s);
    });
}

TEST_F(PessoaManServidor, TelefoneAlteradoEGravadoNoServidor)
{
    const QString pessoa = inserirPessoaMan(nomeUnico("Telefone"), "F");
    editar(pessoa, [](TFormPessoaMan& f) {
        f.EditTelefone->setFocus();
        QTest::keyClicks(f.EditTelefone, u"11 3333-4444"_s);
        f.ActionOkExecute();
        EXPECT_FALSE(f.isVisible()) << "saved and closed";
    });
    const QString gravado = valorDemo("SELECT telefone FROM pessoa WHERE pessoa_id = '" + pessoa.toUtf8() + "'");
    QString digitos;
    for (QChar c : gravado)
        if (c.isDigit())
            digitos += c;
    EXPECT_EQ(digitos, u"1133334444"_s) << gravado.toStdString();
}

TEST_F(PessoaManServidor, ValidacoesDeDocumentosEEmail)
{
    const QString fisica = inserirPessoaMan(nomeUnico("Documentos"), "F");
    const QString juridica = inserirPessoaMan(nomeUnico("Documentos PJ"), "J");
    struct Caso { QString pessoa; const char* campo; QString valor; QString mensagem; };
    const Caso casos[] = {
        {fisica, "CPF", u"12345678900"_s, u"CPF Inválido."_s},
        {juridica, "CNPJ", u"12345678000100"_s, u"CNPJ Inválido."_s},
        {fisica, "EMAIL", u"nao-e-email"_s, u"Endereço de e-mail inválido."_s},
    };
    for (const Caso& c : casos)
        editar(c.pessoa, [&c](TFormPessoaMan& f) {
            f.Pessoa()->cdsPessoa->Edit();
            f.Pessoa()->cdsPessoa->FieldByName(QString::fromLatin1(c.campo)).setAsString(c.valor);
            try {
                f.ValidarEntradas();
                ADD_FAILURE() << c.campo << " accepted";
            } catch (const EValidationError& e) {
                EXPECT_EQ(e.message(), c.mensagem);
            }
        });
}

TEST_F(PessoaManServidor, CEPGuardadoValidoNaoEPesquisadoAoAbrir)
{
    const QString pessoa = inserirPessoaMan(nomeUnico("CEP"), "F", ", cep", ", '01310100'");
    editar(pessoa, [](TFormPessoaMan& f) {
        QTest::qWait(50);
        EXPECT_EQ(f.PesquisaCEP()->ThreadAtual(), nullptr) << "the stored postal code was looked up";
        EXPECT_TRUE(f.ActionCEP->isEnabled());
    });
}

TEST_F(PessoaManServidor, CopiaDePessoaJuridicaSemDadosDePessoaFisica)
{
    const QString pessoa = inserirPessoaMan(nomeUnico("Copia PJ"), "J", ", razao_social, bairro, numero_passaporte",
                                         ", 'Empresa Ltda', '   ', 'X123'");
    editar(pessoa, [](TFormPessoaMan& f) {
        const QString texto = f.TextoCopia();
        EXPECT_TRUE(texto.contains(u"Razão Social: Empresa Ltda\r\n"_s)) << texto.toStdString();
        for (const char* r : {"Estado Civil", "Local Nascimento", "Orgão Emissor RG", "Data Emissão RG", "Passaporte",
                              "Validade Passaporte", "Bairro"})
            EXPECT_FALSE(texto.contains(QString::fromUtf8(r) + u':')) << r;
    });
}

} // namespace
