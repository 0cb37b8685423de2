/*
 * Defines the lookup dataset of ready-made payment instructions and registers its module. The
 * constructor creates the fields, key and lookup columns, and relays each open of the dataset to
 * OnAfterOpen. OpenLookups reloads the records, and Informacoes gives the text of the current one.
 */
#include "payments/FormaPagamentoGenericaData.h"

#include "data/LookupData.h"
#include "data/QueryDataSet.h"
#include "platform/Field.h"

using namespace Qt::StringLiterals;

TDmFormaPagamentoGenerica::TDmFormaPagamentoGenerica(QObject* owner)
    : TCustomDM(owner, QString::fromLatin1(ModuleIDFormaPagamentoGenerica))
{
    cds = AddDataSet(u"cds"_s);
    cds->setProviderName(u"dspFormaPagamentoGenerica"_s);
    FORMA_PAGAMENTO_GENERICA_ID = cds->CreateField(u"FORMA_PAGAMENTO_GENERICA_ID"_s, TFieldType::ftString, 36);
    FORMA_PAGAMENTO_GENERICA_ID->setRequired(true);
    FORMA_PAGAMENTO_GENERICA_ID->setVisible(false);
    FORMA_PAGAMENTO_GENERICA_ID->setProviderFlags(pfInUpdate | pfInWhere | pfInKey);
    DESCRICAO = cds->CreateField(u"DESCRICAO"_s, TFieldType::ftString, 100);
    DESCRICAO->setDisplayLabel(u"Descrição"_s);
    DESCRICAO->setRequired(true);
    INFORMACOES = cds->CreateField(u"INFORMACOES"_s, TFieldType::ftMemo);
    INFORMACOES->setDisplayLabel(u"Informações"_s);
    TIPO = cds->CreateField(u"TIPO"_s, TFieldType::ftString, 1);
    TIPO->setDisplayLabel(u"Tipo"_s);
    TIPO->setRequired(true);
    TIPO->setVisible(false);
    cds->setPKField(FORMA_PAGAMENTO_GENERICA_ID);
    cds->CamposLookup() = {FORMA_PAGAMENTO_GENERICA_ID, DESCRICAO};
    // OnAfterOpen is tested at each open, so it may be assigned or cleared after construction.
    cds->AfterOpen = [this](TDataSet&) {
        if (OnAfterOpen)
            OnAfterOpen();
    };
    SetDataSet(cds);
}

void TDmFormaPagamentoGenerica::OpenLookups()
{
    TCustomDM::OpenLookups();
    // An open dataset is closed first so that the records are fetched again; the open that follows
    // also runs OnAfterOpen.
    if (cds->Active())
        cds->Close();
    cds->Open();
}

QString TDmFormaPagamentoGenerica::Informacoes() const
{
    return DESCRICAO->AsString() + u"\r\n"_s + INFORMACOES->AsString();
}

void RegistrarFormaPagamentoGenerica()
{
    // The check makes repeated calls harmless: the class is registered once.
    if (!GetLookup().ClassesRegistradas().contains(&TDmFormaPagamentoGenerica::staticMetaObject))
        GetLookup().Registrar<TDmFormaPagamentoGenerica>();
}
