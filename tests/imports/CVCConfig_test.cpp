// The "CVC" settings page offscreen against the local server: what it reads and writes of the
// franchise's settings of the head office, the switches' rules, the start-date question and the
// password kept enciphered.
#include "CVCTeste.h"

#include "data/ParamItem.h"
#include "data/ParamManager.h"
#include "data/ParamValue.h"
#include "data/ValidationError.h"
#include "forms/ui/DateEditNulo.h"
#include "forms/ui/DialogoMensagem.h"
#include "imports/CVCUtils.h"
#include "imports/RegistrarImports.h"
#include "imports/ui/FrameCVCConfig.h"
#include "imports/ui/RegistrarTelasImportacao.h"
#include "shell/ui/ModuloCatalogo.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace {

// The settings kept per company that limpar puts back to their defaults. A test that writes
// another such key through definir has to add it here, or its value leaks into the next test.
// ImportacaoArquivoNF is absent because it is global and is reset in TearDown.
const char* const kChavesCVC[] = {"CVC_Agencia",       "CVC_Agencia_Master",     "CVC_UsuarioFTP",
                                  "CVC_SenhaFTP",      "CVC_InicioImportacaoExtratos", "CVC_PrefixoArquivoNF",
                                  "CVC_ImportarNF",    "EmitirNFsMasterDataEmbarque",  "CVC_FTPPassivo",
                                  "CVC_InicioValidacaoFechamento"};

// Fixture for the settings page. The tests store a starting state with definir, then take a frame
// through LerParametros, edits, Validar and GravarParametros, and read the result back with valor.
// Frames are not shown; their widgets are set directly, and questions are answered by
// TPerguntasCVC.
class CVCConfig : public TImportacaoServidorTeste
{
protected:
    void SetUpImportacao() override
    {
        // Registration has to precede limpar, which asks the parameter manager for each item and
        // its default.
        RegistrarImports();
        RegistrarTelasImportacao();
        limpar();
    }
    void TearDown() override
    {
        if (!IsSkipped()) {
            limpar();
            // Global, so it is set without a company. Left on, it would make the invoice group
            // visible in tests that expect it hidden.
            GetParamManager().ParamByName(u"ImportacaoArquivoNF"_s).SetValue(false);
        }
        TImportacaoServidorTeste::TearDown();
    }
    static void limpar()
    {
        for (const char* c : kChavesCVC) {
            TParamItem& item = GetParamManager().ParamByName(QString::fromLatin1(c));
            // Writes the registered default for the central company; for CVC_Agencia, for
            // instance, that is false.
            item.SetValueByCompany(financedemo::EmpresaCentral, item.DefaultValue());
        }
    }
    static void definir(const char* chave, const QVariant& v)
    {
        GetParamManager().ParamByName(QString::fromLatin1(chave)).SetValueByCompany(financedemo::EmpresaCentral, v);
    }
    // No company is named here, while definir writes to EmpresaCentral. The tests therefore rely
    // on that being the current company.
    static QVariant valor(const char* chave) { return GetParamManager().GetParamValue(QString::fromLatin1(chave)); }

    // A store with CVC, master and every other value set.
    static void cvcCompleto()
    {
        definir("CVC_Agencia", true);
        definir("CVC_Agencia_Master", true);
        definir("CVC_UsuarioFTP", u"loja123"_s);
        definir("CVC_SenhaFTP", u"senha-antiga"_s);
        definir("CVC_InicioImportacaoExtratos", QDate(2024, 1, 10));
        // Kept as ISO text, unlike the import start above, which is given as a date. The page
        // writes it in the same text form when it saves.
        definir("CVC_InicioValidacaoFechamento", u"2024-01-10"_s);
        definir("CVC_PrefixoArquivoNF", u"NF123"_s);
        definir("CVC_ImportarNF", true);
        definir("CVC_FTPPassivo", true);
    }

