// The commission settings against the demo customer's settings store: the five keys registered
// once with their defaults, the goals page's day and value fields, the commission page's two
// category pickers, and both pages reached through the modules' catalogue.
#include "ComissoesServidorTeste.h"

#include "commissions/RegistrarComissoes.h"
#include "commissions/DmPlanoComissao.h"
#include "commissions/ui/DmPlanoComissaoRepositorio.h"
#include "commissions/ui/FramesConfigComissao.h"
#include "forms/ui/EditItemImageComboBox.h"
#include "forms/ui/EditItemLookupComboBox.h"
#include "forms/ui/LookupComboBox.h"
#include "commissions/ui/RegistrarTelasComissoes.h"
#include "data/AppRegistry.h"
#include "data/ParamManager.h"
#include "finance/ui/FrameCategoriaSelecao.h"
#include "sales/BaseVendaDataClient.h"
#include "sales/ui/CamposComissaoFrame.h"
#include "shell/ui/BaseConfigFrame.h"
#include "shell/ui/CatalogoModulos.h"

#include <QSpinBox>
#include <QScopeGuard>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Three categories from the demo data, two of them revenues and CatAluguel an expense. Each picker
// is tried with an id of the right kind and one of the wrong kind, so changing the kind of a
// category in the demo data breaks the page test below.
const QString CatAluguel = u"2a1b3c4d-5e6f-4a70-8b81-c3d4e5f6a705"_s;
const QString CatVendaPacotes = u"2a1b3c4d-5e6f-4a70-8b81-c3d4e5f6a701"_s;
const QString CatComissoesRecebidas = u"2a1b3c4d-5e6f-4a70-8b81-c3d4e5f6a702"_s;

// Adds the commission screens to what the base fixture registers. The tests write through the
// pages and then read the param table with salvo, so a value that stayed in the manager's memory
// would not pass.
class ConfigComissao : public TComissoesServerTest
{
protected:
    void SetUp() override
    {
        TComissoesServerTest::SetUp();
        if (IsSkipped())
            return;
        // A function-local static runs its initialiser once per process, while SetUp runs before
        // each test. It stands after the base SetUp and the skip check because the registration
        // needs the parameter manager that the base has already filled.
        static const bool registrado = [] {
            RegistrarTelasComissoes(GetParamManager());
            return true;
        }();
        Q_UNUSED(registrado);
    }

    // Reads the company's own row straight from the table. The usuario_id IS NULL condition leaves
    // out a value stored for a single user under the same name.
    static QString salvo(const char* nome, const QString& empresa = financedemo::EmpresaCentral)
    {
        return valorDemo("SELECT valor FROM param WHERE nome = '" + QByteArray(nome) + "' AND empresa_id = '" +
                         empresa.toUtf8() + "' AND usuario_id IS NULL");
    }
};

TEST_F(ConfigComissao, TheKeysAreRegisteredOnceWithTheirDefaults)
{
    TParamManager& p = GetParamManager();
    // The base fixture has already registered the five keys on this same manager, so this call is
    // the second one.
    EXPECT_NO_THROW(RegistrarComissoes(p)) << "a second start-up registers nothing twice";
    struct TCaso
    {
        const char* nome;
        QVariant padrao;
    };
    // The defaults differ in kind as well as in value: DataInicialComissoes has an invalid
    // QVariant, meaning no date at all, while the text keys hold an empty string. QVariant does
    // not compare the two as equal.
    const TCaso casos[] = {{"DiaFechamentoMeta", 20},
                           {"CalcularMetaSobre", QString()},
                           {"DataInicialComissoes", QVariant()},
                           {"CategoriaPgtoComissao", QString()},
                           {"CategoriaRecebimentoComissao", QString()}};
    for (const TCaso& c : casos) {
        SCOPED_TRACE(c.nome);
        const TParamItem& item = p.ParamByName(QString::fromLatin1(c.nome));
        EXPECT_EQ(item.DefaultValue(), c.padrao);
        EXPECT_EQ(item.SystemScope(), TParamSystemScope::ssCompany);
        EXPECT_EQ(item.Encryption(), TParamEncryption::peEncryptionOff);
    }
}

