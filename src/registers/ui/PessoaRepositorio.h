#pragma once

#include "data/CustomDataModule.h"

#include <QString>

class TEditItemImageComboBox;
class TEditItemLookupComboBox;

// The editor kinds the person screens share, through the lookup registry: the system users
// (with and without the "[ Todos ]" row), the address kinds and the marital states.
class TDmPessoaRepositorio : public TCustomDM
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TDmPessoaRepositorio(QObject* owner = nullptr);

    // The text of the users item's empty row.
    static QString TextoUsuarioVazio() { return QStringLiteral("[ Todos ]"); }

    TEditItemLookupComboBox* cxDisplayEmptyEditRepositoryPessoaLookupComboBoxItemUsuario = nullptr;
    TEditItemLookupComboBox* cxEditRepositoryPessoaLookupComboBoxItemUsuario = nullptr;
    TEditItemLookupComboBox* cxEditRepositoryPessoaLookupComboBoxItemEnderecoTipo = nullptr;
    TEditItemImageComboBox* cxEditRepositoryPessoaImageComboBoxItemEstadoCivil = nullptr;
};