    // Every question answered with the next answer (yes when none is left), its text kept.
    struct TPerguntasCVC
    {
        explicit TPerguntasCVC(QList<bool> r = {})
            : respostas(std::move(r)), guarda([this](TDialogoMensagem& d) {
                  // The dialog's label carries its line breaks as <br>. They are turned back into
                  // \r\n so that a test can compare with the plain message.
                  textos << d.LabelMensagem()->text().replace(u"<br>"_s, u"\r\n"_s);
                  // Taking an answer removes it. With {false, true} the first question gets mrNo
                  // and the second mrYes; a third would get mrYes because the list is then empty.
                  return (respostas.isEmpty() || respostas.takeFirst()) ? mrYes : mrNo;
              })
        {
        }
        QList<bool> respostas;
        QStringList textos;
        // Declared last on purpose: members are built in declaration order and destroyed in
        // reverse, so the two lists exist for as long as the callback can use them. The callback
        // holds this, so the object must not be copied or moved.
        TRespostaAutomaticaDialogo guarda;
    };
};

} // namespace

TEST_F(CVCConfig, ChavesRegistradasUmaVezEPaginaAchadaPeloNome)
{
    // A second start-up registers nothing twice.
    EXPECT_NO_THROW(RegistrarImports());
    TParamManager& p = GetParamManager();
    struct TChave
    {
        const char* nome;
        QVariant padrao;
        TParamSystemScope escopo;
    };
    // QVariant() marks a key registered without a default, as for the two dates. The scope tells
    // how a value is set and reset: per company for ssCompany, with a plain SetValue for ssGlobal.
    const TChave chaves[] = {
        {"CVC_Agencia", false, TParamSystemScope::ssCompany},
        {"CVC_Agencia_Master", false, TParamSystemScope::ssCompany},
        {"CVC_UsuarioFTP", QString(), TParamSystemScope::ssCompany},
        {"CVC_SenhaFTP", QString(), TParamSystemScope::ssCompany},
        {"CVC_ServidorFTP", QVariant(), TParamSystemScope::ssGlobal},
        {"CVC_InicioImportacaoExtratos", QVariant(), TParamSystemScope::ssCompany},
        {"EmitirNFsMasterDataEmbarque", false, TParamSystemScope::ssCompany},
        {"CVC_FTPPassivo", false, TParamSystemScope::ssCompany},
        {"CVC_InicioValidacaoFechamento", QVariant(), TParamSystemScope::ssCompany},
        {"ImportacaoArquivoNF", false, TParamSystemScope::ssGlobal},
    };
    for (const TChave& c : chaves) {
        // ASSERT and not EXPECT, because the next line fetches the item by name and needs it to
        // exist.
        ASSERT_TRUE(p.HasParam(QString::fromLatin1(c.nome))) << c.nome;
        const TParamItem& item = p.ParamByName(QString::fromLatin1(c.nome));
        EXPECT_EQ(item.SystemScope(), c.escopo) << c.nome;
        EXPECT_EQ(item.DefaultValue(), c.padrao) << c.nome;
        // Of the keys in the table, only the FTP password is expected to be enciphered.
        EXPECT_EQ(item.Encryption(), QByteArray(c.nome) == "CVC_SenhaFTP" ? TParamEncryption::peEncryptionOn
                                                                          : TParamEncryption::peEncryptionOff)
            << c.nome;
    }
    // The catalogue finds the page by its class name and returns a function that builds it. With
    // no parent passed, the unique_ptr owns the frame, and the cast confirms its real class.
    std::unique_ptr<TFrameBaseConfig> frame(TModuloCatalogo::ConfigFrameClassPorNome(u"TFrameCVCConfig"_s)(nullptr));
    EXPECT_NE(dynamic_cast<TFrameCVCConfig*>(frame.get()), nullptr);
}

