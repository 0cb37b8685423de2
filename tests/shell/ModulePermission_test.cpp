/*
 * Checks three layers of permission bookkeeping: a set that keeps id=caption and id=message lines,
 * the manager that collects sets and refuses a repeated line, and the manager that maps a data
 * module's class and owning module to its permission ids. Ids used as keys are normalised, so
 * braced upper-case and bare lower-case spellings meet in one entry. The last test registers in
 * the process-wide DataModulePermissionManager() rather than a local one, because created data
 * modules take their ids from there.
 */
#include "data/CustomDataModule.h"
#include "platform/Exception.h"
#include "shell/DataModulePermissionManager.h"
#include "shell/EntityModulePermission.h"
#include "shell/ModulePermissionManager.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const QString Id = u"{A9AE9E89-620B-49CE-B827-8F77F941C0E4}"_s;
const QString IdPermissaoNormal = u"a9ae9e89-620b-49ce-b827-8f77f941c0e4"_s;

// A set with a single permission. Its caption is "Módulo " plus the module id, which is the text
// the refusal message quotes.
std::unique_ptr<TModulePermission> conjunto(const QString& modulo, const QString& id, const QString& caption)
{
    auto s = std::make_unique<TModulePermission>(modulo, u"Módulo "_s + modulo);
    s->AddPermission(id, caption);
    return s;
}

TEST(ModulePermission, AddPermissionNormalizaESubstitui)
{
    TModulePermission s;
    s.AddPermission(Id, u"Alterar taxa CC"_s, u"Sem permissão."_s);
    s.AddPermission(IdPermissaoNormal, u"Fatura Fornecedor"_s);
    // One line per id, with the last caption; the empty message took its line away.
    EXPECT_EQ(s.Permissions(), QStringList{IdPermissaoNormal + u"=Fatura Fornecedor"_s});
    EXPECT_TRUE(s.Messages().isEmpty());
    s.AddPermission(u"outro-id"_s, u"Outro"_s, u"Mensagem."_s);
    EXPECT_EQ(s.Messages(), QStringList{u"outro-id=Mensagem."_s});
    // An empty caption removes the permission's line instead of storing it blank.
    s.AddPermission(u"outro-id"_s, QString());
    EXPECT_EQ(s.Permissions(), QStringList{IdPermissaoNormal + u"=Fatura Fornecedor"_s});
}

TEST(ModulePermission, CaptionTiraOsEComercialMasOConstrutorNao)
{
    TModulePermission a;
    a.SetCaption(u"C&ontas e Cartões"_s);
    EXPECT_EQ(a.MenuCaption(), u"Contas e Cartões"_s);
    // The constructor normalises the module id but takes the caption verbatim, unlike SetCaption.
    TModulePermission b(u"{35EDD3ED-F380-41FF-B97B-9872FC365D66}"_s, u"&Configurações"_s);
    EXPECT_EQ(b.MenuCaption(), u"&Configurações"_s);
    EXPECT_EQ(b.ModuleID(), u"35edd3ed-f380-41ff-b97b-9872fc365d66"_s);
}

TEST(ModulePermission, MensagensPadraoDosConjuntosVisuaisEDeEntidade)
{
    TVisualModulePermission v;
    // The caption becomes the tail of each default message in lower case: "Transferência entre
    // Contas" yields "exportar dados transferência entre contas."
    v.SetCaption(u"Transferência entre Contas"_s);
    v.SetPrintPermissionID(u"P"_s);
    v.SetExportarPermissionID(u"E"_s);
    EXPECT_EQ(v.Permissions(), (QStringList{u"P=Imprimir Consulta"_s, u"E=Exportar Dados"_s}));
    EXPECT_TRUE(v.Messages().isEmpty());
    // Export first, whatever the order they were set in; no change-log id, no third message.
    EXPECT_EQ(v.GetMensagensPadrao(),
              (QStringList{u"E=Você não tem permissão para exportar dados transferência entre contas."_s,
                           u"P=Você não tem permissão para imprimir consulta transferência entre contas."_s}));

    TEntityModulePermission e;
    e.SetCaption(u"&Vendas"_s);
    // Set as restore, log, edit but listed as log, edit, restore, so the message order is fixed by
    // the class, not by the calls.
    e.SetRestaurarPermissionID(u"R"_s);
    e.SetVisualizarLogPermissionID(u"L"_s);
    e.SetEditPermissionID(u"{8D1C9EFD-4CA0-45E2-98FC-2A2133772D6E}"_s);
    EXPECT_EQ(e.GetMensagensPadrao(),
              (QStringList{u"L=Você não tem permissão para visualizar log vendas."_s,
                           u"8d1c9efd-4ca0-45e2-98fc-2a2133772d6e=Você não tem permissão para editar vendas."_s,
                           u"R=Você não tem permissão para restaurar vendas."_s}));
    // The id itself is kept as written.
    EXPECT_EQ(e.EditPermissionID(), u"{8D1C9EFD-4CA0-45E2-98FC-2A2133772D6E}"_s);
}

