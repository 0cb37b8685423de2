/*
 * Runs TApplyUpdatesClient::Executar against a scripted service and fake datasets, with no network
 * involved. Executar walks the given datasets, their dependencies and their details, sends the
 * pending deltas in one call, and hands each answer back to the dataset it belongs to. The service
 * keeps the deltas it received, while the fakes note which records they were asked to reconcile
 * and whether the end of the apply reached them. A test sets up links and error counts, calls
 * Executar once, then compares its return value, the total of errors, with those two sets of
 * notes.
 */
#include "ShellTestSupport.h"

#include "shell/ApplyUpdatesClient.h"
#include "shell/ConnectionExceptions.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Answers each delta with the error count set for its provider.
class TDataSnap : public IDataSnap
{
public:
    // ApplyDeltas is the one call with scripted behaviour; the others answer with empty values
    // just to complete the interface.
    void ExecuteSQL(const QString&) override {}
    QDateTime GetServerDateTime() override { return {}; }
    QString Get(const QString&) override { return {}; }
    QString Post(const QString&, const QString&) override { return {}; }
    QString UltimaAtualizacaoTabela(const QString&) override { return {}; }
    // Builds one result per delta in the order sent, echoing the owner data and naming the record
    // "rec-" plus the provider, so a test can tell whose answer reached which dataset. The int
    // argument is ignored: an error limit given to Executar has no effect on this answer.
    std::vector<TApplyUpdatesResult> ApplyDeltas(const std::vector<TDelta>& deltas, int) override
    {
        ++calls;
        sent = deltas;
        std::vector<TApplyUpdatesResult> r;
        for (const TDelta& d : deltas)
            r.push_back({d.Provider, "rec-" + d.Provider.toUtf8(), d.OwnerData, errors.value(d.Provider)});
        // Runs last, so it spoils a complete answer. The check is needed because calling an empty
        // std::function throws.
        if (adulterar)
            adulterar(r);
        return r;
    }
    TServiceCustomAnswer GetRecords(const QString&, int, int, const QString&, const QVariantList&, const QString&) override
    {
        return {};
    }
    TServiceCustomAnswer RowRequest(const QString&, const QByteArray&, int, const QString&) override { return {}; }

    int calls = 0;
    // Replaced on each call, so it holds the deltas of the latest call alone.
    std::vector<TDelta> sent;
    // Keyed by provider; one that is not listed reads as 0 errors, meaning accepted.
    QHash<QString, int> errors;
    std::function<void(std::vector<TApplyUpdatesResult>&)> adulterar; // spoils the answer
};

QStringList providers(const std::vector<TDelta>& deltas)
{
    QStringList r;
    for (const TDelta& d : deltas)
        r << d.Provider;
    return r;
}

TEST(ApplyUpdatesClient, SemAlteracoesNaoChamaOServidor)
{
    TDataSnap service;
    TDataSetFalso a(u"dspA"_s, 0);
    TDataSetFalso fechado(u"dspF"_s, 3);
    // The three pending changes of this detail must not count, because the dataset is closed. With
    // no changes in the master either, there is nothing to send and the service is not called.
    fechado.active = false;
    a.details = {&fechado};
    EXPECT_EQ(TApplyUpdatesClient::Executar(service, {&a}, 0), 0);
    EXPECT_EQ(service.calls, 0);
}