TEST_F(CVCConfig, DesmarcarCVCDesmarcaMasterEGravaSoOsInterruptores)
{
    cvcCompleto();
    TPerguntasCVC perguntas;
    TFrameCVCConfig frame;
    frame.LerParametros();
    EXPECT_TRUE(frame.CheckBoxAgenciaCVC->isChecked());
    EXPECT_TRUE(frame.CheckBoxAgenciaCVCMaster->isChecked());
    EXPECT_TRUE(frame.LayoutGroupOpcoesCVC->isEnabled());
    EXPECT_EQ(frame.EditUsuario->text(), u"loja123"_s);
    EXPECT_EQ(frame.EditSenha->text(), u"senha-antiga"_s);
    EXPECT_EQ(frame.EditSenha->echoMode(), QLineEdit::Password);
    EXPECT_EQ(frame.EditDataInicioImportacaoExtratos->data(), QDate(2024, 1, 10));

    // The effect is checked straight after the click, before any save: master is cleared and the
    // options group disabled by the change of the box itself.
    frame.CheckBoxAgenciaCVC->setChecked(false);
    EXPECT_FALSE(frame.CheckBoxAgenciaCVCMaster->isChecked());
    EXPECT_FALSE(frame.LayoutGroupOpcoesCVC->isEnabled());
    // Checking CVC again leaves master off.
    frame.CheckBoxAgenciaCVC->setChecked(true);
    EXPECT_FALSE(frame.CheckBoxAgenciaCVCMaster->isChecked());
    EXPECT_TRUE(frame.LayoutGroupOpcoesCVC->isEnabled());
    frame.CheckBoxAgenciaCVC->setChecked(false);
    frame.EditUsuario->setText(u"nao-gravar"_s);
    // With CVC on, an empty start date is refused. Here the box is off, so Validar lets it pass,
    // and the stored date must survive the save.
    frame.EditDataInicioImportacaoExtratos->limpar();
    frame.Validar();
    // Asked before GravarParametros, while the stored switches still differ from those on the
    // page.
    EXPECT_TRUE(frame.DeveRecarregarEmpresa());
    frame.GravarParametros();

    EXPECT_FALSE(valor("CVC_Agencia").toBool());
    EXPECT_FALSE(valor("CVC_Agencia_Master").toBool());
    // The page held "nao-gravar" and an empty date when it was saved. The old values coming back
    // show that saving with CVC off writes the two switches and leaves the rest alone.
    EXPECT_EQ(valor("CVC_UsuarioFTP").toString(), u"loja123"_s);
    EXPECT_EQ(valor("CVC_SenhaFTP").toString(), u"senha-antiga"_s);
    EXPECT_EQ(TCVCUtils::InicioImportacaoExtratos(), QDate(2024, 1, 10));
    EXPECT_EQ(valor("CVC_InicioValidacaoFechamento").toString(), u"2024-01-10"_s);
    EXPECT_EQ(valor("CVC_PrefixoArquivoNF").toString(), u"NF123"_s);
    EXPECT_TRUE(valor("CVC_ImportarNF").toBool());
    EXPECT_TRUE(valor("CVC_FTPPassivo").toBool());
    EXPECT_EQ(perguntas.textos, QStringList());
}

TEST_F(CVCConfig, RecarregarEmpresaSoQuandoUmInterruptorMuda)
{
    cvcCompleto();
    definir("CVC_Agencia_Master", false);
    struct TCaso
    {
        bool cvc, master, recarregar;
    };
    // The stored state is CVC on and master off. The first case changes nothing, the second turns
    // master on, the third turns CVC off. Nothing is saved in the loop, so each case starts from
    // the same stored values.
    for (const TCaso& c : {TCaso{true, false, false}, TCaso{true, true, true}, TCaso{false, false, true}}) {
        TPerguntasCVC perguntas;
        TFrameCVCConfig frame;
        frame.LerParametros();
        // CVC is set before master because clearing it also clears master; in the other order it
        // could undo the master value under test.
        frame.CheckBoxAgenciaCVC->setChecked(c.cvc);
        frame.CheckBoxAgenciaCVCMaster->setChecked(c.master);
        frame.Validar();
        EXPECT_EQ(frame.DeveRecarregarEmpresa(), c.recarregar) << c.cvc << c.master;
        EXPECT_EQ(perguntas.textos.size(), 0);
    }
}