TEST_F(ConfigComissao, TheGoalsPageTakesDaysOneToThirtyOneAndStoresTheFieldsInCatalogueOrder)
{
    TParamManager& p = GetParamManager();
    // The goal settings go back as they were: the calculation tests of the program read them.
    const QVariant dia = p.GetParamValue(u"DiaFechamentoMeta"_s), sobre = p.GetParamValue(u"CalcularMetaSobre"_s);
    // Keeps the old values by copy and writes them back when the scope ends, also when an
    // exception leaves the test early.
    const auto restaurar = qScopeGuard([&p, dia, sobre] {
        p.SetParamValue(u"DiaFechamentoMeta"_s, dia);
        p.SetParamValue(u"CalcularMetaSobre"_s, sobre);
    });
    // Known values go in first, so what the page shows after LerParametros does not depend on what
    // an earlier test stored.
    p.SetParamValue(u"DiaFechamentoMeta"_s, 20);
    p.SetParamValue(u"CalcularMetaSobre"_s, u"ValorTotal"_s);
    TFrameConfigMetas f;
    f.LerParametros();
    EXPECT_EQ(f.SpinEditDiaFechamento()->value(), 20);
    EXPECT_EQ(f.FrameCamposMeta()->Selecionados(), u"ValorTotal"_s);

    // The spin accepts 0, so it is Validar that must refuse it. The check after Validar fails if 0
    // gets through, and the one in the catch fails if 1, 28 or 31 is refused.
    for (const int dia : {0, 1, 28, 31}) {
        SCOPED_TRACE(dia);
        f.SpinEditDiaFechamento()->setValue(dia);
        try {
            f.Validar();
            EXPECT_NE(dia, 0) << "day 0 passed";
        } catch (const EValidationError& e) {
            EXPECT_EQ(dia, 0);
            EXPECT_EQ(e.message(), u"Dia Inválido! Selecione um dia entre 01 e 31."_s);
            // The error carries the control at fault, which lets a caller take the user to the
            // field.
            EXPECT_EQ(e.component(), f.SpinEditDiaFechamento());
        }
    }
    // QSpinBox clamps setValue to its maximum, so 32 turns into 31 and Validar can't be tried with
    // it through the control. The static check is therefore called directly. The 31 left here is
    // the day the next save stores.
    f.SpinEditDiaFechamento()->setValue(32);
    EXPECT_EQ(f.SpinEditDiaFechamento()->value(), 31) << "the spin holds no day after 31";
    EXPECT_FALSE(TFrameConfigMetas::DiaFechamentoValido(32));

    // Written in any order, stored in the list's; "Receitas" and its parts never together.
    f.FrameCamposMeta()->Clear();
    // Given as Desconto, ValorOver, ValorTotal and stored as ValorTotal;ValorOver;Desconto: the
    // position in the list decides, not the order of the call.
    f.FrameCamposMeta()->SetSelecionados(u"Desconto;ValorOver;ValorTotal"_s);
    f.GravarParametros();
    EXPECT_EQ(salvo("DiaFechamentoMeta"), u"31"_s);
    EXPECT_EQ(salvo("CalcularMetaSobre"), u"ValorTotal;ValorOver;Desconto"_s);
    f.FrameCamposMeta()->Clear();
    // When both arrive in one string the whole wins over its part, although TaxaDU is named first.
    f.FrameCamposMeta()->SetSelecionados(u"TaxaDU;Receitas"_s);
    f.GravarParametros();
    EXPECT_EQ(salvo("CalcularMetaSobre"), u"Receitas"_s);
    f.FrameCamposMeta()->Marcar(u"TaxaDU"_s, true);
    EXPECT_FALSE(f.FrameCamposMeta()->Marcado(u"TaxaDU"_s)) << "a part of Receitas stays unticked";
    f.FrameCamposMeta()->Clear();
    f.FrameCamposMeta()->Marcar(u"TaxaDU"_s, true);
    // Ticked one at a time, the first tick stands: TaxaDU is already on, so Receitas is turned
    // down. This is the opposite outcome to SetSelecionados with the same two names.
    f.FrameCamposMeta()->Marcar(u"Receitas"_s, true);
    f.GravarParametros();
    EXPECT_EQ(salvo("CalcularMetaSobre"), u"TaxaDU"_s);
}