TEST(ApplyUpdatesClient, OrdemDependenciasDataSetDetalhesUmaVezCada)
{
    TDataSnap service;
    TDataSetFalso venda(u"dspVenda"_s, 1), pessoa(u"dspPessoa"_s, 1), item(u"dspItem"_s, 1), pax(u"dspPax"_s, 1);
    venda.ownerSuffix = "+dspVenda";
    venda.dependencies = {&pessoa};
    // pessoa is linked twice, as a dependency and as a detail. It must go out once, in the earlier
    // place: dependencies first, then the dataset, then each detail followed by its own details.
    venda.details = {&item, &pessoa};
    item.details = {&pax};
    EXPECT_EQ(TApplyUpdatesClient::Executar(service, {&venda}, 5, u"k-1"_s), 0);
    EXPECT_EQ(providers(service.sent), (QStringList{u"dspPessoa"_s, u"dspVenda"_s, u"dspItem"_s, u"dspPax"_s}));
    // Every delta carries the key; the dataset's hook adds to it.
    EXPECT_EQ(service.sent[1].OwnerData, QByteArray(R"({"idempotencyKey":"k-1"}+dspVenda)"));
    // pax sits two levels below the dataset passed in, and its answer still has to find it.
    EXPECT_EQ(pax.reconciled, QList<QByteArray>{"rec-dspPax"});
    EXPECT_EQ(venda.afterOwner, QByteArray(R"({"idempotencyKey":"k-1"}+dspVenda)"));
    EXPECT_EQ(venda.afterMaster, 1);
}

// What one dataset's hook writes into its owner data is its own: neither the datasets collected
// after it nor the idempotency key of the call carry it.
TEST(ApplyUpdatesClient, DadosDoDonoDeCadaDeltaSaoSoOsDele)
{
    // The second round has no key. The base owner data is then an empty array, not a JSON object
    // with an empty key.
    for (const QString& chave : {u"k-2"_s, QString()}) {
        SCOPED_TRACE(chave.toStdString());
        TDataSnap service;
        TDataSetFalso venda(u"dspVenda"_s, 1), pessoa(u"dspPessoa"_s, 1), item(u"dspItem"_s, 1), pax(u"dspPax"_s, 1),
            taxa(u"dspTaxa"_s, 1);
        pessoa.ownerSuffix = "+pessoa";
        venda.ownerSuffix = "+venda";
        item.ownerSuffix = "+item";
        venda.dependencies = {&pessoa};
        venda.details = {&item, &taxa};
        item.details = {&pax};
        EXPECT_EQ(TApplyUpdatesClient::Executar(service, {&venda}, 0, chave), 0);
        const QByteArray base = chave.isEmpty() ? QByteArray() : QByteArray(R"({"idempotencyKey":"k-2"})");
        // An assertion that stops the test, since the loop below pairs the deltas with the
        // expected values by index.
        ASSERT_EQ(providers(service.sent),
                  (QStringList{u"dspPessoa"_s, u"dspVenda"_s, u"dspItem"_s, u"dspPax"_s, u"dspTaxa"_s}));
        // In the order of sending. pax comes right after item and taxa after the whole item
        // branch, so a suffix leaking from an earlier hook would show in these last two, which add
        // none of their own.
        const QByteArray esperado[] = {base + "+pessoa", base + "+venda", base + "+item", base, base};
        for (size_t i = 0; i < service.sent.size(); ++i)
            EXPECT_EQ(service.sent[i].OwnerData, esperado[i]) << service.sent[i].Provider.toStdString();
        EXPECT_EQ(pax.afterOwner, base);
        EXPECT_EQ(taxa.afterOwner, base);
        EXPECT_EQ(item.afterOwner, base + "+item");
    }
}

TEST(ApplyUpdatesClient, UmRecusadoNenhumMesclado)
{
    TDataSnap service;
    TDataSetFalso a(u"dspA"_s, 1), b(u"dspB"_s, 2);
    service.errors[u"dspB"_s] = 2;
    // dspA is accepted and dspB reports 2 errors, so the call returns 2. The accepted dataset must
    // stay unmerged as well, otherwise the client would hold as saved what was refused as a whole.
    EXPECT_EQ(TApplyUpdatesClient::Executar(service, {&a, &b}, 10), 2);
    EXPECT_TRUE(a.reconciled.isEmpty());
    EXPECT_EQ(b.reconciled, QList<QByteArray>{"rec-dspB"}); // its errors reach the reconcile handler
    EXPECT_TRUE(a.afterOwner.isEmpty());
    EXPECT_EQ(a.afterMaster + b.afterMaster, 0);
}

