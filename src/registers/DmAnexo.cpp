/*
 * Builds the attachment dataset and ties changes to it to the company of the record that owns the
 * rows. The master is asked for at each insert or edit, not kept from construction, because the
 * owner links cds as a detail only afterwards. What happens on post and delete is left to two
 * optional callbacks.
 */
#include "registers/DmAnexo.h"

#include "data/QueryDataSet.h"
#include "data/ValidationError.h"

using namespace Qt::StringLiterals;

TDmAnexo::TDmAnexo(QObject* owner) : TCustomDM(owner)
{
    cds = AddDataSet(u"cds"_s);
    cds->setProviderName(u"dspAnexo"_s);
    cds->setLimit(-1);
    ANEXO_ID = cds->CreateField(u"ANEXO_ID"_s, TFieldType::ftFixedChar, 36);
    FINANCEIRO_ID = cds->CreateField(u"FINANCEIRO_ID"_s, TFieldType::ftFixedChar, 36);
    PESSOA_ID = cds->CreateField(u"PESSOA_ID"_s, TFieldType::ftString, 36);
    VENDA_ID = cds->CreateField(u"VENDA_ID"_s, TFieldType::ftString, 36);
    TAREFA_ID = cds->CreateField(u"TAREFA_ID"_s, TFieldType::ftString, 36);
    EXTENSAO = cds->CreateField(u"EXTENSAO"_s, TFieldType::ftString, 10);
    OBJETO_ID = cds->CreateField(u"OBJETO_ID"_s, TFieldType::ftString, 1024);
    EXCLUIDO = cds->CreateField(u"EXCLUIDO"_s, TFieldType::ftBoolean);
    DESCRICAO = cds->CreateField(u"DESCRICAO"_s, TFieldType::ftMemo);
    for (TField* f : {ANEXO_ID, EXTENSAO})
        f->setRequired(true);
    for (TField* f : {ANEXO_ID, FINANCEIRO_ID, OBJETO_ID})
        f->setVisible(false);
    for (TField* f : {ANEXO_ID, FINANCEIRO_ID, PESSOA_ID, VENDA_ID, TAREFA_ID, OBJETO_ID})
        f->setDisplayLabel(f->FieldName());
    DESCRICAO->setDisplayLabel(u"Descrição"_s);
    EXTENSAO->setDisplayLabel(u"Extensão"_s);
    EXCLUIDO->setDisplayLabel(u"Excluído"_s);
    cds->setPKField(ANEXO_ID);
    cds->setLogAtivo(true);

    cds->BeforeInsert = [this](TDataSet&) { VerificarEmpresa(); };
    cds->BeforeEdit = [this](TDataSet&) { VerificarEmpresa(); };
    cds->OnNewRecord = [this](TDataSet&) { EXCLUIDO->setAsBoolean(false); };
    cds->BeforePost = [this](TDataSet&) {
        // The callback is tested when the event fires, so the owner may assign it after
        // construction; calling an empty std::function would throw.
        if (OnBeforePost)
            OnBeforePost(*this);
    };
    cds->BeforeDelete = [this](TDataSet&) {
        if (OnBeforeDelete)
            OnBeforeDelete(*this);
    };
    SetDataSet(cds);
}

QString TDmAnexo::EmpresaDoRegistro() const
{
    const TQueryDataSet* master = cds->Master();
    const TField* empresa = master ? master->EmpresaField() : nullptr;
    // The tests run left to right, so nothing is read through a null pointer; a closed master
    // gives the same empty text as a null company.
    return empresa && master->Active() && !empresa->IsNull() ? empresa->AsString() : QString();
}

void TDmAnexo::VerificarEmpresa()
{
    const TQueryDataSet* master = cds->Master();
    if (!master || PermiteAnexarSemEmpresaVinculada)
        return;
    const TField* empresa = master->EmpresaField();
    // Only a company field that exists and is null is refused. A master without such a field
    // passes, and so does a dataset with no master.
    if (empresa && empresa->IsNull())
        throw EValidationError(u"Informe a empresa para editar os anexos."_s);
}
