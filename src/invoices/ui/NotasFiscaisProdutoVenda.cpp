/*
 * Lists the invoices of one sale line and opens them for editing. AbrirNotas creates a data module
 * and returns its opened data set; Editar goes back from the data set to that module through
 * Owner, so it accepts only sets owned by a TDmNotaFiscal.
 */
#include "invoices/ui/NotasFiscaisProdutoVenda.h"

#include "data/AppRegistry.h"
#include "data/QueryDataSet.h"
#include "forms/GridColumn.h"
#include "invoices/NotaFiscalDataClient.h"
#include "invoices/NotaFiscalUtils.h"
#include "invoices/ui/FormNotaFiscalMan.h"
#include "invoices/ui/NotaFiscalModule.h"
#include "platform/Field.h"

#include <memory>

using namespace Qt::StringLiterals;

TQueryDataSet* TNotasFiscaisProdutoVenda::AbrirNotas(QObject* Owner, const QString& VendasProdutosID)
{
    auto* nf = TCustomDM::Criar<TDmNotaFiscal>(Owner);
    TQueryDataSet& ds = *nf->cdsNotaFiscal;
    ds.ClearConditions();
    // A line not saved yet has no invoices: an empty key finds none.
    ds.AddCondition(nf->VENDAS_PRODUTOS_ID, qcEqual, VendasProdutosID.isEmpty() ? u"-"_s : VendasProdutosID);
    ds.AddCondition(nf->SITUACAO, qcNotEqual, QString::fromLatin1(SituacaoNF::Cancelada));
    ds.AddCondition(nf->SITUACAO, qcNotEqual, u"PC"_s);
    ds.Open();
    // The returned set belongs to the data module created above and lives no longer than that
    // module.
    return &ds;
}

bool TNotasFiscaisProdutoVenda::Editar(TQueryDataSet& Notas)
{
    auto* nf = qobject_cast<TDmNotaFiscal*>(Notas.Owner());
    if (!nf || Notas.IsEmpty())
        return false;
    // The registered module does the editing when there is one; otherwise an edit form is created
    // here and destroyed on return.
    if (TNotaFiscalModule* modulo = TNotaFiscalModule::Instancia())
        return modulo->Editar(nf, true);
    const std::unique_ptr<TFormNotaFiscalMan> editor(TFormNotaFiscalMan::Criar<TFormNotaFiscalMan>());
    return editor->EditarRegistro(nf, true);
}

void TNotasFiscaisProdutoVenda::ConfigurarColunaSituacao(TGridColumn* Coluna)
{
    if (!Coluna)
        return;
    Coluna->SetCaption(u"Situação"_s);
    Coluna->OnGetDisplayText = [](TGridColumn*, int, QString& Texto) {
        // The text arrives as the status code; a code without a description stays visible
        // unchanged.
        if (const QString d = TNotaFiscalUtils::DescricaoSituacao(Texto); !d.isEmpty())
            Texto = d;
    };
}

void TNotasFiscaisProdutoVenda::Registrar()
{
    TAppRegistry::Instance().Add<INotasFiscaisProdutoVenda>(std::make_shared<TNotasFiscaisProdutoVenda>(), true);
}
