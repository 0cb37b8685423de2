#pragma once

#include "data/CustomDataSetParams.h"

#include <functional>
#include <memory>

class TDmParamClient;

// The server store of settings over TDmParamClient's cdsParam. Saving goes through Aplicar,
// which the program sets to the connection's apply (no error tolerated).
class TDataSetParams : public TCustomDataSetParams
{
public:
    using TAplicar = std::function<void(TClientDataSet&)>;

    explicit TDataSetParams(TParamManager& manager, TAplicar aplicar = {});
    ~TDataSetParams() override;

    // Makes TDataSetParams the manager's remote store, saving through aplicar.
    static void Registrar(TParamManager& manager, TAplicar aplicar);

    // Creates the data module when missing and opens cdsParam.
    void Open() override;
    TClientDataSet* DataSet() const override;
    QString CompanyField() const override { return QStringLiteral("EMPRESA_ID"); }
    QString UserField() const override { return QStringLiteral("USUARIO_ID"); }
    QString BlobField() const override { return QStringLiteral("DADOS"); }
    QString NameField() const override { return QStringLiteral("NOME"); }
    QString ValueField() const override { return QStringLiteral("VALOR"); }

    // The data module, made when missing (Open makes it as well).
    TDmParamClient& DmParamClient();

protected:
    void AplicarAlteracoes() override;

private:
    TAplicar m_aplicar;
    std::unique_ptr<TDmParamClient> m_params;
};
