#pragma once

#include "data/CustomDataModule.h"

#include <functional>

class TField;

// The attachments of a record (a person, a sale, a task or a finance entry): one row per file
// with its description, extension and the name the storage keeps it under. The owner's data
// module adds cds as a detail of its main dataset, so the rows follow and are saved with it.
class TDmAnexo : public TCustomDM
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TDmAnexo(QObject* owner = nullptr);

    // Called with this module from cds's before-post and before-delete.
    std::function<void(TDmAnexo&)> OnBeforePost;
    std::function<void(TDmAnexo&)> OnBeforeDelete;
    // A record without a company yet may still get attachments.
    bool PermiteAnexarSemEmpresaVinculada = false;

    // The company of the record the rows belong to, as it is now (empty when the record has no
    // company field or none set): the rights over the rows are checked there.
    QString EmpresaDoRegistro() const;

    TQueryDataSet* cds = nullptr;
    TField *ANEXO_ID, *FINANCEIRO_ID, *PESSOA_ID, *VENDA_ID, *TAREFA_ID, *EXTENSAO, *OBJETO_ID, *EXCLUIDO, *DESCRICAO;

private:
    void VerificarEmpresa();
};
