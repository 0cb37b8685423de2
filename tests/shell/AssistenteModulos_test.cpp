/*
 * Checks the two catalogue actions that open the persons register for the current user and the
 * current company. Each is created by TCatalogoModulos from an entry that gives only class name
 * and type, then executed twice: first with no persons register, which must raise the unavailable
 * message, then with a fake one registered in the global ModuleManager(). The fake records the id
 * it was asked to edit, which must match the user or company id set in the global parameters
 * beforehand. Both globals are put back as the test goes on.
 */
#include "data/ParamManager.h"
#include "data/ValidationError.h"
#include "forms/IEntityModule.h"
#include "shell/EntradaCatalogo.h"
#include "shell/ModuleManager.h"
#include "shell/NonVisualModule.h"
#include "shell/VisualModule.h"
#include "shell/ui/CatalogoModulos.h"
#include "shell/ui/ModuloCatalogo.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The persons register as the assistant's modules find it: by its id, an entity module.
class TModuloPessoasAssistente : public TVisualModule, public IEntityModule
{
public:
    TModuloPessoasAssistente()
    {
        // The actions look the register up by this id, so with another value they would still
        // report it as unavailable after it is registered.
        SetID(u"{B1C96CE9-2ACD-438E-9F6C-D038BF6DF411}"_s);
        SetMenuCategory(u"&Cadastros"_s);
        SetMenuCaption(u"&Pessoas"_s);
        SetRequirePermission(false);
    }
    QString ModuleID() const override { return ID(); }
    QString ModuleCaption() const override { return Caption(); }
    QString ExportarPermissionID() const override { return {}; }
    QString PrintPermissionID() const override { return {}; }
    QString VisualizarLogPermissionID() const override { return {}; }
    QWidget* GetFormInstance(QWidget*, TCustomDM*) override { return nullptr; }
    // Notes the id and reports success without opening anything. The other ways to edit, add or
    // select record nothing and return false, so an action that used one of them would leave
    // Editados empty and fail the check.
    bool Editar(const QString& id) override
    {
        Editados << id;
        return true;
    }
    bool Editar(TCustomDM*, bool) override { return false; }
    bool Editar(TCustomDM*, const QString&) override { return false; }
    bool Novo(TCustomDM*, bool) override { return false; }
    bool Selecionar(TCustomDM*) override { return false; }
    void Visualizar(const QString&) override {}
    TCustomDM* GetDataModule(QObject*) override { return nullptr; }
    QString EditPermissionID() const override { return {}; }
    QString DeletePermissionID() const override { return {}; }
    QString RestaurarPermissionID() const override { return {}; }
    QStringList Editados;
};

// "Meu Cadastro" and "Cadastro da Agência" of the catalogue are the assistant's modules: they open
// the persons register's editor on the user's and on the current company's person.
TEST(AssistenteModulos, MeuCadastroECadastroDaAgenciaAbremOEditorDePessoas)
{
    TParamManager& params = GetParamManager();
    // The parameter manager is shared by the whole process, so the old ids are kept here and
    // written back at the end for the tests that follow.
    const QVariant usuarioAntes = params.UserID(), empresaAntes = params.CompanyID();
    params.SetUserID(u"e3f5a7b9-1d2c-4e6f-8a0b-2c4d6e8f0a01"_s);
    params.SetCompanyID(u"6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11"_s);
    struct TCaso
    {
        // The id is written with its braces, 38 characters in all; mid(1, 36) later drops the
        // first and the last before the comparison.
        QString classe, id, caption;
        int imagem;
        QString pessoa;
    };
    // The last value of each row is the person expected in the editor: the user id for the first
    // action, the company id for the second. As the two ids differ, an action that took the wrong
    // one would be noticed.
    const TCaso casos[] = {
        {u"TAssistenteConfiguracaoUsuarioModule"_s, u"{61478D4C-FE6F-4B80-8BFD-A6B9771E7675}"_s, u"Meu Cadastro"_s, 20,
         u"e3f5a7b9-1d2c-4e6f-8a0b-2c4d6e8f0a01"_s},
        {u"TAssistenteConfiguracaoAgenciaModule"_s, u"{ADF2D634-2CEF-4CB9-A2DE-70E0EFFA867E}"_s,
         u"Cadastro da Agência"_s, 18, u"6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11"_s},
    };
    for (const TCaso& c : casos) {
        SCOPED_TRACE(c.classe.toStdString());
        TModuleManager modulos;
        TEntradaCatalogo entrada;
        // The entry has no id, caption or image, so the values checked below must come from the
        // module's own class.
        entrada.ClassName = c.classe;
        entrada.Tipo = TEntradaCatalogo::tcAcao;
        std::unique_ptr<TModule> m = TCatalogoModulos::CriarModulo(modulos, entrada);
        auto* acao = dynamic_cast<TNonVisualModule*>(m.get());
        ASSERT_NE(acao, nullptr) << "the assistant's own module, not the catalogue's placeholder";
        // Ids are kept normalised: lower case, no braces.
        EXPECT_EQ(acao->ID(), c.id.mid(1, 36).toLower());
        EXPECT_EQ(acao->Caption(), c.caption);
        EXPECT_EQ(acao->ImageIndex(), c.imagem);
        EXPECT_FALSE(acao->RequirePermission());

        // Without the persons register: not available yet.
        try {
            // The line after this is reached only if nothing was raised, and it then fails the
            // test.
            acao->Execute();
            ADD_FAILURE() << "no message";
        } catch (const EValidationError& e) {
            EXPECT_EQ(e.message(), TModuloCatalogo::MensagemIndisponivel());
        }
        auto pessoas = std::unique_ptr<TModuloPessoasAssistente>(TModule::Criar<TModuloPessoasAssistente>());
        // Ownership passes to the manager on registration, so a plain pointer is kept to read the
        // result. It must not be used after Clear().
        TModuloPessoasAssistente* registrado = pessoas.get();
        ModuleManager().RegisterModule(std::move(pessoas));
        acao->Execute();
        EXPECT_EQ(registrado->Editados, QStringList{c.pessoa});
        // Empties the global manager so that the next case again begins without the persons
        // register, as its first Execute requires.
        ModuleManager().Clear();
    }
    params.SetUserID(usuarioAntes);
    params.SetCompanyID(empresaAntes);
}

} // namespace
