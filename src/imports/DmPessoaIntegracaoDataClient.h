#pragma once

#include "data/CustomDataModule.h"

#include <QString>
#include <QStringList>

class TField;

// Which registered person an outside system's own person id stands for, per integration
// configuration (provider "dspPessoaIntegracao"). The import queues the outside ids of a booking
// (Adicionar), loads their links in one fetch (Abrir), reads them (ObterPessoaID), records the
// user's choices (Vincular) and saves them (Gravar).
class TDmPessoaIntegracaoDataClient : public TCustomDM
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TDmPessoaIntegracaoDataClient(QObject* owner = nullptr);

    // Queued unchanged; an id of blanks only is ignored.
    void Adicionar(const QString& ID);
    // The links of that configuration for the queued ids; without ids, an empty dataset and no
    // server call.
    void Abrir(const QString& IntegracaoID);
    // Updates the link of that outside id or adds one; nothing without both ids or before Abrir.
    void Vincular(const QString& PessoaID, const QString& IntegracaoPessoaID);
    void Gravar();
    // Empty when the outside id has no loaded link.
    QString ObterPessoaID(const QString& IntegracaoPessoaID);

    const QString& IntegracaoID() const { return FIntegracaoID; }
    const QStringList& PessoasIntegracao() const { return FPessoasIntegracao; }

    TQueryDataSet* cds = nullptr;
    TField *PESSOA_INTEGRACAO_ID = nullptr, *PESSOA_ID = nullptr, *INTEGRACAO_ID = nullptr,
           *INTEGRACAO_PESSOA_ID = nullptr;

private:
    QString FIntegracaoID;
    QStringList FPessoasIntegracao;
};