TEST(ApplyUpdatesClient, ErrosDeVariosDataSetsSomam)
{
    TDataSnap service;
    TDataSetFalso a(u"dspA"_s, 1), b(u"dspB"_s, 1), c(u"dspC"_s, 1);
    service.errors[u"dspA"_s] = 1;
    service.errors[u"dspC"_s] = 2;
    // The total is 1 + 0 + 2 = 3. Both refused datasets get their errors to reconcile, while the
    // accepted one between them gets nothing.
    EXPECT_EQ(TApplyUpdatesClient::Executar(service, {&a, &b, &c}, 10), 3);
    EXPECT_EQ(a.reconciled.size() + c.reconciled.size(), 2);
    EXPECT_TRUE(b.reconciled.isEmpty());
}

// The dataset the save started from is told the apply ended even when only its details changed
// (its mirror goes out then); the details are not.
TEST(ApplyUpdatesClient, MestreSemAlteracoesOuveOFimDoApply)
{
    TDataSnap service;
    TDataSetFalso venda(u"dspVenda"_s, 0), item(u"dspItem"_s, 1);
    venda.details = {&item};
    EXPECT_EQ(TApplyUpdatesClient::Executar(service, {&venda}, 0), 0);
    EXPECT_EQ(venda.afterMaster, 1);
    EXPECT_EQ(item.afterMaster, 0);
    EXPECT_EQ(item.reconciled.size(), 1);
}

TEST(ApplyUpdatesClient, ProvedorEmOutraCaixaCasa)
{
    TDataSnap service;
    // The answer comes back as "DSPVENDA" for a delta sent as "dspVenda"; the comparison of
    // providers has to ignore case.
    service.adulterar = [](auto& r) { r[0].Provider = r[0].Provider.toUpper(); };
    TDataSetFalso venda(u"dspVenda"_s, 1);
    EXPECT_EQ(TApplyUpdatesClient::Executar(service, {&venda}, 0), 0);
    EXPECT_EQ(venda.reconciled.size(), 1);
}

TEST(ApplyUpdatesClient, RespostaQueNaoCasaComOEnvioNaoMesclaNada)
{
    // Each case breaks the match between deltas and results: one result for two deltas, the two
    // providers swapped, and an unknown provider that also reports an error. The last must raise
    // too, rather than be counted as an ordinary refusal.
    const std::pair<const char*, std::function<void(std::vector<TApplyUpdatesResult>&)>> casos[] = {
        {"MenosResultados", [](auto& r) { r.pop_back(); }},
        {"OutroProvedor", [](auto& r) { std::swap(r[0].Provider, r[1].Provider); }},
        {"OutroProvedorComErro", [](auto& r) {
             r[1].Provider = u"dspOutro"_s;
             r[1].ErrorCount = 1;
         }},
    };
    for (const auto& [nome, adulterar] : casos) {
        TDataSnap service;
        service.adulterar = adulterar;
        TDataSetFalso a(u"dspA"_s, 1), b(u"dspB"_s, 1);
        EXPECT_THROW(TApplyUpdatesClient::Executar(service, {&a, &b}, 0), EServiceException) << nome;
        EXPECT_TRUE(a.reconciled.isEmpty() && b.reconciled.isEmpty()) << nome;
        // The exception has to come before any merging, so even dspA, whose own result is intact
        // in two of the cases, stays untouched.
        EXPECT_EQ(a.afterMaster + b.afterMaster, 0) << nome;
    }
}

TEST(ApplyUpdatesClient, LigacoesEmCicloVisitamCadaUmUmaVez)
{
    // A dataset without changes that links back to its master must not be walked forever.
    TDataSnap service;
    TDataSetFalso venda(u"dspVenda"_s, 0), item(u"dspItem"_s, 0), taxa(u"dspTaxa"_s, 1);
    venda.details = {&item};
    item.dependencies = {&venda};
    item.details = {&taxa, &venda};
    // venda and item are reached as starting points and again through each other's links. Having
    // no changes they send nothing, so marking only the datasets that were sent would not end the
    // walk.
    EXPECT_EQ(TApplyUpdatesClient::Executar(service, {&venda, &item}, 0), 0);
    EXPECT_EQ(providers(service.sent), QStringList{u"dspTaxa"_s});
}

} // namespace
