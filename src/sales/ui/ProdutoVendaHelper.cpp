/*
 * Chooses and runs the edit form for the current product line of a sale. The line's product gives
 * a type code, the type code gives a form class name, and the name is looked up in a table of
 * registered meta-objects from which the form is created. The lookup moves the cursor of the
 * shared product data set, so the product fields read afterwards belong to the line's product.
 * Registration has to happen before a line is opened, or the base form is used.
 */
#include "sales/ui/ProdutoVendaHelper.h"

#include "data/QueryDataSet.h"
#include "forms/IDocumentModule.h"
#include "forms/ui/FormBaseEditDx.h"
#include "platform/Field.h"
#include "registers/DmProduto.h"
#include "registers/ProdutoConsts.h"
#include "sales/BaseVendaDataClient.h"
#include "sales/ui/FormBaseProdutoVendaMan.h"
#include "sales/ui/FormProdutoVendaAereo.h"
#include "sales/ui/FormsProdutoVenda.h"

#include <memory>

using namespace Qt::StringLiterals;

TProdutoVendaHelper::TProdutoVendaHelper(QObject* AOwner, TDmBaseVendaClient* Venda) : QObject(AOwner), FVenda(Venda)
{
    // The assertion is compiled out of release builds, yet the other methods use FVenda unchecked,
    // so callers must pass a real module.
    Q_ASSERT_X(Venda, "TProdutoVendaHelper", "a sale data module is required");
    // The class names are matched as text against className(), so renaming a form class means
    // changing its entry here too.
    FTabela = {{u"LV"_s, u"TFormProdutoVendaLocacaoVeiculos"_s}, {u"DH"_s, u"TFormProdutoVendaHospedagem"_s},
               {u"CM"_s, u"TFormProdutoVendaCruzeiro"_s},        {u"PT"_s, u"TFormProdutoVendaPacote"_s},
               {u"SV"_s, u"TFormProdutoVendaSeguroViagem"_s},    {u"CV"_s, u"TFormProdutoVendaCVC"_s},
               {u"OU"_s, u"TFormProdutoVendaOutros"_s},          {u"PA"_s, u"TFormProdutoVendaAereoAgencia"_s}};
}

QList<const QMetaObject*> TProdutoVendaHelper::Formularios()
{
    return {&TFormProdutoVendaComPaxMan::staticMetaObject,        &TFormProdutoVendaSemPaxMan::staticMetaObject,
            &TFormProdutoVendaHospedagem::staticMetaObject,       &TFormProdutoVendaLocacaoVeiculos::staticMetaObject,
            &TFormProdutoVendaCruzeiro::staticMetaObject,         &TFormProdutoVendaPacote::staticMetaObject,
            &TFormProdutoVendaSeguroViagem::staticMetaObject,     &TFormProdutoVendaOutros::staticMetaObject,
            &TFormProdutoVendaCVC::staticMetaObject,              &TFormProdutoVendaAereo::staticMetaObject,
            &TFormProdutoVendaAereoAgencia::staticMetaObject};
}

namespace {
// The forms by exact class name: the program's class list keeps only the most derived class of a
// line of descent, and these forms descend from one another.
QHash<QByteArray, const QMetaObject*>& formularios()
{
    // One table serves every helper in the program; being a local static, it is created on first
    // use, whatever the start-up order.
    static QHash<QByteArray, const QMetaObject*> f;
    return f;
}
} // namespace

// Only the address is stored, so the meta-object must outlive its entry, as a staticMetaObject
// does. Registering the same class name again replaces the entry.
void TProdutoVendaHelper::RegistrarForm(const QMetaObject& Classe) { formularios().insert(Classe.className(), &Classe); }

void TProdutoVendaHelper::RemoverForm(const QMetaObject& Classe) { formularios().remove(Classe.className()); }

void TProdutoVendaHelper::RegistrarFormularios()
{
    for (const QMetaObject* classe : Formularios())
        RegistrarForm(*classe);
}

QString TProdutoVendaHelper::NomeFormulario(const QString& Tipo) const
{
    TDmProduto* produtos = FVenda->ProdutoLookup();
    // Active is tested before Locate, and Locate moves to the line's product; PASSAGEIROS and ID
    // are read only when this succeeded.
    const bool posicionado = produtos && produtos->cdsProduto->Active() &&
                             produtos->cdsProduto->Locate(u"ID"_s, FVenda->cdsVendasProdutos->FieldByName(u"PRODUTO_ID"_s).Value());
    const QString generico = posicionado && produtos->PASSAGEIROS->AsString() == u"1"_s ? u"TFormProdutoVendaComPaxMan"_s
                                                                                         : u"TFormProdutoVendaSemPaxMan"_s;
    // With "OU", a product whose ID equals ProdutoConsts::Outros in any letter case goes on to the
    // table and gets TFormProdutoVendaOutros. Any other product, or one not found, gets the
    // generic form.
    if (Tipo == u"OU"_s && !(posicionado && produtos->ID->AsString().compare(QString::fromLatin1(ProdutoConsts::Outros),
                                                                             Qt::CaseInsensitive) == 0))
        return generico;
    for (const auto& [tipo, classe] : FTabela)
        if (tipo == Tipo)
            return classe;
    // Types missing from the table end here: "OP" gives the form with passengers when PASSAGEIROS
    // is "1", else the one without.
    return generico;
}

const QMetaObject* TProdutoVendaHelper::GetProdutoManFormClass(const QString& Tipo) const
{
    // A program without the forms by type registered opens every line in the base form.
    if (const QMetaObject* classe = formularios().value(NomeFormulario(Tipo).toLatin1()))
        return classe;
    return &TFormBaseProdutoVendaMan::staticMetaObject;
}

QString TProdutoVendaHelper::tipoDoProduto() const
{
    // The type in the product register wins over the one stored on the line, which serves only
    // when the product can't be found.
    TDmProduto* produtos = FVenda->ProdutoLookup();
    if (produtos && produtos->cdsProduto->Active() &&
        produtos->cdsProduto->Locate(u"ID"_s, FVenda->cdsVendasProdutos->FieldByName(u"PRODUTO_ID"_s).Value()))
        return produtos->TIPO->AsString();
    return FVenda->cdsVendasProdutos->FieldByName(u"TIPO"_s).AsString();
}

bool TProdutoVendaHelper::EditarProduto()
{
    const QString tipo = tipoDoProduto();
    QObject* objeto = TFormBaseCore::Criar(*GetProdutoManFormClass(tipo));
    std::unique_ptr<TFormBaseEditDx> form(qobject_cast<TFormBaseEditDx*>(objeto));
    // A failed cast leaves the smart pointer empty, so the created object has to be deleted by
    // hand; false then reads the same as a cancelled edit.
    if (!form) {
        delete objeto;
        return false;
    }
    // The document ID is set only when the form has none. It ends in the type, for example "-SV",
    // so each type gets its own ID.
    if (auto* documento = dynamic_cast<IDocumentModule*>(form.get()); documento && documento->GetDocumentID().isEmpty())
        documento->SetDocumentID(QString::fromLatin1(TDmBaseVendaClient::ModuleIDVendas) + u'-' + tipo);
    TQueryDataSet* linhas = FVenda->cdsVendasProdutos;
    if (linhas->State() == TDataSetState::dsInsert)
        return form->NovoRegistro(linhas, false, false);
    return form->EditarRegistro(linhas, false);
}