TEST_F(CVCConfig, DataInicioObrigatoriaEPerguntadaQuandoMuda)
{
    const QString pergunta = u"Os extratos anteriores a data configurada não serão importados.\r\nDeseja continuar?"_s;
    definir("CVC_Agencia", true);
    {
        // Nothing stored yet: an empty date is refused, the first date asks.
        TPerguntasCVC perguntas;
        TFrameCVCConfig frame;
        frame.LerParametros();
        EXPECT_TRUE(frame.EditDataInicioImportacaoExtratos->vazio());
        // Caught by hand and not with EXPECT_THROW because the message is checked too. If Validar
        // returns, ADD_FAILURE records it.
        try {
            frame.Validar();
            ADD_FAILURE() << "sem data";
        } catch (const EValidationError& e) {
            EXPECT_EQ(e.message(), u"Importar extratos a partir de é obrigatório."_s);
        }
        frame.EditDataInicioImportacaoExtratos->setData(QDate(2024, 3, 5));
        // Going from no date to a first one counts as a change, so the question is asked. The
        // answer list is empty, which means yes, and Validar returns.
        frame.Validar();
        EXPECT_EQ(perguntas.textos, QStringList{pergunta});
        frame.GravarParametros();
    }
    // One date on the page feeds two settings: the import start, read back as a date, and the
    // start of the closing check, kept as the text 2024-03-05.
    EXPECT_EQ(TCVCUtils::InicioImportacaoExtratos(), QDate(2024, 3, 5));
    EXPECT_EQ(valor("CVC_InicioValidacaoFechamento").toString(), u"2024-03-05"_s);
    {
        // The same date asks nothing.
        TPerguntasCVC perguntas;
        TFrameCVCConfig frame;
        frame.LerParametros();
        frame.Validar();
        EXPECT_EQ(perguntas.textos.size(), 0);
    }
    {
        // Another date asks once per save; no stops the save without a message.
        TPerguntasCVC perguntas({false, true});
        TFrameCVCConfig frame;
        frame.LerParametros();
        frame.EditDataInicioImportacaoExtratos->setData(QDate(2025, 7, 1));
        // Answering no raises EAbort and leaves the typed date on the page. The second Validar
        // therefore finds the same change, asks again and gets the yes.
        EXPECT_THROW(frame.Validar(), EAbort);
        EXPECT_EQ(perguntas.textos.size(), 1);
        frame.Validar();
        EXPECT_EQ(perguntas.textos.size(), 2);
        frame.GravarParametros();
    }
    EXPECT_EQ(TCVCUtils::InicioImportacaoExtratos(), QDate(2025, 7, 1));
    EXPECT_EQ(valor("CVC_InicioValidacaoFechamento").toString(), u"2025-07-01"_s);
}

TEST_F(CVCConfig, LinhaDeNotasOcultaGravaOQueFoiLido)
{
    cvcCompleto();
    {
        TFrameCVCConfig frame;
        // isVisibleTo looks at the group's own state relative to the frame. The frame is not
        // shown, so isVisible would be false whether or not the group is hidden.
        EXPECT_FALSE(frame.LayoutGroupNotaFiscal->isVisibleTo(&frame));
        frame.LerParametros();
        frame.EditUsuario->setText(u"loja456"_s);
        frame.CheckBoxPassivo->setChecked(false);
        frame.Validar();
        // The user and the passive mode are saved like the switches, but a change in them does not
        // call for the company to be reloaded.
        EXPECT_FALSE(frame.DeveRecarregarEmpresa());
        frame.GravarParametros();
    }
    EXPECT_EQ(valor("CVC_UsuarioFTP").toString(), u"loja456"_s);
    EXPECT_FALSE(valor("CVC_FTPPassivo").toBool());
    // The hidden fields were filled by LerParametros and are written back on save. A page that
    // skipped them when reading would wipe the prefix and the import flag here.
    EXPECT_EQ(valor("CVC_PrefixoArquivoNF").toString(), u"NF123"_s);
    EXPECT_TRUE(valor("CVC_ImportarNF").toBool());

    // Set before the second frame is built, since the group's visibility is checked right after
    // construction and before LerParametros.
    GetParamManager().ParamByName(u"ImportacaoArquivoNF"_s).SetValue(true);
    TFrameCVCConfig frame;
    EXPECT_TRUE(frame.LayoutGroupNotaFiscal->isVisibleTo(&frame));
    frame.LerParametros();
    EXPECT_EQ(frame.EditPrefixoArquivoNF->text(), u"NF123"_s);
    frame.CheckBoxImportarNF->setChecked(false);
    frame.EditPrefixoArquivoNF->setText(u"NF999"_s);
    frame.GravarParametros();
    EXPECT_FALSE(valor("CVC_ImportarNF").toBool());
    EXPECT_EQ(valor("CVC_PrefixoArquivoNF").toString(), u"NF999"_s);
}