TEST(ModulePermissionManager, RegistraRecusaLinhasRepetidasEEntregaAsMensagens)
{
    TModulePermissionManager m;
    QStringList mensagens;
    // Installed before the first set is registered, since the lines are handed over during
    // registration.
    m.SetReceptorMensagens([&](const QString& l) { mensagens << l; });

    auto a = std::make_unique<TVisualModulePermission>(u"mod-a"_s, u"A"_s);
    // An explicit message goes out as given, and the export id, which has none, gets the default
    // text after it.
    a->AddPermission(Id, u"Fatura Fornecedor"_s, u"Sem fatura."_s);
    a->SetExportarPermissionID(u"E"_s);
    m.RegisterModulePermissions(std::move(a));
    EXPECT_EQ(mensagens, (QStringList{IdPermissaoNormal + u"=Sem fatura."_s, u"E=Você não tem permissão para exportar dados a."_s}));

    // The same id under another caption is another line.
    m.RegisterModulePermissions(conjunto(u"mod-b"_s, Id, u"Alterar taxa CC"_s));
    try {
        // The comparison covers the whole normalised line, id and caption together, so this
        // repeats the line of mod-a even though it comes from another module.
        m.RegisterModulePermissions(conjunto(u"mod-c"_s, IdPermissaoNormal, u"Fatura Fornecedor"_s));
        ADD_FAILURE() << "repeated line accepted";
    } catch (const Exception& e) {
        EXPECT_EQ(e.message(), u"Permission already registered! Module: Módulo mod-c, ID: "_s + IdPermissaoNormal +
                                   u"=Fatura Fornecedor"_s);
    }
    // The refused set was not kept: two sets remain and mod-c cannot be found. Lookup normalises
    // too, so MOD-B finds mod-b.
    EXPECT_EQ(m.ModulePermissions().size(), 2u);
    EXPECT_EQ(m.GetModulePermissionID(u"MOD-B"_s)->MenuCaption(), u"Módulo mod-b"_s);
    EXPECT_EQ(m.GetModulePermissionID(u"mod-c"_s), nullptr);
}

TEST(DataModulePermissionManager, ChavePorClasseExataEModuloNormalizado)
{
    TDataModulePermissionManager m;
    // After class and module the ids are edit, delete, restore and change log, in that order.
    m.Registrar(u"TDmTeste"_s, u"{E6EB94E7-910C-4FFD-B07B-F40C7D0A78DC}"_s, u"ed"_s, u"ex"_s, u"re"_s, u"log"_s);
    const TDataModulePermissionItem* item = m.Get(u"TDmTeste"_s, u"e6eb94e7-910c-4ffd-b07b-f40c7d0a78dc"_s);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->PermissaoEdicaoID, u"ed"_s);
    EXPECT_EQ(item->PermissaoExclusaoID, u"ex"_s);
    EXPECT_EQ(item->PermissaoRestauracaoID, u"re"_s);
    EXPECT_EQ(item->PermissaoVisualizarLogID, u"log"_s);
    // The class name must match exactly: neither a longer name nor another letter case falls back
    // to the entry.
    EXPECT_EQ(m.Get(u"TDmTesteDescendente"_s, u"e6eb94e7-910c-4ffd-b07b-f40c7d0a78dc"_s), nullptr);
    EXPECT_EQ(m.Get(u"tdmteste"_s, u"e6eb94e7-910c-4ffd-b07b-f40c7d0a78dc"_s), nullptr);

    // A test build refuses the second registration and keeps the first.
    EXPECT_THROW(m.Registrar(u"TDmTeste"_s, u"e6eb94e7-910c-4ffd-b07b-f40c7d0a78dc"_s, u"x"_s, {}, {}, {}), Exception);
    EXPECT_EQ(m.Get(u"TDmTeste"_s, u"{E6EB94E7-910C-4FFD-B07B-F40C7D0A78DC}"_s)->PermissaoEdicaoID, u"ed"_s);
    EXPECT_EQ(m.Count(), 1);
}

// Data modules take the change-log id registered for their own class in their module.
class TDmPermissaoTeste : public TCustomDM
{
    Q_OBJECT

public:
    using TCustomDM::TCustomDM;
};

// Q_OBJECT gives the class a meta-object name of its own; without it the meta-object would still
// report the base class.
class TDmPermissaoTesteDescendente : public TDmPermissaoTeste
{
    Q_OBJECT

public:
    using TDmPermissaoTeste::TDmPermissaoTeste;
};

TEST(DataModulePermissionManager, OsDataModulesCriadosRecebemOsIdsDaSuaClasse)
{
    const QString modulo = u"{0D6A5C1E-7B2F-4C3D-9E8A-1F2B3C4D5E6F}"_s;
    DataModulePermissionManager().Registrar(u"TDmPermissaoTeste"_s, modulo, u"ed"_s, u"ex"_s, u"re"_s, u"log"_s);

    // Three lookups against one registration: matching class and module get the log id, another
    // module gets none, and a descendant in the right module gets none either.
    std::unique_ptr<TCustomDM> dm(TCustomDM::Criar<TDmPermissaoTeste>(nullptr, modulo));
    EXPECT_EQ(dm->PermissaoVisualizarLogID(), u"log"_s);
    std::unique_ptr<TCustomDM> outroModulo(TCustomDM::Criar<TDmPermissaoTeste>(nullptr, u"outro"_s));
    EXPECT_TRUE(outroModulo->PermissaoVisualizarLogID().isEmpty());
    std::unique_ptr<TCustomDM> descendente(TCustomDM::Criar<TDmPermissaoTesteDescendente>(nullptr, modulo));
    EXPECT_TRUE(descendente->PermissaoVisualizarLogID().isEmpty());
}

} // namespace

#include "ModulePermission_test.moc"