TEST_F(ConfigComissao, TheCommissionPageOffersExpensesForPaymentAndRevenuesForReceipts)
{
    // The two settings are crossed on purpose, a revenue for payments and an expense for receipts.
    // Each picker only finds ids of its own kind, so both must come up empty after LerParametros.
    TParamManager& p = GetParamManager();
    p.SetParamValue(u"CategoriaPgtoComissao"_s, CatVendaPacotes);
    p.SetParamValue(u"CategoriaRecebimentoComissao"_s, CatAluguel);
    TFrameConfigComissao f;
    f.LerParametros();
    EXPECT_TRUE(f.FrameCategoriaPagamento()->CategoriaID().isEmpty()) << "a revenue category is not offered for payments";
    EXPECT_TRUE(f.FrameCategoriaRecebimento()->CategoriaID().isEmpty()) << "an expense is not offered for receipts";
    f.FrameCategoriaPagamento()->SetCategoriaID(CatAluguel);
    f.FrameCategoriaRecebimento()->SetCategoriaID(CatComissoesRecebidas);
    EXPECT_EQ(f.FrameCategoriaPagamento()->CategoriaID(), CatAluguel);
    EXPECT_EQ(f.FrameCategoriaRecebimento()->CategoriaID(), CatComissoesRecebidas);
    f.GravarParametros();
    EXPECT_EQ(salvo("CategoriaPgtoComissao"), CatAluguel);
    EXPECT_EQ(salvo("CategoriaRecebimentoComissao"), CatComissoesRecebidas);
    EXPECT_TRUE(salvo("CategoriaPgtoComissao", financedemo::EmpresaPraia).isEmpty()) << "the other company keeps its own";

    // A second page starts with no selection of its own, so the names it shows must have been
    // found from the ids just saved.
    TFrameConfigComissao outra;
    outra.LerParametros();
    EXPECT_EQ(outra.FrameCategoriaPagamento()->CategoriaNome(), u"Aluguel"_s);
    EXPECT_EQ(outra.FrameCategoriaRecebimento()->CategoriaNome(), u"Comissões recebidas"_s);
}

TEST_F(ConfigComissao, TheCataloguesPagesAreMadeByClassName)
{
    QStringList paginas;
    for (const TEntradaCatalogo& e : TCatalogoModulos::Entradas({}))
        for (const auto& pagina : e.Paginas)
            paginas << pagina.FrameClass;
    // The catalogue's data modules of the plans and of the payment, by name.
    for (const QString& classe : {u"TDmPlanoComissao"_s, u"TDmPagarComissoes"_s}) {
        SCOPED_TRACE(classe.toStdString());
        // The lookup goes by class name, so renaming a class or dropping its registration shows up
        // here as a null meta-object and not as a compile error.
        const QMetaObject* meta = TAppRegistry::Instance().FindClassByName(classe);
        ASSERT_NE(meta, nullptr);
        EXPECT_TRUE(meta->inherits(&TCustomDM::staticMetaObject));
    }
    for (const QString& classe : {u"TFrameConfigComissao"_s, u"TFrameConfigMetas"_s}) {
        SCOPED_TRACE(classe.toStdString());
        EXPECT_TRUE(paginas.contains(classe));
        const QMetaObject* meta = TAppRegistry::Instance().FindClassByName(classe);
        ASSERT_NE(meta, nullptr);
        // newInstance needs an invokable constructor taking a QWidget* and returns null without
        // one. The cast of that null then fails the check below. The frame has no parent, so the
        // unique_ptr deletes it.
        std::unique_ptr<QObject> frame(meta->newInstance(Q_ARG(QWidget*, nullptr)));
        EXPECT_NE(qobject_cast<TFrameBaseConfig*>(frame.get()), nullptr);
    }
}

TEST_F(ConfigComissao, ThePlanPickerAndTheCommissionTypeAreSharedEditorKinds)
{
    TDmPlanoComissaoRepositorio* r = GetLookup().Obter<TDmPlanoComissaoRepositorio>();
    ASSERT_NE(r, nullptr);
    TDmPlanoComissao* planos = GetLookup().Obter<TDmPlanoComissao>();
    // Compared by address: the repository must use the module that GetLookup hands out, or an edit
    // to the plans in one place would not reach the picker.
    EXPECT_EQ(r->PlanoComissao(), planos) << "one shared plans module";
    const TLookupComboBoxProperties& p = r->cxEditRepositoryLookupComboBoxItemPlanosComissao->Properties();
    EXPECT_EQ(p.ListSource, planos->cdsPlanoComissao);
    EXPECT_EQ(p.KeyFieldName, u"PLANO_COMISSAO_ID"_s);
    EXPECT_EQ(p.ListFieldNames, QStringList{u"DESCRICAO"_s});
    EXPECT_EQ(p.SortColumn, 0);
    EXPECT_TRUE(p.SortAscending);
    QStringList tipos;
    // Flattens each item to value=description, so one comparison covers the stored codes, their
    // labels and their order.
    for (const auto& i : r->cxEditRepositoryImageComboBoxItemTipoComissao->Items())
        tipos << i.Value.toString() + u'=' + i.Description;
    EXPECT_EQ(tipos, (QStringList{u"P=Percentual"_s, u"V=Valor"_s}));
}

} // namespace