TEST_F(CVCConfig, SenhaGuardadaCifradaEAntigaEmClaroAindaLida)
{
    definir("CVC_Agencia", true);
    // Stored in advance so that Validar neither refuses an empty date nor asks about a new one;
    // this test has no automatic answer in place.
    definir("CVC_InicioImportacaoExtratos", QDate(2024, 1, 10));
    // An older client stored the password in the clear under its own name.
    executarDemo("DELETE FROM param WHERE empresa_id = '" + financedemo::EmpresaCentral.toUtf8() +
                 "' AND valor = 'senha-em-claro'; INSERT INTO param (nome, empresa_id, valor) VALUES ('CVC_SenhaFTP', '" +
                 financedemo::EmpresaCentral.toUtf8() + "', 'senha-em-claro')");
    // The row was inserted with direct SQL, so the parameter manager has to load the settings
    // again before the page can see it.
    GetParamManager().Refresh();
    {
        TFrameCVCConfig frame;
        frame.LerParametros();
        EXPECT_EQ(frame.EditSenha->text(), u"senha-em-claro"_s);
        frame.EditSenha->setText(u"segredo-ftp-7"_s);
        frame.Validar();
        frame.GravarParametros();
    }
    EXPECT_EQ(valor("CVC_SenhaFTP").toString(), u"segredo-ftp-7"_s);
    // Looks in the text column and in the binary one, decoded as UTF-8, with an empty value in
    // place of NULL. A count of 0 means that the new password is readable in neither and that the
    // row with the old clear one is gone.
    EXPECT_EQ(valorDemo("SELECT count(*) FROM param WHERE valor LIKE '%segredo-ftp-7%' OR valor = 'senha-em-claro' OR "
                        "convert_from(coalesce(dados, ''), 'UTF8') LIKE '%segredo-ftp-7%'"),
              u"0"_s);
    // Loads the settings from the database again, so the password shown next has been through
    // storage and deciphering and is not a value left in memory.
    GetParamManager().Refresh();
    TFrameCVCConfig frame;
    frame.LerParametros();
    EXPECT_EQ(frame.EditSenha->text(), u"segredo-ftp-7"_s);
}

TEST_F(CVCConfig, FilialDemonstracaoELojaCVCComVendedorAPreencher)
{
    const QString praia = u"9d4e7b63-3c8f-4e52-8b1f-6a4d9e3c8b22"_s;
    TParamManager& p = GetParamManager();
    EXPECT_TRUE(p.ParamByName(u"CVC_Agencia"_s).ValueByCompany(praia).toBool());
    EXPECT_EQ(p.ParamByName(u"CVC_UsuarioFTP"_s).ValueByCompany(praia).toString(), u"loja10001"_s);
    // ToDateTime brings the stored value to a date and time, whatever form it has, and only the
    // day is compared.
    EXPECT_EQ(TParamValue::ToDateTime(p.ParamByName(u"CVC_InicioImportacaoExtratos"_s).ValueByCompany(praia)).date(),
              QDate(2026, 1, 1));
    // The branch's values come from the demo data, while the central company was put back to the
    // default by limpar in the set-up. Reading both by company shows that one store's settings
    // don't spill into the other.
    EXPECT_FALSE(p.ParamByName(u"CVC_Agencia"_s).ValueByCompany(financedemo::EmpresaCentral).toBool());
    EXPECT_EQ(valorDemo("SELECT tipo || ' ' || nome FROM pessoa WHERE codigo_cvc = 10001"), u"J 10001"_s);
}
