/*
 * Sets up the bank dataset with its fields, labels and key, and finds a bank's id from its code.
 * The search walks the loaded rows and asks the server nothing, so OpenLookups has to run before
 * ObterBancoID.
 */
#include "finance/BancoDataClient.h"

#include "data/DataSetHelper.h"
#include "data/QueryDataSet.h"
#include "platform/Exception.h"

using namespace Qt::StringLiterals;

TDmBanco::TDmBanco(QObject* owner) : TCustomDM(owner, QString::fromLatin1(ModuleIDBanco))
{
    cdsBanco = AddDataSet(u"cdsBanco"_s);
    cdsBanco->setProviderName(u"dspBanco"_s);
    BANCO_ID = cdsBanco->CreateField(u"BANCO_ID"_s, TFieldType::ftString, 36);
    NUMERO = cdsBanco->CreateField(u"NUMERO"_s, TFieldType::ftString, 5);
    NOME = cdsBanco->CreateField(u"NOME"_s, TFieldType::ftString, 60);
    BANCO_ID->setVisible(false);
    BANCO_ID->setProviderFlags(pfInUpdate | pfInWhere | pfInKey);
    NUMERO->setRequired(true);
    NUMERO->setDisplayLabel(u"Número"_s);
    NUMERO->setDisplayWidth(5);
    NOME->setRequired(true);
    NOME->setDisplayLabel(u"Nome"_s);
    cdsBanco->setPKField(BANCO_ID);
    // A violation of this unique constraint is shown as the given text and tied to NUMERO.
    cdsBanco->AddErrorMessage(u"banco_unq_numero"_s, u"Número já cadastrado."_s, NUMERO);
    SetDataSet(cdsBanco);
}

void TDmBanco::OpenLookups()
{
    TCustomDM::OpenLookups();
    if (!cdsBanco->Active())
        cdsBanco->Open();
}

QString TDmBanco::ObterBancoID(const QString& BancoNumero)
{
    const QString numero = BancoNumero.toCaseFolded();
    QString id;
    // Setting parar ends the walk at the first match, so id keeps that row's value; it stays empty
    // when no row matches.
    TDataSetHelper::ForEach(*cdsBanco, [&](bool& parar) {
        parar = NUMERO->AsString().toCaseFolded() == numero;
        if (parar)
            id = BANCO_ID->AsString();
    });
    if (id.isEmpty())
        throw Exception(u"Banco %1 não encontrado."_s.arg(BancoNumero));
    return id;
}
