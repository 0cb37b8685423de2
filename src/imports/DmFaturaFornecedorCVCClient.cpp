/*
 * Turns the marked items into one web API invoice per person. Gerar groups ids and amounts in a
 * single pass, then makes one call per group and collects the ids in FFaturasGeradas, which each
 * run empties first. The calls stand alone, so a failure midway undoes nothing and the error lists
 * the ids created so far.
 */
#include "imports/DmFaturaFornecedorCVCClient.h"

#include "billing/ZinvoAPIFatura.h"
#include "data/AppRegistry.h"
#include "data/DataSetHelper.h"
#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "finance/IDValor.h"
#include "platform/Field.h"

#include <QDate>
#include <QHash>

using namespace Qt::StringLiterals;

TDmFaturaFornecedorCVCClient::TDmFaturaFornecedorCVCClient(QObject* owner)
    : TDmFaturaFornecedorClient(owner), FAPI(std::make_unique<TZinvoAPIFatura>())
{
}

// Defined here because the header only declares TZinvoAPIFatura, and unique_ptr needs the full
// type to delete it.
TDmFaturaFornecedorCVCClient::~TDmFaturaFornecedorCVCClient() = default;

void TDmFaturaFornecedorCVCClient::Registrar()
{
    TAppRegistry& registro = TAppRegistry::Instance();
    if (!registro.FindClass(staticMetaObject))
        registro.AddClass<TDmFaturaFornecedorCVCClient>();
}

QStringList TDmFaturaFornecedorCVCClient::FaturasGeradas() const { return FFaturasGeradas; }

bool TDmFaturaFornecedorCVCClient::Gerar()
{
    FFaturasGeradas.clear();
    // One invoice per supplier, in the order the suppliers first appear.
    QStringList pessoas;
    // QHash keeps no order, so pessoas holds it.
    QHash<QString, QList<TIDValor>> grupos;
    TDataSetHelper::ForEach(*DataSet(), [&] {
        if (!CampoGerar()->AsBoolean())
            return;
        const QString pessoa = CampoPessoaID()->AsString();
        if (!grupos.contains(pessoa))
            pessoas << pessoa;
        grupos[pessoa] << TIDValor::Create(CampoID()->AsString(), false, CampoValorGerar()->AsCurrency());
    });
    const QDate vencimento = QDate::currentDate();
    for (const QString& pessoa : std::as_const(pessoas)) {
        QString id;
        try {
            id = FAPI->GerarFaturaAvulsa(grupos.value(pessoa), DescricaoFatura(), QDate(), vencimento);
        } catch (const Exception& e) {
            // The earlier suppliers' invoices stay on the server: the user has to know which.
            if (FFaturasGeradas.isEmpty())
                throw;
            throw EValidationError(QString::fromUtf8(MensagemFaturasJaGeradas).arg(e.message(), FFaturasGeradas.join(u", "_s)));
        }
        // An empty id isn't collected; with no id at all, Gerar returns false.
        if (!id.isEmpty())
            FFaturasGeradas << id;
    }
    return !FFaturasGeradas.isEmpty();
}
